/*
 * Puts together what a window session starts from: the machine's configuration, a replay that
 * alters it, and a recording that writes it down. The recording takes the configuration as it
 * stands at the call, so changes to it belong before that.
 */
#include "host/desktop/window_machine.h"

#include "host/common/build_info.h"
#include "host/common/sound_setting_at_power_on.h"
#include "host/desktop/local_clock.h"

MachineConfig windowMachine(const std::vector<std::string>& parameters,
                            const DesktopSettings& settings, const GameFolder& place) {
  MachineConfig config;
  config.folders = place.folders;
  config.parameters = parameters;
  // Without a port in the settings, the one MachineConfig starts with stands.
  if (settings.soundBase) config.soundBase = settings.soundBase;
  setClockToLocalTime(config);
  return config;
}

std::unique_ptr<SessionReplay> windowReplay(const std::filesystem::path& file,
                                            MachineConfig& config, std::string& problem) {
  auto replay = std::make_unique<SessionReplay>();
  // Loading comes before the first change to config, so a file that is refused leaves it as it
  // was.
  if (!replay->load(file, problem)) return nullptr;
  // A game folder of its own: the setting as recorded, and nothing the replay saves is kept.
  config.folders.writesHeld = true;
  replay->setUp(config);
  return replay;
}

std::unique_ptr<SessionRecording> startWindowRecording(const std::filesystem::path& file,
                                                       const MachineConfig& config,
                                                       std::string& problem) {
  // The recorder inside calls back through this object's address, so the object is made on the
  // heap and handed on by pointer, staying where it is.
  auto recording = std::make_unique<SessionRecording>();
  std::string note = std::string("made by zarn ") + ZarnVersion + " (build " + ZarnBuild + ")";
  if (!recording->start(file, config, note, soundSettingAtPowerOn(config.folders), problem))
    return nullptr;
  return recording;
}
