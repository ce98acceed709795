/*
 * Keeps one machine in step with a room on a server, across dropped connections. The connection's
 * thread brings messages to received(), which feeds the stream and sorts out the control lines;
 * the program's thread takes inputs from that stream and waits at its mark; the window's thread
 * sends the person's input through send() and post(). A housekeeping thread sends delayed moves
 * and replaces a dropped link. They share their state under mutex_ and wake each other through
 * linked_, while generation_ tells the program's thread that a new stream is there. open() must
 * succeed before the program's thread asks for anything, since it sets stream_.
 */
#include "host/desktop/net_session.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "host/common/time_text.h"
#include "host/desktop/seat_tokens.h"

namespace {
// Between two tries to make a dropped connection again.
constexpr std::chrono::seconds ReconnectGap{1};
}  // namespace

// The text is made from address_, not from the parameter, which has been moved from by then.
NetSession::NetSession(RoomAddress address, std::optional<std::filesystem::path> tokensFolder)
    : address_(std::move(address)),
      shownAddress_(roomAddressText(address_)),
      tokensFolder_(std::move(tokensFolder)) {}

// The link is taken out under the lock but destroyed at the end of the body, with the lock free:
// the client's destructor waits for its thread, and that thread may be in a callback that needs
// mutex_. The members the callbacks use are still alive then.
NetSession::~NetSession() {
  Link last;
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
    last = std::move(link_);
  }
  linked_.notify_all();
  if (housekeeper_.joinable()) housekeeper_.join();
}

// Each callback carries the stream it was made for, so closed() can tell the current link's end
// from that of a link already replaced or not yet taken.
NetSession::Link NetSession::connect(const std::string& first) {
  Link link;
  link.stream = std::make_shared<NetStream>();
  std::shared_ptr<NetStream> stream = link.stream;
  link.client = std::make_unique<NetClient>(
      address_, first, [this, stream](const std::string& message) { received(stream, message); },
      [this, stream](const std::string& why) { closed(stream, why); });
  return link;
}

bool NetSession::open(const std::string& first, std::string& problem) {
  std::shared_ptr<NetStream> stream;
  {
    // Held while connecting, so that a connection failing at once cannot reach the check in
    // closed() before link_ holds its stream.
    std::lock_guard lock(mutex_);
    link_ = connect(first);
    generation_ = 1;
    stream = link_.stream;
  }
  bool known = seatedWith(stream);
  std::lock_guard lock(mutex_);
  if (!known) {
    // The session's own reason comes first (a refusal, a failed connection), then the stream's,
    // and the plain timeout only when neither has one.
    problem = !problem_.empty() ? problem_
              : !stream->failed().empty()
                  ? stream->failed()
                  : "the server " + address_.host + ":" + std::to_string(address_.port) +
                        " gave no room's setup within " + std::to_string(JoinDeadline.count()) +
                        " s";
    return false;
  }
  settings_ = *stream->settings();
  // From here on closed() treats a drop as something to recover from, no longer as a failed join.
  opened_ = true;
  stream_ = stream;
  streamGeneration_ = generation_;
  housekeeper_ = std::thread([this] { housekeeping(); });
  return true;
}

bool NetSession::seatedWith(const std::shared_ptr<NetStream>& stream) {
  // The setup is the stream's to know, the seat the session's: both come in the first message,
  // and the stream knows its part before the session has read the seat line.
  const auto deadline = Clock::now() + JoinDeadline;
  // Both waits share one deadline: a setup that takes 12 s leaves the seat 18 of the 30.
  if (!stream->waitForSettings(deadline)) return false;
  std::unique_lock lock(mutex_);
  return linked_.wait_until(lock, deadline, [&] {
    return seated_ || !problem_.empty() || stream->ended();
  }) && seated_;
}

// --- the connection's thread -----------------------------------------------------------------

