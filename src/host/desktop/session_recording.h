#pragma once
// ZARN_RECORD=FILE: the session written down as it goes, a recording that zarn-sim, the window
// (ZARN_REPLAY) and the page replay bit for bit. Every line is flushed as soon as it is written,
// so a session that crashes or is killed leaves a file that replays up to its last input.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/session_recorder.h"

class SessionRecording {
 public:
  SessionRecording() = default;
  ~SessionRecording();
  SessionRecording(const SessionRecording&) = delete;
  SessionRecording& operator=(const SessionRecording&) = delete;

  // Creates file and writes what the run depends on. False, with the reason, when it cannot.
  // soundSetting: what the game's zarn.inst held at power-on, none when there was none.
  bool start(const std::filesystem::path& file, const MachineConfig& config, std::string_view note,
             const std::optional<std::string>& soundSetting, std::string& problem);
  // What every input and picture is written down through.
  SessionRecorder& recorder() { return recorder_; }

 private:
  void write(const std::string& lines);

  SessionRecorder recorder_{[this](const std::string& lines) { write(lines); }};
  FILE* file_ = nullptr;
  std::string name_;
  bool failed_ = false;  // said once on standard error
};
