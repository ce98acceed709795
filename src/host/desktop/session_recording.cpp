#include "host/desktop/session_recording.h"

#include <cerrno>
#include <cstring>

SessionRecording::~SessionRecording() {
  if (file_ != nullptr) std::fclose(file_);
}

bool SessionRecording::start(const std::filesystem::path& file, const MachineConfig& config,
                             std::string_view note, const std::optional<std::string>& soundSetting,
                             std::string& problem) {
  name_ = file.string();
  file_ = std::fopen(name_.c_str(), "wb");
  if (file_ == nullptr) {
    problem = "cannot write the recording " + name_ + ": " + std::strerror(errno);
    return false;
  }
  recorder_.begin(config, note, soundSetting);
  if (failed_) {
    problem = "cannot write the recording " + name_;
    return false;
  }
  return true;
}

void SessionRecording::write(const std::string& lines) {
  if (file_ == nullptr || failed_) return;
  bool written = std::fwrite(lines.data(), 1, lines.size(), file_) == lines.size();
  // At every input: a session that ends badly keeps all it did.
  if (written && std::fflush(file_) == 0) return;
  failed_ = true;
  std::fprintf(stderr, "zarn: the recording %s could not be written on (%s); the game goes on\n",
               name_.c_str(), std::strerror(errno));
}
