// zarn: the game in a window, with the mouse, the keyboard and sound, in real time.
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/build_info.h"
#include "host/common/game_files.h"
#include "host/common/program_start.h"
#include "host/common/recording_writer.h"
#include "host/common/script.h"
#include "host/common/session_replay.h"
#include "host/common/sound_setting_at_power_on.h"
#include "host/desktop/command_line.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/desktop_settings.h"
#include "host/desktop/game_folder.h"
#include "host/desktop/local_clock.h"
#include "host/desktop/net_options.h"
#include "host/desktop/net_start.h"
#include "host/desktop/player_settings.h"
#include "host/desktop/session_recording.h"
#include "host/desktop/setup_port_note.h"
#include "machine/machine.h"

int main(int argc, char** argv) {
  std::vector<std::string> parameters(argv + 1, argv + argc);
  // Started with its output into a pipe that closes early (zarn | head -1), a write would end
  // the game mid-play: the line is lost, the game goes on.
  std::signal(SIGPIPE, SIG_IGN);
  if (auto answer = commandLineAnswer(parameters)) return answerOnStandardOutput(*answer);
  std::string netProblem;
  std::optional<NetOptions> net = takeNetOptions(parameters, netProblem);
  if (!net) {
    std::fprintf(stderr, "zarn: %s\n", netProblem.c_str());
    return 2;
  }
  auto getVariable = [](const char* name) { return environmentSetting(name); };
  DesktopSettings settings = readDesktopSettings(getVariable);
  GameFolder place = findGameFolder(getVariable);
  settings.warnings += place.warnings;
  addPlayerSettings(settings, place, getVariable);
  if (!settings.warnings.empty()) std::fprintf(stderr, "zarn: %s", settings.warnings.c_str());

  MachineConfig config;
  config.folders = place.folders;
  // The game's command line is the game's: every other parameter goes to it.
  config.parameters = parameters;
  if (settings.soundBase) config.soundBase = settings.soundBase;
  setClockToLocalTime(config);

  // A game over the net runs on the machine the room names, as a replay on its recording's.
  std::optional<NetGame> netGame;
  if (net->role != NetOptions::Role::Alone) {
    if (environmentSetting("ZARN_REPLAY") != nullptr) {
      std::fprintf(stderr, "zarn: ZARN_REPLAY and a game over the net: one or the other\n");
      return 2;
    }
    if (net->role == NetOptions::Role::Join && !parameters.empty())
      std::fprintf(stderr, "zarn: the game's parameters come from the room\n");
    netGame = startNetGame(*net, config, getVariable, netProblem);
    if (!netGame) {
      std::fprintf(stderr, "zarn: %s\n", netProblem.c_str());
      return 2;
    }
    if (const char* path = environmentSetting("ZARN_NET_LOG"))
      netGame->session->logTo(std::fopen(path, "w"));
    if (!netGame->joinAddress.empty()) {
      std::printf(
          "zarn: hosting the room %s; the other player joins with\n"
          "  zarn --join %s\n",
          netGame->session->address().room.c_str(), netGame->joinAddress.c_str());
      if (!netGame->pageLink.empty())
        std::printf("  or in a browser: %s\n", netGame->pageLink.c_str());
      std::fflush(stdout);
    } else {
      std::printf("zarn: in the room %s as %s\n", roomAddressText(net->join).c_str(),
                  netGame->session->seat() == 0
                      ? "a watcher"
                      : ("seat " + std::to_string(netGame->session->seat())).c_str());
      std::fflush(stdout);
    }
  }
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
    // A game folder of its own: the setting as recorded, and nothing the replay saves is kept.
    config.folders.writesHeld = true;
    replay->setUp(config);
  }
  const char* recordFile = environmentSetting("ZARN_RECORD");
  if (recordFile != nullptr) {
    const char* replayed = environmentSetting("ZARN_REPLAY");
    if (replayed != nullptr && sameFile(recordFile, replayed)) {
      std::fprintf(stderr,
                   "zarn: ZARN_RECORD and ZARN_REPLAY name the same file %s: recording would "
                   "overwrite the recording being replayed\n",
                   recordFile);
      return 2;
    }
    for (const std::string& parameter : config.parameters) {
      if (parameterWord(parameter).size() + 4 > MaxScriptLineBytes) {
        std::fprintf(stderr, "zarn: a parameter is too long for a recording's line\n");
        return 2;
      }
    }
    std::string problem;
    if (!SessionRecording::writable(recordFile, problem)) {
      std::fprintf(stderr, "zarn: %s\n", problem.c_str());
      return 2;
    }
  }

  DesktopHost host(settings);
  if (!host.ready()) {
    std::fprintf(stderr, "zarn: %s\n", host.problem().c_str());
    return 2;
  }
  // Made only once the window is up: a run that cannot show the game leaves no recording.
  std::unique_ptr<SessionRecording> recording;
  if (recordFile != nullptr) {
    recording = std::make_unique<SessionRecording>();
    std::string problem;
    std::string note = std::string("made by zarn ") + ZarnVersion + " (build " + ZarnBuild + ")";
    if (!recording->start(recordFile, config, note, soundSettingAtPowerOn(config.folders),
                          problem)) {
      std::fprintf(stderr, "zarn: %s\n", problem.c_str());
      return 2;
    }
  }
  if (!replay) {
    if (auto note = setupPortNote(config, soundSettingAtPowerOn(config.folders).has_value())) {
      std::fprintf(stderr, "zarn: %s\n", note->c_str());
      host.noteSetupPort(setupPortTitle(config), config.folders);
    }
  }
  host.recordTo(std::move(recording));
  host.replayFrom(std::move(replay));
  if (netGame) host.playOverNet(std::move(netGame->session));
  Machine machine(config, host);
  host.attach(machine);
  host.run([&machine] { startProgram(machine); });
}
