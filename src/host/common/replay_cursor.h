#pragma once
// Where a replay has got to in its recording: each event is handed over once the machine's
// clock has reached its time, every one that is due at the machine's asking, so that the run
// takes them as zarn-sim's timetable hands them over.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "host/common/script.h"
#include "machine/input_event.h"
#include "machine/machine_time.h"

class ReplayCursor {
 public:
  ReplayCursor() = default;
  explicit ReplayCursor(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

  bool over() const { return next_ >= events_.size(); }
  // The machine time of the next event; MachineTime::max() once the replay is over.
  MachineTime nextTime() const { return over() ? MachineTime::max() : events_[next_].time; }
  // The next input due by now. The snapshots and screenshots due before it go to picture, for
  // the host to take at this moment.
  using Picture = std::function<void(const ScriptEvent& event)>;
  std::optional<InputEvent> nextInput(MachineTime now, const Picture& picture);
  // The player took the game over (Esc): nothing more is handed over.
  void end() { next_ = events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};
