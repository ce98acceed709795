/*
 * Turns the players' input into one recording for all the machines of a room. take stamps an input
 * with a machine time and appends it; flush sends the bytes added since the last sending, with a
 * mark that says how far the machines may run; tick sends marks when nobody types and lets held
 * seats and empty rooms go. A stamp must lie after the last mark, and a mark at or after the last
 * stamp. A closed room takes nothing more and waits for its owner to drop it.
 */
#include "host/server/room.h"

#include "host/common/script.h"
#include "host/common/time_text.h"
#include "host/server/seat_token.h"

namespace {

std::string controlText(ServerLine line) {
  return serverLineText(line);
}

std::string markLine(MachineTime time) {
  ServerLine mark;
  mark.kind = ServerLine::Mark;
  mark.time = time;
  return controlText(mark);
}

std::string errorLine(std::string text, ServerLine::Kind kind = ServerLine::Error) {
  ServerLine error;
  error.kind = kind;
  error.text = std::move(text);
  return controlText(error);
}

}  // namespace

// The lobby has already counted the header's bytes in limits through openRoom, so stamp counts
// growth from there. The three moments start at made, so the first mark, the first seat states and
// an empty room's wait are measured from it.
Room::Room(std::string name, std::string header, Clock::time_point made, const RoomRules& rules,
           SharedLimits& limits)
    : name_(std::move(name)),
      rules_(rules),
      limits_(limits),
      made_(made),
      recording_(std::move(header), rules.recordingChunkBytes, rules.sharedOpenEndBytes),
      lastMarkSent_(made),
      lastPlayerSeen_(made),
      lastPeers_(made) {}

MachineTime Room::machineTime(Clock::time_point now) const {
  return now > made_ ? std::chrono::duration_cast<MachineTime>(now - made_) : MachineTime::zero();
}

std::optional<size_t> Room::seatOf(ConnectionId who) const {
  for (size_t i = 0; i < seats_.size(); ++i)
    if (seats_[i].state == Seat::Connected && seats_[i].connection == who) return i;
  return std::nullopt;
}

bool Room::seated(ConnectionId who) const {
  return seatOf(who).has_value() || watchers_.contains(who);
}

std::set<ConnectionId> Room::connections() const {
  std::set<ConnectionId> all = watchers_;
  for (const Seat& seat : seats_)
    if (seat.state == Seat::Connected) all.insert(seat.connection);
  return all;
}

// The text is made once and shared by all who get it. An empty but differs from every id, so then
// nobody is left out.
void Room::sendToAll(std::string text, Outbox& out, std::optional<ConnectionId> but) const {
  auto shared = std::make_shared<const std::string>(std::move(text));
  for (ConnectionId who : connections())
    if (who != but) out.send(who, shared);
}

