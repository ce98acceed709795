/*
 * Steps through events that are due, giving pictures to the callback, and stops at the first input
 * it finds.
 */
#include "host/common/replay_cursor.h"

#include "host/common/script_input.h"

std::optional<InputEvent> ReplayCursor::nextInput(MachineTime now, const Picture& picture) {
  while (!over() && events_[next_].time <= now) {
    const ScriptEvent& event = events_[next_++];
    if (std::optional<InputEvent> input = scriptInput(event)) return input;
    if (picture) picture(event);
  }
  return std::nullopt;
}
