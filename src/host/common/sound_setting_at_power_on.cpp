#include "host/common/sound_setting_at_power_on.h"

#include "host/common/file_at_power_on.h"
#include "host/common/game_files.h"
#include "host/common/script.h"

std::optional<std::string> soundSettingAtPowerOn(const FolderMap& folders) {
  // 4096 / 4 - 32 is 992 bytes: 3968 characters when escaped, leaving 128 for the rest.
  return fileAtPowerOn(folders, SoundSettingFileName, MaxScriptLineBytes / 4 - 32);
}
