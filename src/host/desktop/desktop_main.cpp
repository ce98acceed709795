// zarn: the game in a window, with the mouse, the keyboard and sound, in real time.
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/program_start.h"
#include "host/desktop/command_line.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/desktop_settings.h"
#include "host/desktop/game_folder.h"
#include "host/desktop/player_settings.h"
#include "machine/machine.h"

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

  DesktopHost host(settings);
  if (!host.ready()) {
    std::fprintf(stderr, "zarn: %s\n", host.problem().c_str());
    return 2;
  }
  Machine machine(config, host);
  host.run([&machine] { startProgram(machine); });
}
