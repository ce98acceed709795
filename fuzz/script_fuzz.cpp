// The zarn-sim script parser on any bytes: it gives either a valid timetable and a valid PC or
// one message naming the file and line, never both, and never reads or writes out of bounds.
// What it reads, written again as a recording, reads back as the same PC and the same inputs.
// Read from a file, as the hosts read a recording a piece at a time, it gives the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/common/recording_writer.h"
#include "host/common/script.h"
#include "host/common/script_file.h"
#include "machine/sound_card.h"

namespace {
// A broken promise of the parser is a finding like any crash.
void require(bool holds) {
  if (!holds) std::abort();
}

void checkTimetable(const Script& script) {
  MachineTime previous{};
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

MachineConfig machineOf(const Script& script) {
  MachineConfig config;
  applyScriptSettings(script.settings, config);
  require(config.clockSeconds < 86400 && config.clockHundredths < 100);
  require(!config.soundBase || SoundCard::fitsAt(*config.soundBase));
  require(config.freeMemory <= ConventionalMemoryBytes);
  return config;
}

void checkRecordedAgain(const Script& script, const MachineConfig& config) {
  RecordingWriter writer;
  std::string text = writer.header(config);
  if (script.settings.settingsFile) text += settingsFileLine(script.settings.settingsFile->content);
  for (const ScriptEvent& event : script.events) {
    switch (event.kind) {
      case ScriptEvent::Move:
        text += writer.input(event.time, InputEvent::pointer(event.x, event.y));
        break;
      case ScriptEvent::Buttons:
        text += writer.input(event.time, InputEvent::buttonMask(event.buttons));
        break;
      case ScriptEvent::Key:
        text += writer.input(event.time, InputEvent::key(event.key.ascii, event.key.scan));
        break;
      case ScriptEvent::Snapshot:
        text += event.pointerDrawn ? writer.snapshot(event.time, event.name)
                                   : writer.screenshot(event.time, event.name);
        break;
    }
  }
  // A word written back with every byte escaped may be four times as long: a line past the
  // limit is one no host writes (the desktop keeps settings and parameters short enough).
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    if (end - start > MaxScriptLineBytes) return;
  const Script again = parseScript(text, "again.zsim");
  require(again.ok());
  const MachineConfig configAgain = machineOf(again);
  require(configAgain.clockSeconds == config.clockSeconds &&
          configAgain.clockHundredths == config.clockHundredths &&
          configAgain.soundBase == config.soundBase &&
          configAgain.freeMemory == config.freeMemory &&
          configAgain.mousePresent == config.mousePresent &&
          configAgain.parameters == config.parameters);
  require(again.settings.settingsFile.has_value() == script.settings.settingsFile.has_value());
  if (script.settings.settingsFile)
    require(again.settings.settingsFile->content == script.settings.settingsFile->content);
  require(again.events.size() == script.events.size());
  for (size_t i = 0; i < script.events.size(); ++i) {
    const ScriptEvent &a = script.events[i], &b = again.events[i];
    require(a.time == b.time && a.kind == b.kind && a.x == b.x && a.y == b.y &&
            a.buttons == b.buttons && a.key == b.key && a.name == b.name &&
            a.pointerDrawn == b.pointerDrawn);
  }
}
// The same bytes from a file: the same script, or the same message but for the file's name.
void checkReadFromAFile(std::string_view text, const Script& script) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zarn-script-fuzz-" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  std::string problem;
  const Script read = readScriptFile(file, "script", problem);
  require(problem.empty());
  require(read.ok() == script.ok());
  if (!script.ok()) require(read.error == file.string() + script.error.substr(9));
  require(read.events.size() == script.events.size() && read.endTime == script.endTime);
  for (size_t i = 0; i < script.events.size(); ++i)
    require(read.events[i].time == script.events[i].time &&
            read.events[i].line == script.events[i].line);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Script script = parseScript(text, "fuzz.zsim");
  checkReadFromAFile(text, script);
  if (script.ok()) {
    checkTimetable(script);
    checkRecordedAgain(script, machineOf(script));
  } else {
    require(script.events.empty());
    require(script.error.starts_with("fuzz.zsim:"));
  }
  return 0;
}