void NetSession::received(const std::shared_ptr<NetStream>& stream, const std::string& message) {
  stream->receive(message);
  for (const ServerLine& line : stream->takeControl()) {
    if (line.kind == ServerLine::Seat) {
      std::lock_guard lock(mutex_);
      seat_ = line.seat;
      // An answer without a token leaves the one already held in place.
      if (!line.token.empty()) token_ = line.token;
      seated_ = true;
      if (tokensFolder_ && !token_.empty()) keepSeatToken(*tokensFolder_, address_.room, token_);
    } else if (line.kind == ServerLine::Refused) {
      std::lock_guard lock(mutex_);
      problem_ = "the server refused: " + line.text;
    }
    control(line);
  }
  // A stream can end by what a message said, with the connection still open; closed() handles both
  // ends alike.
  if (stream->ended()) closed(stream, stream->failed());
  linked_.notify_all();
  changed();
}

void NetSession::control(const ServerLine& line) {
  switch (line.kind) {
    case ServerLine::Peer: {
      {
        // The inner scopes in this switch let go of mutex_ before tell(), which locks it again;
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(mutex_);
        peers_[line.seat] = NetPeer{line.peer, line.holding, line.rttMillis};
        if (line.holding || line.peer != ServerLine::Connected) pointers_.erase(line.seat);
      }
      log(serverLineText(line));
      break;
    }
    case ServerLine::Pointer: {
      std::lock_guard lock(mutex_);
      if (line.seat != seat_) pointers_[line.seat] = PeerPointer{line.seat, line.x, line.y};
      break;
    }
    case ServerLine::Desync: {
      {
        std::lock_guard lock(mutex_);
        // Only the first difference is kept and told.
        if (desyncAt_) break;
        desyncAt_ = line.time;
      }
      tell("the machines of the room differ from machine time " + shownSeconds(line.time) +
           " on: the games are no longer the same");
      break;
    }
    case ServerLine::Over: {
      {
        std::lock_guard lock(mutex_);
        overAt_ = line.time;
      }
      // Wakes a program's thread that waits in waitToRun() for a link that need not come any more.
      linked_.notify_all();
      tell("the game is over; the room is closed");
      break;
    }
    case ServerLine::Error:
      tell("the server answered: " + line.text);
      break;
    default:
      break;
  }
}

void NetSession::closed(const std::shared_ptr<NetStream>& stream, const std::string& why) {
  const std::string reason = why.empty() ? "the connection was closed" : why;
  // Done before the check below, so that a stream being tried by reconnect(), not in link_ yet,
  // ends too and its wait is cut short.
  stream->close(reason);
  bool told = false;
  std::string message;
  {
    std::lock_guard lock(mutex_);
    // Only the current link's first end counts: a second call finds reconnecting_ or lost_ set,
    // and an end after the game or while quitting is no news.
    if (stream != link_.stream || quitting_ || overAt_ || lost_ || reconnecting_) return;
    if (!opened_) {
      // The join itself failed: open() says why.
      if (problem_.empty()) problem_ = reason;
      return;
    }
    // Only a seat with a token can be taken back; a watcher's drop is final. The new link is left
    // to the housekeeper, because replacing the client waits for its thread, which may be this
    // one.
    if (seat_ != 0 && !token_.empty() && seated_ && problem_.empty()) {
      reconnecting_ = true;
      message = reason + "; joining again";
    } else {
      lost_ = true;
      if (problem_.empty()) problem_ = reason;
      message = problem_ + "; the game cannot go on";
    }
    told = true;
  }
  linked_.notify_all();
  if (told) tell(message);
}

// Callers must not hold mutex_: it is locked here, and the window's callback may ask for title(),
// which locks it as well.
void NetSession::tell(const std::string& message) {
  std::fprintf(stderr, "zarn: %s\n", message.c_str());
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  changed();
}

void NetSession::changed() {
  std::function<void()> tellWindow;
  {
    std::lock_guard lock(changeMutex_);
    // Copied out and called without the lock, so the callback may itself set another one.
    tellWindow = changed_;
  }
  if (tellWindow) tellWindow();
}

void NetSession::log(const std::string& what) {
  FILE* log = log_.load();
  if (log == nullptr) return;
  // Clock is the steady clock: the figures serve to measure the time between lines, not to tell
  // the time of day.
  auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
  std::string line = what;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  std::fprintf(log, "%lld %s\n", static_cast<long long>(wall.count()), line.c_str());
  std::fflush(log);
}

