/*
 * Both loads end in take(), which replaces the stored script and cursor only when the script is
 * good, so a failed load leaves the earlier replay as it was.
 */
#include "host/common/session_replay.h"

#include <utility>

#include "host/common/script_file.h"

bool SessionReplay::load(const std::filesystem::path& file, std::string& problem) {
  Script script = readScriptFile(file, "the recording", problem);
  if (!problem.empty()) return false;
  return take(std::move(script), problem);
}

bool SessionReplay::load(std::string_view text, std::string_view name, std::string& problem) {
  return take(parseScript(text, name), problem);
}

bool SessionReplay::take(Script script, std::string& problem) {
  if (!script.ok()) {
    problem = script.error;
    return false;
  }
  // The cursor alone gets the events; script_ keeps the settings.
  cursor_ = ReplayCursor(std::move(script.events));
  script.events.clear();
  script_ = std::move(script);
  problem.clear();
  return true;
}
