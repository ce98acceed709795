#include "host/common/sound_setting_at_power_on.h"

#include <cstdio>

#include "host/common/game_files.h"
#include "host/common/script.h"

std::optional<std::string> soundSettingAtPowerOn() {
  std::FILE* file = std::fopen(SoundSettingFileName, "rb");
  if (file == nullptr) return std::nullopt;
  std::string held(MaxScriptLineBytes / 4 - 32, '\0');
  held.resize(std::fread(held.data(), 1, held.size(), file));
  std::fclose(file);
  return held;
}
