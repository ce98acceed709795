/*
 * Hands input events to the host as they are and wraps the picture events in callbacks.
 */
#include "host/headless/script_schedule.h"

#include "host/common/script_input.h"

void scheduleScript(VirtualHost& host, const Script& script, SnapshotAction snapshot,
                    SnapshotAction screenshot) {
  for (const ScriptEvent& event : script.events) {
    if (std::optional<InputEvent> input = scriptInput(event)) {
      host.at(event.time, *input);
    } else {
      // Action and name are copied into the callback, which runs after this loop's event reference
      // is gone.
      host.at(event.time, [take = event.pointerDrawn || !screenshot ? snapshot : screenshot,
                           name = event.name] { take(name); });
    }
  }
  host.at(script.endTime, [] {});
}
