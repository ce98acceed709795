#include "host/headless/script_schedule.h"

void scheduleScript(VirtualHost& host, const Script& script, SnapshotAction snapshot,
                    SnapshotAction screenshot) {
  for (const ScriptEvent& event : script.events) {
    switch (event.kind) {
      case ScriptEvent::Move:
        host.at(event.time, InputEvent::pointer(event.x, event.y));
        break;
      case ScriptEvent::Buttons:
        host.at(event.time, InputEvent::buttonMask(event.buttons));
        break;
      case ScriptEvent::Key:
        host.at(event.time, InputEvent::key(event.key.ascii, event.key.scan));
        break;
      case ScriptEvent::Snapshot:
        host.at(event.time, [take = event.pointerDrawn || !screenshot ? snapshot : screenshot,
                             name = event.name] { take(name); });
        break;
    }
  }
  host.at(script.endTime, [] {});
}