// Picks the seat first, and a refusal returns before anything is changed. Then it flushes, fills
// the seat and sends the newcomer its answer, the recording so far and the seats' states; the
// others hear of a new player, but not of a new watcher.
bool Room::seat(ConnectionId who, const ClientLine& first, Clock::time_point now, Outbox& out) {
  if (closed_) {
    out.sendLast(who, errorLine("the game in this room is over", ServerLine::Refused));
    return false;
  }
  std::optional<size_t> taken;
  bool tookBack = false;
  switch (first.kind) {
    case ClientLine::Create:
      taken = 0;
      break;
    case ClientLine::Join:
      if (first.token.empty()) {
        // A held seat is not free: it waits for its token, and a plain join passes over it.
        for (size_t i = 0; i < seats_.size() && !taken; ++i)
          if (seats_[i].state == Seat::Free) taken = i;
        if (!taken) {
          out.sendLast(
              who, errorLine("both player seats are taken: watch instead", ServerLine::Refused));
          return false;
        }
      } else {
        // Every seat's token is compared, so the time taken tells nothing of which was near.
        for (size_t i = 0; i < seats_.size(); ++i)
          if (sameToken(seats_[i].token, first.token) && seats_[i].state != Seat::Free) taken = i;
        if (!taken) {
          out.sendLast(who, errorLine("no seat of this room has that token", ServerLine::Refused));
          return false;
        }
        tookBack = true;
      }
      break;
    case ClientLine::Watch:
      break;
    default:
      out.sendLast(who, errorLine("the first line is create, join, join TOKEN or watch",
                                  ServerLine::Refused));
      return false;
  }
  // What was stamped so far goes out to those already here first, so that the newcomer's copy
  // of the recording and everyone else's end at the same mark.
  flush(now, out);
  ServerLine answer;
  answer.kind = ServerLine::Seat;
  if (taken) {
    Seat& seat = seats_[*taken];
    // The old connection is told and closed. Since seat.connection is overwritten below, its later
    // dropped finds no seat and does not put the returned player's seat on hold.
    if (tookBack && seat.state == Seat::Connected)
      out.sendLast(seat.connection,
                   errorLine("your seat was taken back with its token", ServerLine::Refused));
    // A seat taken back keeps its token, so the player can return with it again.
    if (!tookBack) seat.token = newSeatToken();
    seat.state = Seat::Connected;
    seat.connection = who;
    seat.pointer.reset();
    seat.rttMillis = 0;
    lastPlayerSeen_ = now;
    answer.seat = static_cast<int>(*taken) + 1;
    answer.token = seat.token;
  } else {
    watchers_.insert(who);
  }
  // The recording so far: the room's own chunks, shared and not copied, then the copy of its
  // small open end with the mark.
  out.send(who, serverLineText(answer));
  RecordingChunks::ForJoiner sofar = recording_.forJoiner();
  for (RecordingChunks::Chunk& chunk : sofar.chunks)
    out.send(who, std::move(chunk));
  // Marks are sent but not written into the recording, so the newcomer needs the last one
  // separately to know how far to run.
  out.send(who, std::move(sofar.openEnd) + markLine(lastMark_));
  for (size_t i = 0; i < seats_.size(); ++i) {
    if (taken == i) continue;
    sendPeer(i, out, who);
  }
  if (taken) sendPeer(*taken, out);
  return true;
}

void Room::sendPeer(size_t seat, Outbox& out, std::optional<ConnectionId> onlyTo) const {
  const Seat& s = seats_[seat];
  ServerLine peer;
  peer.kind = ServerLine::Peer;
  peer.seat = static_cast<int>(seat) + 1;
  peer.peer = s.state == Seat::Connected ? ServerLine::Connected
              : s.state == Seat::Held    ? ServerLine::Held
                                         : ServerLine::Gone;
  peer.holding = holder_ == seat;
  peer.rttMillis = s.rttMillis;
  std::string text = serverLineText(peer);
  if (onlyTo) {
    out.send(*onlyTo, std::move(text));
    return;
  }
  // Everyone hears of a seat but the seat itself.
  sendToAll(std::move(text), out,
            s.state == Seat::Connected ? std::optional(s.connection) : std::nullopt);
}

void Room::sendPeers(Outbox& out) const {
  for (size_t i = 0; i < seats_.size(); ++i)
    sendPeer(i, out);
}

void Room::stamp(const InputEvent& input, Clock::time_point now) {
  if (outOfMemory_) return;
  // Strictly after the last mark: the machines may be anywhere up to it already.
  MachineTime time = std::max(machineTime(now), lastMark_ + MachineTime(1));
  // Inputs between two marks keep their order even if now lags. With the last mark at 1000, the
  // last stamp at 1005 and the clock at 990, the line above gives 1001 and this one 1005; equal
  // stamps are allowed.
  time = std::max(time, lastStamp_);
  const std::string line = writer_.input(time, input);
  // Asked before the append, so that the limits' count stays equal to recording_.size(), the
  // amount the lobby gives back when the room goes.
  if (!limits_.growRecording(recording_.size(), recording_.size() + line.size())) {
    // Nothing more is stamped: what was is sent, and the game ends at its last mark.
    outOfMemory_ = true;
    return;
  }
  lastStamp_ = time;
  recording_.append(line);
  hadInputs_ = true;
}

