// zarn: the game in a window, with the mouse, the keyboard and sound, in real time.
#include <cstdio>

#include "host/common/program_start.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/desktop_settings.h"
#include "machine/machine.h"

int main(int argc, char** argv) {
  DesktopSettings settings =
      readDesktopSettings([](const char* name) { return environmentSetting(name); });
  if (!settings.warnings.empty()) std::fprintf(stderr, "zarn: %s", settings.warnings.c_str());

  MachineConfig config;
  // The game's command line is the game's: every parameter goes to it.
  for (int i = 1; i < argc; ++i)
    config.parameters.emplace_back(argv[i]);
  if (settings.soundBase) config.soundBase = settings.soundBase;

  DesktopHost host(settings);
  if (!host.ready()) {
    std::fprintf(stderr, "zarn: %s\n", host.problem().c_str());
    return 2;
  }
  Machine machine(config, host);
  host.attach(machine);
  host.run([&machine] { startProgram(machine); });
}
