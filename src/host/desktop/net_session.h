#pragma once
// This window's place in a game over the net: a seat (or a watcher's place) in a room of a
// server, the room's stream followed as the machine's input, and the window's mouse and keys
// sent to the server instead of to the machine. Every machine of the room takes the same
// inputs at the same machine times because the server alone stamps them, and no machine runs
// past the server's last mark (host/common/net_stream.h).
//
// A player whose connection drops comes back with the seat's token: the room's stream comes
// again from its first line, the inputs the machine has taken already are passed over, and the
// machine goes on where it was, at full speed until it has caught up.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/frame_digest.h"
#include "host/common/input_queue.h"
#include "host/common/net_message.h"
#include "host/common/net_stream.h"
#include "host/common/script.h"
#include "host/desktop/net_client.h"
#include "host/desktop/net_options.h"
#include "host/desktop/net_title.h"
#include "machine/input_event.h"
#include "machine/machine_time.h"

class NetSession {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a server is given to answer a join with the room's setup.
  static constexpr std::chrono::seconds JoinDeadline{30};
  // Moves closer together than this go as one, the last: a mouse reports far more often than
  // the program looks, and the server takes only so many lines a second.
  static constexpr std::chrono::milliseconds MoveGap{10};
  // How long a dropped connection is tried again: as long as the server holds a seat.
  static constexpr std::chrono::minutes ReconnectFor{5};
  // A button change of this seat's that its machine has not taken by then is taken as lost.
  static constexpr std::chrono::seconds ButtonsLost{2};

  struct PeerPointer {
    int seat = 0;
    int x = 0, y = 0;  // 0..319, 0..199
  };

  // tokensFolder: where the seat's token is kept for a restart; none: nowhere.
  NetSession(RoomAddress address, std::optional<std::filesystem::path> tokensFolder);
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Sends first (create with the header, join, join TOKEN, watch) and waits for the seat and
  // the room's setup. False, with the reason, when the server refuses or cannot be had.
  bool open(const std::string& first, std::string& problem);
  const ScriptSettings& settings() const { return settings_; }
  int seat() const { return seat_.load(); }  // 1, 2, or 0 for a watcher
  const RoomAddress& address() const { return address_; }
  // The room's address as the title gives it (a host's: the one others join with).
  void showAddress(std::string shown) { shownAddress_ = std::move(shown); }
  // Called (from any thread) when the title, the other pointer or a message has changed.
  // Set while the connection's thread may already be calling it, so under its own lock.
  void onChange(std::function<void()> changed) {
    std::lock_guard lock(changeMutex_);
    changed_ = std::move(changed);
  }
  // ZARN_NET_LOG: a line for every line sent, every input taken and every peer state, with the
  // wall clock's nanoseconds, to time a click to its effect.
  void logTo(FILE* log) { log_.store(log); }
  // How long a dropped connection is tried again before the window gives up (ZARN_REJOIN_SECS:
  // a server that holds seats for less, or a test that cannot wait five minutes).
  void rejoinFor(std::chrono::seconds within) { rejoinFor_ = within; }

  // --- the program's thread ------------------------------------------------------------------
  // Waits until the machine may run at now: the mark has reached it. While the connection is
  // being made again the machine waits too; once the game cannot go on (the server is gone,
  // the seat refused) it waits for the window to be closed.
  void waitToRun(MachineTime now);
  // Far behind the mark: the machine runs at full speed, without the wall clock.
  bool catchingUp(MachineTime now);
  // Where an idle from now ends: the deadline or the stream's next input, whichever comes
  // first, as a replay's idle ends; known only once the mark has passed it.
  MachineTime idleEnd(MachineTime now, MachineTime deadline);
  std::optional<InputEvent> nextInput(MachineTime now);
  // The digest of the picture at now, when one is due (each whole second).
  bool digestDue(MachineTime now) { return digestTimes_.due(now).has_value(); }
  void sendDigest(MachineTime now, uint64_t hash);
  // The program ended at now: the server is told, and the line is given a moment to leave;
  // then whenOver (a hosting window's server saving the game) has its turn.
  void programOver(MachineTime now);
  void whenOver(std::function<void()> then) { whenOver_ = std::move(then); }

