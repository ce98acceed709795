/*
 * Maps a script event to the machine input of its kind; a snapshot leaves the switch and gives no
 * input.
 */
#include "host/common/script_input.h"

std::optional<InputEvent> scriptInput(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Move:
      return InputEvent::pointer(event.x, event.y);
    case ScriptEvent::Buttons:
      return InputEvent::buttonMask(event.buttons);
    case ScriptEvent::Key:
      return InputEvent::key(event.key.ascii, event.key.scan);
    case ScriptEvent::Snapshot:
      break;
  }
  return std::nullopt;
}