// --- the session's own thread ----------------------------------------------------------------

void NetSession::housekeeping() {
  std::unique_lock lock(mutex_);
  while (!quitting_) {
    // Wakes at the latest every MoveGap. A move sent at 0 ms and another at 4 ms leave the second
    // pending; the first pass 10 ms or more after the sending sends it, if no press has taken it
    // along.
    linked_.wait_for(lock, MoveGap);
    if (pendingMove_ && Clock::now() - lastMoveSent_ >= MoveGap) {
      ClientLine line;
      line.kind = ClientLine::Move;
      line.input = *std::exchange(pendingMove_, std::nullopt);
      lastMoveSent_ = Clock::now();
      post(line);
    }
    // A button change this machine never took (the server dropped it, or the other seat made
    // the same change at once) holds back what comes after it no longer.
    if (buttonsInFlight_ && Clock::now() - buttonsSentAt_ > ButtonsLost) {
      buttonsInFlight_.reset();
      sendWaiting();
    }
    if (reconnecting_ && !quitting_) {
      // reconnect() locks mutex_ itself and may take minutes, during which the window must still
      // get its title.
      lock.unlock();
      bool back = reconnect();
      lock.lock();
      if (!back && !lost_ && !quitting_) {
        lost_ = true;
        reconnecting_ = false;
        lock.unlock();
        tell("the seat could not be taken back: " + problem_);
        linked_.notify_all();
        lock.lock();
      }
    }
  }
}

// Tries until a new link has the seat, the server refuses, the session quits or rejoinFor_ is
// over. The time is looked at between tries only, so one begun just before the end still runs its
// course.
bool NetSession::reconnect() {
  const auto giveUp = Clock::now() + rejoinFor_;
  ClientLine join;
  join.kind = ClientLine::Join;
  {
    std::lock_guard lock(mutex_);
    join.token = token_;
  }
  while (Clock::now() < giveUp) {
    {
      std::unique_lock lock(mutex_);
      if (linked_.wait_for(lock, ReconnectGap, [this] { return quitting_; })) return false;
      // Cleared so that the old link's answer cannot pass for the new one's in seatedWith().
      seated_ = false;
    }
    Link link = connect(clientLineText(join));
    bool known = seatedWith(link.stream);
    // Declared outside the lock's scope, so the replaced client is destroyed, and its thread
    // waited for, after mutex_ is free.
    Link old;
    {
      std::lock_guard lock(mutex_);
      if (quitting_) return false;
      if (!problem_.empty()) return false;  // refused: the token is no longer the seat's
      if (!known || !seated_) continue;
      old = std::exchange(link_, std::move(link));
      // The sign for waitToRun() that link_ holds another stream than the one it follows.
      ++generation_;
      reconnecting_ = false;
    }
    linked_.notify_all();
    tell("back in the room " + address_.room + " as seat " + std::to_string(seat_));
    return true;
  }
  std::lock_guard lock(mutex_);
  if (problem_.empty()) problem_ = "the server could not be reached again";
  return false;
}

// --- the program's thread --------------------------------------------------------------------

void NetSession::waitToRun(MachineTime now) {
  // The common case: the last mark seen already covers now, and no lock is needed.
  if (now <= knownMark_) return;
  while (true) {
    // Waits a second at a time, so that the end of the game or of the stream is noticed in
    // between.
    if (stream_->waitForMark(now, Clock::now() + std::chrono::seconds(1))) {
      knownMark_ = stream_->mark();
      return;
    }
    // Once the game is over every input has come: the machine runs on to its end.
    if (std::optional<MachineTime> over = stream_->overAt(); over && now <= *over) {
      knownMark_ = *over;
      return;
    }
    if (!stream_->ended()) continue;
    {
      std::unique_lock lock(mutex_);
      linked_.wait(lock, [this] {
        return generation_ != streamGeneration_ || lost_ || overAt_ || quitting_;
      });
      // Woken without a new link, so the game stops here. The lock goes first, since waitForever()
      // does not return and the window still needs it.
      if (generation_ == streamGeneration_) {
        lock.unlock();
        waitForever();
      }
    }
    if (!takeNewStream(now)) waitForever();
  }
}