// With mask 1 down for the holder, another seat's press of mask 1 stamps mask 0, then that seat's
// pointer if one is kept, then mask 1. The holder's own release leaves the mouse with it.
void Room::press(size_t seat, const InputEvent& buttons, Clock::time_point now) {
  if (seat != holder_) {
    // A press takes the mouse; a release of buttons that never went down here is nothing.
    if (buttons.buttons == 0) return;
    // The holder's buttons let go first, so that the program never sees a press without its
    // release; then the taker's pointer where it was, then its press.
    if (buttonsDown_ != 0) stamp(InputEvent::buttonMask(0), now);
    if (seats_[seat].pointer) stamp(*seats_[seat].pointer, now);
    seats_[seat].pointer.reset();
    holder_ = seat;
  }
  buttonsDown_ = buttons.buttons;
  stamp(buttons, now);
}

void Room::take(ConnectionId who, const ClientLine& line, Clock::time_point now, Outbox& out) {
  if (closed_) return;
  const std::optional<size_t> seat = seatOf(who);
  const bool input = line.kind == ClientLine::Move || line.kind == ClientLine::Buttons ||
                     line.kind == ClientLine::Keycode || line.kind == ClientLine::Over;
  // Past this check the input cases below can use *seat without looking.
  if (!seat && input) {
    out.send(who, errorLine("a watcher's input is not taken"));
    return;
  }
  switch (line.kind) {
    case ClientLine::Create:
    case ClientLine::Join:
    case ClientLine::Watch:
      out.send(who, errorLine("already seated in this room"));
      return;
    case ClientLine::Move:
      // The holder's moves enter the recording. Another seat's are shown to the others as a
      // pointer and kept, for press to stamp if that seat takes the mouse.
      if (*seat == holder_) {
        stamp(line.input, now);
      } else {
        seats_[*seat].pointer = line.input;
        ServerLine pointer;
        pointer.kind = ServerLine::Pointer;
        pointer.seat = static_cast<int>(*seat) + 1;
        pointer.x = line.input.x;
        pointer.y = line.input.y;
        sendToAll(serverLineText(pointer), out, who);
      }
      return;
    case ClientLine::Buttons: {
      const size_t before = holder_;
      press(*seat, line.input, now);
      // The holding flag changed for both seats, so both states go out.
      if (holder_ != before) {
        sendPeer(before, out);
        sendPeer(holder_, out);
      }
      return;
    }
    case ClientLine::Keycode:
      stamp(line.input, now);
      return;
    case ClientLine::Ping: {
      ServerLine pong;
      pong.kind = ServerLine::Pong;
      pong.counter = line.counter;
      out.send(who, serverLineText(pong));
      return;
    }
    case ClientLine::Digest:
      digest(who, seat.has_value(), line, out);
      return;
    case ClientLine::Over:
      // Unsent inputs go out first, which moves lastMark_ up to cover them before the given time
      // is judged against it. The flush may itself close the room, and a second close would send
      // over twice.
      flush(now, out);
      if (closed_) return;
      if (line.time > lastMark_) {
        out.send(who, errorLine("over " + timeText(line.time) + " is past the last mark"));
        return;
      }
      close(line.time, {}, out);
      return;
    case ClientLine::Bye:
      if (seat) {
        // Leaving with bye frees the seat and forgets its token at once, whereas a dropped
        // connection's seat is held.
        seats_[*seat] = Seat{};
        sendPeer(*seat, out);
      } else {
        watchers_.erase(who);
      }
      out.sendLast(who, {});
      return;
  }
}

void Room::digest(ConnectionId who, bool player, const ClientLine& line, Outbox& out) {
  if (line.time > lastMark_) return;  // no machine of this room can have got there
  ServerLine desync;
  desync.kind = ServerLine::Desync;
  desync.time = line.time;
  if (!player) {
    // A watcher's machine is held against the players' and told alone where it went apart:
    // one watcher's word never tells the players their game went wrong.
    auto found = digests_.find(line.time);
    // With no player's digest for that time there is nothing to compare, and the watcher's own is
    // not kept.
    if (found != digests_.end() && found->second != line.frameHash)
      out.send(who, serverLineText(desync));
    return;
  }
  // The first player's hash for a time is what later ones are compared with. If one seat reports 7
  // and the other 9 for the same time, the second report sends desync to everyone; desyncs_ keeps
  // a repeat from telling it again.
  auto [found, fresh] = digests_.try_emplace(line.time, line.frameHash);
  if (fresh) {
    while (digests_.size() > rules_.digestsKept)
      digests_.erase(digests_.begin());
    return;
  }
  if (found->second == line.frameHash || desyncs_.contains(line.time)) return;
  desyncs_.insert(line.time);
  while (desyncs_.size() > rules_.digestsKept)
    desyncs_.erase(desyncs_.begin());
  sendToAll(serverLineText(desync), out);
}

