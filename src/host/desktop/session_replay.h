#pragma once
// ZARN_REPLAY=FILE: a recording played in the window. The machine is set up as the recording
// says, and the recording's inputs are handed over at their machine times, as zarn-sim hands
// them over; its snapshots are taken at theirs.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/common/script.h"

class SessionReplay {
 public:
  // Reads and checks file. False, with the parser's message, when it is no recording.
  bool load(const std::filesystem::path& file, std::string& problem);
  // The machine the recording ran on, over the desktop's own.
  void setUp(MachineConfig& config) const { applyScriptSettings(script_.settings, config); }
  const ScriptSettings& settings() const { return script_.settings; }

  bool over() const { return next_ >= script_.events.size(); }
  // The machine time of the next event; MachineTime::max() when the recording is over.
  MachineTime nextTime() const;
  // The next event if it is due by now.
  const ScriptEvent* take(MachineTime now);

 private:
  Script script_;
  size_t next_ = 0;
};
