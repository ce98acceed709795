// The zarn-sim script parser on any bytes: it gives either a valid timetable or one message
// naming the file and line, never both, and never reads or writes out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/headless/script.h"

namespace {
// A broken promise of the parser is a finding like any crash.
void require(bool holds) {
  if (!holds) std::abort();
}

void checkTimetable(const Script& script) {
  uint64_t previous = 0;
  for (const ScriptEvent& event : script.events) {
    require(event.time >= previous);
    require(event.time <= script.endTime);
    require(event.line >= 1);
    previous = event.time;
    switch (event.kind) {
      case ScriptEvent::Move:
        require(event.x >= 0 && event.x <= 319 && event.y >= 0 && event.y <= 199);
        break;
      case ScriptEvent::Buttons:
        require(event.buttons <= 3);
        break;
      case ScriptEvent::Snapshot:
        require(isSnapshotName(event.name) && event.name != "report" &&
                event.name != FinalSnapshotName);
        break;
      case ScriptEvent::Key:
        break;
    }
  }
  require(script.endTime <= MaxScriptTime);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Script script = parseScript(text, "fuzz.zsim");
  if (script.ok()) {
    checkTimetable(script);
  } else {
    require(script.events.empty());
    require(script.error.starts_with("fuzz.zsim:"));
  }
  return 0;
}