  // --- the window's thread -------------------------------------------------------------------
  // The person's input, for the server to stamp (a watcher's is kept back).
  void send(const InputEvent& input);
  // The title: the room, this seat, the other seat's state.
  std::string title() const;
  // The other seats' pointers while they do not hold the mouse.
  std::vector<PeerPointer> pointers() const;
  // Lines for the player that came since the last look (desync, over, the server gone).
  std::vector<std::string> takeMessages();

 private:
  struct Link {
    std::shared_ptr<NetStream> stream;
    std::unique_ptr<NetClient> client;
  };
  Link connect(const std::string& first);
  // Waits for the stream's setup and the seat's answer on it; false when they do not come.
  bool seatedWith(const std::shared_ptr<NetStream>& stream);
  void received(const std::shared_ptr<NetStream>& stream, const std::string& message);
  void closed(const std::shared_ptr<NetStream>& stream, const std::string& why);
  void control(const ServerLine& line);
  void tell(const std::string& message);
  // The window is told that something it shows has changed.
  void changed();
  void sendLine(const ClientLine& line);
  // Under mutex_: a line of the person's input to the server, or to waiting_ behind a button
  // change whose hold has not passed yet. A mouse of the day kept a button's state for a
  // report's time at least, and the window's own queue keeps a change so long (InputQueue::
  // ButtonHold); over the net the server stamps, and a press and its release sent together
  // would be stamped together and never seen. So the next change goes only once this machine
  // has taken the last one and run a hold past it: the server stamps it after its last mark,
  // later than this machine's time, whatever the network does to the two on the way.
  void post(const ClientLine& line);
  void sendWaiting();
  // The program's thread, at each asking: the hold's end, and this seat's change taken.
  void heldButtons(MachineTime now, const std::optional<InputEvent>& taken);
  void log(const std::string& what);
  void housekeeping();
  bool reconnect();
  // Takes the stream that replaced the one that ended, passing over what was taken already.
  bool takeNewStream(MachineTime now);
  void waitForever();

  RoomAddress address_;
  std::string shownAddress_;
  std::optional<std::filesystem::path> tokensFolder_;
  ScriptSettings settings_;
  std::atomic<int> seat_ = 0;  // set by the seat's answer on the connection's thread
  std::mutex changeMutex_;
  std::function<void()> changed_;  // under changeMutex_
  std::function<void()> whenOver_;
  std::atomic<FILE*> log_ = nullptr;
  std::chrono::seconds rejoinFor_ = ReconnectFor;
  Clock::time_point start_ = Clock::now();

  mutable std::mutex mutex_;
  std::condition_variable linked_;  // a new link, a message, the end
  Link link_;                       // under mutex_
  uint64_t generation_ = 0;         // links made so far
  std::string token_;
  std::map<int, NetPeer> peers_;
  std::map<int, PeerPointer> pointers_;
  std::vector<std::string> messages_;
  std::string problem_;        // the seat's answer, or why there is none
  bool seated_ = false;        // the seat's answer came on this link
  bool opened_ = false;        // the first join succeeded
  bool reconnecting_ = false;  // the link dropped; a new one is being made
  bool lost_ = false;          // the game cannot go on; problem_ says why
  bool quitting_ = false;
  std::optional<InputEvent> pendingMove_;    // not sent yet: too soon after the last
  std::optional<InputEvent> lastMove_;       // where the pointer was last said to be
  std::optional<uint16_t> buttonsInFlight_;  // sent, not taken by this machine yet
  Clock::time_point buttonsSentAt_{};
  std::optional<MachineTime> buttonsHeldUntil_;  // taken; the next change waits till then
  std::deque<ClientLine> waiting_;               // the person's lines behind a button change
  std::atomic<bool> holding_ = false;            // any of the three above: a look without the lock
  Clock::time_point lastMoveSent_{};
  std::optional<MachineTime> desyncAt_;
  std::optional<MachineTime> overAt_;
  std::thread housekeeper_;  // moves left waiting, and a dropped link made again

  // The program's thread only.
  std::shared_ptr<NetStream> stream_;
  uint64_t streamGeneration_ = 0;
  MachineTime knownMark_{-1};
  uint64_t taken_ = 0;  // inputs handed to the machine
  DigestTimes digestTimes_;
};
