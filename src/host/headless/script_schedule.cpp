#include "host/headless/script_schedule.h"

#include "machine/machine.h"

void scheduleScript(VirtualHost& host, const Script& script, SnapshotAction snapshot) {
  for (const ScriptEvent& event : script.events) {
    switch (event.kind) {
      case ScriptEvent::Move:
        host.at(event.time, [x = event.x, y = event.y](Machine& m) { m.pointerMoved(x, y); });
        break;
      case ScriptEvent::Buttons:
        host.at(event.time, [mask = event.buttons](Machine& m) { m.buttonsChanged(mask); });
        break;
      case ScriptEvent::Key:
        host.at(event.time, [key = event.key](Machine& m) { m.keyStroke(key.ascii, key.scan); });
        break;
      case ScriptEvent::Snapshot:
        host.at(event.time, [snapshot, name = event.name](Machine& m) { snapshot(m, name); });
        break;
    }
  }
  host.at(script.endTime, [](Machine&) {});
}
