#pragma once
// A recording replayed in a host: the machine set up as the recording's first lines name it,
// over the host's own, and its inputs handed over at their machine times (ReplayCursor). The
// window (ZARN_REPLAY), the page (?replay=) and zarn-sim read a recording alike.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/replay_cursor.h"
#include "host/common/script.h"
#include "machine/machine_config.h"

class SessionReplay {
 public:
  // Reads and checks the recording in file, or in text (name names it in messages). False, with
  // the reason, when it is none.
  bool load(const std::filesystem::path& file, std::string& problem);
  bool load(std::string_view text, std::string_view name, std::string& problem);

  // The machine the recording ran on: clock, sound card, memory, mouse, the game's parameters
  // and the setting the game found (held by its DOS in front of the folders), where the
  // recording names them.
  void setUp(MachineConfig& config) const { applyScriptSettings(script_.settings, config); }
  const ScriptSettings& settings() const { return script_.settings; }
  // What the game's zarn.inst held when the recording began, for the game folder the replay
  // runs in: none when the recording does not say (a hand-written script).
  const std::optional<ScriptSettings::SettingsFile>& recordedSetting() const {
    return script_.settings.settingsFile;
  }

  ReplayCursor& cursor() { return cursor_; }
  const ReplayCursor& cursor() const { return cursor_; }

 private:
  bool take(Script script, std::string& problem);

  Script script_;
  ReplayCursor cursor_;
};