void Room::flush(Clock::time_point now, Outbox& out) {
  if (closed_) return;
  if (sent_ != recording_.size()) {
    // Stamps may lie ahead of the clock, so the later of the two is taken: a mark before a stamp
    // already sent would break the order.
    lastMark_ = std::max(lastStamp_, machineTime(now));
    sendToAll(recording_.textFrom(sent_) + markLine(lastMark_), out);
    sent_ = recording_.size();
    lastMarkSent_ = now;
  }
  // Checked after the sending, so that everyone has the last inputs before the over that ends the
  // game at their mark.
  if (outOfMemory_)
    close(lastMark_, "the server's memory for games is full: the game is over", out);
  else if (recording_.size() > rules_.maxRecordingBytes)
    close(lastMark_, "the game's recording is full", out);
}

void Room::roundTrip(ConnectionId who, std::chrono::milliseconds rtt) {
  // Kept for the seat's next state to carry. A negative time becomes 0, as it would turn huge in
  // the unsigned field.
  if (std::optional<size_t> seat = seatOf(who))
    seats_[*seat].rttMillis = static_cast<uint32_t>(std::max<int64_t>(0, rtt.count()));
}

void Room::dropped(ConnectionId who, Clock::time_point now, Outbox& out) {
  if (std::optional<size_t> seat = seatOf(who)) {
    // The token stays, so a join with it gets the seat back until tick frees it after seatHold.
    seats_[*seat].state = Seat::Held;
    seats_[*seat].heldSince = now;
    seats_[*seat].connection = 0;
    // A player was here until now: the hold time of an empty room counts from this moment.
    lastPlayerSeen_ = now;
    sendPeer(*seat, out);
  }
  watchers_.erase(who);
}

void Room::tick(Clock::time_point now, Outbox& out) {
  if (closed_) return;
  flush(now, out);
  if (closed_) return;
  const MachineTime time = machineTime(now);
  if (time >= MaxScriptTime) {
    close(lastMark_, "the game has run four hours, the longest a recording holds", out);
    return;
  }
  // A mark that an input's own went out just before is not needed: the next round's comes soon
  // enough.
  if (time > lastMark_ && now - lastMarkSent_ >= rules_.markInterval / 2) {
    // Without input flush sends no mark, so this one lets the machines run on. With a markInterval
    // of 100 ms, a mark sent 30 ms ago puts it off and one sent 50 ms ago does not.
    lastMark_ = time;
    lastMarkSent_ = now;
    sendToAll(markLine(lastMark_), out);
  }
  bool anyPlayer = false;
  for (size_t i = 0; i < seats_.size(); ++i) {
    Seat& seat = seats_[i];
    anyPlayer = anyPlayer || seat.state == Seat::Connected;
    if (seat.state == Seat::Held && now - seat.heldSince >= rules_.seatHold) {
      seat = Seat{};
      sendPeer(i, out);
    }
  }
  if (anyPlayer) lastPlayerSeen_ = now;
  // Watchers alone do not keep a room open: the wait counts from the last moment a player was
  // known to be connected.
  if (now - *lastPlayerSeen_ >= rules_.seatHold) {
    close(lastMark_, "no player came back: the room is closed", out);
    return;
  }
  if (now - lastPeers_ >= rules_.peerInterval) {
    lastPeers_ = now;
    sendPeers(out);
  }
}

void Room::close(MachineTime at, const std::string& why, Outbox& out) {
  ServerLine over;
  over.kind = ServerLine::Over;
  over.time = at;
  const std::string text = (why.empty() ? std::string() : errorLine(why)) + serverLineText(over);
  for (ConnectionId who : connections())
    out.sendLast(who, text);
  // Seats, watchers and recording are left as they are, because the lobby still reads them before
  // it erases the room.
  closed_ = true;
}