bool NetSession::takeNewStream(MachineTime now) {
  {
    std::lock_guard lock(mutex_);
    stream_ = link_.stream;
    streamGeneration_ = generation_;
  }
  // The new stream's mark has to be learned afresh; the old one says nothing about what has
  // arrived on it.
  knownMark_ = MachineTime(-1);
  // The room's stream comes again from its first line: what the machine took already is
  // passed over. Every input up to now is here once the mark has reached now.
  while (!stream_->waitForMark(now, Clock::now() + std::chrono::seconds(1))) {
    if (stream_->ended()) return true;  // dropped again: the caller waits for the next link
  }
  // With 40 inputs taken before the drop, 40 are thrown away and the machine gets the 41st next.
  // taken_ stays at 40, ready for another drop.
  for (uint64_t i = 0; i < taken_; ++i) {
    if (!stream_->nextInput(now)) {
      tell("the room's stream came back shorter than before: the games are no longer the same");
      return false;
    }
  }
  return true;
}

void NetSession::waitForever() {
  // The window stays, with the reason in its title, until the player closes it.
  while (true)
    std::this_thread::sleep_for(std::chrono::hours(1));
}

bool NetSession::catchingUp(MachineTime now) {
  // The mark seen last is tried first; the stream is asked only when that one is no longer far
  // enough ahead.
  if (knownMark_ - now > NetStream::LiveWithin) return true;
  knownMark_ = std::max(knownMark_, stream_->mark());
  return knownMark_ - now > NetStream::LiveWithin;
}

// The next input is looked up again after the wait, which may have brought an earlier one. From
// 100 to a deadline of 500, an input at 300 ends the idle at 300, and one already due at 80 ends
// it at 100. now must not be past deadline, as std::clamp requires.
MachineTime NetSession::idleEnd(MachineTime now, MachineTime deadline) {
  waitToRun(std::min(deadline, stream_->nextTime()));
  return std::clamp(std::min(deadline, stream_->nextTime()), now, deadline);
}

std::optional<InputEvent> NetSession::nextInput(MachineTime now) {
  waitToRun(now);
  std::optional<InputEvent> input = stream_->nextInput(now);
  // Called even without an input, since a hold ends by time alone; the atomic spares the lock when
  // nothing is held.
  if (holding_.load(std::memory_order_acquire)) heldButtons(now, input);
  if (!input) return input;
  // Counts every input handed over, which is how many takeNewStream() must pass over later.
  ++taken_;
  if (log_.load() != nullptr) {
    ClientLine line;
    line.kind = input->kind == InputEvent::Key       ? ClientLine::Keycode
                : input->kind == InputEvent::Pointer ? ClientLine::Move
                                                     : ClientLine::Buttons;
    line.input = *input;
    log("take " + timeText(now) + " " + clientLineText(line));
  }
  return input;
}

void NetSession::sendDigest(MachineTime now, uint64_t hash) {
  ClientLine line;
  line.kind = ClientLine::Digest;
  line.time = now;
  line.frameHash = hash;
  sendLine(line);
}

void NetSession::programOver(MachineTime now) {
  ClientLine line;
  line.kind = ClientLine::Over;
  line.time = now;
  NetClient* client = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Set first, so that the connection's end is not taken for a drop. It also keeps reconnect()
    // from replacing link_, so the client's pointer stays good while it is used without the lock.
    quitting_ = true;
    client = link_.client.get();
  }
  linked_.notify_all();
  if (client != nullptr) {
    client->send(clientLineText(line));
    client->waitSent(std::chrono::seconds(2));
  }
  if (whenOver_) whenOver_();
}

// --- the window's thread ---------------------------------------------------------------------

void NetSession::sendLine(const ClientLine& line) {
  std::lock_guard lock(mutex_);
  if (!link_.client) return;
  const std::string text = clientLineText(line);
  link_.client->send(text);
  if (line.kind != ClientLine::Digest) log("send " + text);
}

