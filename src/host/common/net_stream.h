#pragma once
// A client's follower of its room: what the server sends comes in (from the network's thread or
// the page's), the room's recording is read as it grows, and the machine takes its inputs from it
// as a replay would, but never runs past the server's last mark: every input up to a mark has
// come before the mark, so a machine that stays at or before it sees every input at the same
// machine time as every other machine of the room.
//
//   net thread:     stream.receive(message)          (any number of lines, each with "\n")
//   machine thread: if (!stream.mayRun(now)) stream.waitForMark(now, deadline);
//                   stream.nextInput(now)            (as ReplayCursor::nextInput)
//   either:         stream.takeControl()             (seat, peer, pointer, desync, over ...)
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/net_message.h"
#include "host/common/script.h"
#include "machine/input_event.h"
#include "machine/machine_time.h"

class NetStream {
 public:
  using Clock = std::chrono::steady_clock;
  // Within this of the mark a follower runs with the wall clock; further behind it catches up
  // at full speed (a watcher that joined late, a player back after a drop).
  static constexpr MachineTime LiveWithin = std::chrono::milliseconds(100);

  NetStream();
  ~NetStream();
  NetStream(const NetStream&) = delete;
  NetStream& operator=(const NetStream&) = delete;

  // One message from the server. A line that is bad (a broken recording, a control line that is
  // none) ends the stream: failed() says why, and waiting stops.
  void receive(std::string_view message);
  // The connection is gone (or the host gives up): nothing more comes; waiting stops.
  void close(std::string reason);

  // The machine's setup, once the recording's first lines and the first mark have come.
  std::optional<ScriptSettings> settings() const;
  // The last mark: every input at or before it is here.
  MachineTime mark() const;
  bool mayRun(MachineTime now) const { return now <= mark(); }
  // How far the machine is behind the mark (zero when it is at it or ahead).
  MachineTime behindBy(MachineTime now) const;
  bool catchingUp(MachineTime now) const { return behindBy(now) > LiveWithin; }
  // Waits until the machine may run at now, the stream has ended (close() ends it from any
  // thread) or the deadline has passed; true when it may run. The page never waits: it asks
  // mayRun and gives the browser its turn.
  bool waitForMark(MachineTime now, Clock::time_point deadline);
  // Waits until the setup is known or the stream has ended; true when it is known.
  bool waitForSettings(Clock::time_point deadline);

  // The next input due by now, one an asking, as a replay hands them over. Call only while
  // mayRun(now).
  std::optional<InputEvent> nextInput(MachineTime now);
  // The time of the next input here; MachineTime::max() when none is. A wait may end there:
  // with the mark past a wait's end and no input before it, the wait runs to its end.
  MachineTime nextTime() const;

  // The control lines that came since the last call, marks left out.
  std::vector<ServerLine> takeControl();
  // The game was declared over by the server (its time), the stream ended with a refusal, a bad
  // line or a close.
  std::optional<MachineTime> overAt() const;
  bool ended() const;
  std::string failed() const;  // empty while nothing went wrong

 private:
  void line(std::string_view text);
  void fail(std::string reason);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  ScriptReader reader_{"the room's recording"};
  std::optional<ScriptSettings> settings_;
  std::deque<ScriptEvent> events_;
  MachineTime mark_{-1};
  bool sawMark_ = false;
  std::optional<MachineTime> over_;
  bool ended_ = false;
  std::string failed_;
  std::string partial_;  // a line whose end has not come yet
  std::vector<ServerLine> control_;
};
