/*
 * Hands out a parsed recording's events in order, through one index that moves forward until the
 * next load. A caller loads first, then calls take until it returns null, since each call gives
 * one event at most.
 */
#include "host/desktop/session_replay.h"

#include <fstream>
#include <sstream>

bool SessionReplay::load(const std::filesystem::path& file, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  // On Linux a directory may open as a stream, so it is tested for apart.
  if (!in || std::filesystem::is_directory(file, error)) {
    problem = "cannot read the recording " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  script_ = parseScript(text.str(), file.string());
  if (!script_.ok()) {
    problem = script_.error;
    return false;
  }
  next_ = 0;
  return true;
}

MachineTime SessionReplay::nextTime() const {
  return over() ? MachineTime::max() : script_.events[next_].time;
}

// The pointer leads into script_, so it is good only until the next load or the end of this
// object.
const ScriptEvent* SessionReplay::take(MachineTime now) {
  if (over() || script_.events[next_].time > now) return nullptr;
  return &script_.events[next_++];
}