// A quick press and release: the press is sent and stands in buttonsInFlight_, the release goes to
// waiting_. Once the machine takes the press at T, the release is held until T + ButtonHold, and
// sendWaiting() then sends it.
void NetSession::post(const ClientLine& line) {
  if (buttonsInFlight_ || buttonsHeldUntil_) {
    // Behind a button change that has not had its hold yet; a move replaces the move before it.
    if (line.kind == ClientLine::Move && !waiting_.empty() &&
        waiting_.back().kind == ClientLine::Move) {
      waiting_.back() = line;
    } else {
      waiting_.push_back(line);
    }
    holding_.store(true, std::memory_order_release);
    return;
  }
  if (!link_.client) return;
  const std::string text = clientLineText(line);
  link_.client->send(text);
  log("send " + text);
  if (line.kind == ClientLine::Buttons) {
    buttonsInFlight_ = line.input.buttons;
    buttonsSentAt_ = Clock::now();
    holding_.store(true, std::memory_order_release);
  }
}

// Sends until a button change goes out, which stops the loop: of a move, a press and a release
// waiting, the first two go and the release stays. Needs mutex_, as post() does.
void NetSession::sendWaiting() {
  while (!waiting_.empty() && !buttonsInFlight_ && !buttonsHeldUntil_) {
    ClientLine line = waiting_.front();
    waiting_.pop_front();
    post(line);
  }
  // The one place that clears holding_, once nothing is in flight, held or waiting.
  holding_.store(buttonsInFlight_ || buttonsHeldUntil_ || !waiting_.empty(),
                 std::memory_order_release);
}

void NetSession::heldButtons(MachineTime now, const std::optional<InputEvent>& taken) {
  std::lock_guard lock(mutex_);
  if (taken && taken->kind == InputEvent::Buttons && buttonsInFlight_ == taken->buttons) {
    // This seat's change is in the game from now: the next waits for its hold to pass.
    buttonsInFlight_.reset();
    // Counted in machine time from the moment of taking, so a slow or waiting machine still runs
    // the whole hold.
    buttonsHeldUntil_ = now + InputQueue::ButtonHold;
  }
  if (buttonsHeldUntil_ && now >= *buttonsHeldUntil_) {
    buttonsHeldUntil_.reset();
    sendWaiting();
  }
}

void NetSession::send(const InputEvent& input) {
  if (seat_ == 0) return;
  std::lock_guard lock(mutex_);
  if (input.kind == InputEvent::Pointer) {
    // A window that only learns the pointer is still where it was says nothing new.
    if (lastMove_ && lastMove_->x == input.x && lastMove_->y == input.y && !pendingMove_) return;
    lastMove_ = input;
    pendingMove_ = input;
    // Too soon: the move stays pending until the housekeeper, a later move or a press sends it.
    if (Clock::now() - lastMoveSent_ < MoveGap) return;
  }
  // A press is stamped after the pointer's last place.
  if (pendingMove_) {
    ClientLine move;
    move.kind = ClientLine::Move;
    move.input = *std::exchange(pendingMove_, std::nullopt);
    lastMoveSent_ = Clock::now();
    post(move);
  }
  // A pointer's move has gone out through pendingMove_ above.
  if (input.kind == InputEvent::Pointer) return;
  ClientLine line;
  line.kind = input.kind == InputEvent::Key ? ClientLine::Keycode : ClientLine::Buttons;
  line.input = input;
  post(line);
}

std::string NetSession::title() const {
  std::lock_guard lock(mutex_);
  NetTitleState state;
  state.address = shownAddress_;
  state.seat = seat_;
  state.peers = peers_;
  state.reconnecting = reconnecting_;
  if (lost_) state.lost = problem_;
  state.desyncAt = desyncAt_;
  state.over = overAt_.has_value();
  return netTitle(state);
}

std::vector<NetSession::PeerPointer> NetSession::pointers() const {
  std::lock_guard lock(mutex_);
  // Copies, so the window can draw them without holding the lock.
  std::vector<PeerPointer> shown;
  for (const auto& [seat, pointer] : pointers_)
    shown.push_back(pointer);
  return shown;
}

std::vector<std::string> NetSession::takeMessages() {
  std::lock_guard lock(mutex_);
  // Leaves the list empty, so each message is handed out once.
  return std::exchange(messages_, {});
}
