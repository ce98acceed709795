// zarn: the game in a window, with the mouse, the keyboard and sound, in real time.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/common/program_start.h"
#include "host/desktop/build_info.h"
#include "host/desktop/command_line.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/desktop_settings.h"
#include "host/desktop/game_folder.h"
#include "host/desktop/local_clock.h"
#include "host/desktop/player_settings.h"
#include "host/desktop/session_recording.h"
#include "host/desktop/session_replay.h"
#include "machine/machine.h"

namespace {
// The game's sound setting decides its first screen: a replay wants the same file beside it.
std::string soundSettingNote() {
  std::ifstream file("zarn.inst", std::ios::binary);
  if (!file) return "no zarn.inst in the game's folder";
  char held[41] = {};
  file.read(held, 40);
  std::string shown;
  for (std::streamsize i = 0; i < file.gcount(); ++i) {
    auto c = static_cast<unsigned char>(held[i]);
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else
      shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return "the game's zarn.inst held \"" + shown + "\"";
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> parameters(argv + 1, argv + argc);
  if (auto answer = commandLineAnswer(parameters)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  auto getVariable = [](const char* name) { return environmentSetting(name); };
  DesktopSettings settings = readDesktopSettings(getVariable);
  GameFolder place = enterGameFolder(getVariable);
  settings.warnings += place.warnings;
  addPlayerSettings(settings, place, getVariable);
  if (!settings.warnings.empty()) std::fprintf(stderr, "zarn: %s", settings.warnings.c_str());

  MachineConfig config;
  // The game's command line is the game's: every other parameter goes to it.
  config.parameters = parameters;
  if (settings.soundBase) config.soundBase = settings.soundBase;
  setClockToLocalTime(config);

  // A replay runs on the machine its recording names, whatever this one's settings.
  std::unique_ptr<SessionReplay> replay;
  if (const char* file = environmentSetting("ZARN_REPLAY")) {
    replay = std::make_unique<SessionReplay>();
    std::string problem;
    if (!replay->load(file, problem)) {
      std::fprintf(stderr, "zarn: %s\n", problem.c_str());
      return 2;
    }
    if (!parameters.empty() && replay->settings().parameters)
      std::fprintf(stderr, "zarn: the game's parameters come from the recording %s\n", file);
    replay->setUp(config);
  }
  std::unique_ptr<SessionRecording> recording;
  if (const char* file = environmentSetting("ZARN_RECORD")) {
    recording = std::make_unique<SessionRecording>();
    std::string problem;
    std::string note = std::string("made by zarn ") + ZarnVersion + " (build " + ZarnBuild + "); " +
                       soundSettingNote();
    if (!recording->start(file, config, note, problem)) {
      std::fprintf(stderr, "zarn: %s\n", problem.c_str());
      return 2;
    }
  }

  DesktopHost host(settings);
  if (!host.ready()) {
    std::fprintf(stderr, "zarn: %s\n", host.problem().c_str());
    return 2;
  }
  host.recordTo(std::move(recording));
  host.replayFrom(std::move(replay));
  Machine machine(config, host);
  host.attach(machine);
  host.run([&machine] { startProgram(machine); });
}
