#pragma once
// ZARN_RECORD=FILE: the session written down as it goes, a recording that zarn-sim, the window
// (ZARN_REPLAY) and the page replay bit for bit. Every line is flushed as soon as it is written,
// so a session that crashes or is killed leaves a file that replays up to its last input.
#include <sys/types.h>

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

  // Creates file and writes what the run depends on. False, with the reason, when it cannot: a
  // name that is no regular file (a FIFO would keep the game waiting for a reader, a device
  // such as /dev/full would take nothing) is refused before anything is written.
  // soundSetting: what the game's zarn.inst held at power-on, none when there was none.
  bool start(const std::filesystem::path& file, const MachineConfig& config, std::string_view note,
             const std::optional<std::string>& soundSetting, std::string& problem);
  // Whether file can be made, looked at without making it: a folder that is not there or not
  // writable, or a name that is no regular file, is told before the game starts. False, with
  // the reason, when it cannot.
  static bool writable(const std::filesystem::path& file, std::string& problem);
  // What every input and picture is written down through.
  SessionRecorder& recorder() { return recorder_; }

 private:
  void write(const std::string& lines);

  SessionRecorder recorder_{[this](const std::string& lines) { write(lines); }};
  FILE* file_ = nullptr;
  std::string name_;
  // Where the last whole line ends: a write cut short (a full disk) is cut back to it, so that
  // the recording replays up to its last input.
  off_t whole_ = 0;
  bool failed_ = false;  // said once on standard error
};

// Whether ZARN_RECORD and ZARN_REPLAY name one file: recording over the recording being
// replayed would lose it.
bool sameFile(const std::filesystem::path& one, const std::filesystem::path& other);
