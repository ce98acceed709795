#include "host/desktop/session_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

SessionRecording::~SessionRecording() {
  if (file_ != nullptr) std::fclose(file_);
}

bool SessionRecording::writable(const std::filesystem::path& file, std::string& problem) {
  const std::string name = file.string();
  struct stat named {};
  if (stat(name.c_str(), &named) == 0) {
    if (S_ISREG(named.st_mode) && access(name.c_str(), W_OK) == 0) return true;
    problem = "cannot write the recording " + name + ": " +
              (S_ISREG(named.st_mode) ? std::strerror(errno) : "it is not a regular file");
    return false;
  }
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (access(folder.c_str(), W_OK | X_OK) == 0) return true;
  problem = "cannot write the recording " + name + ": " + std::strerror(errno);
  return false;
}

bool SessionRecording::start(const std::filesystem::path& file, const MachineConfig& config,
                             std::string_view note, const std::optional<std::string>& soundSetting,
                             std::string& problem) {
  name_ = file.string();
  struct stat named {};
  if (stat(name_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    problem = "cannot write the recording " + name_ + ": it is not a regular file";
    return false;
  }
  // Not truncated before it is known to be a file: a FIFO opened without waiting fails at once
  // when nobody reads it, and a device or a folder is looked at before anything is written.
  int descriptor = open(name_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    problem = "cannot write the recording " + name_ + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    problem = "cannot write the recording " + name_ + ": it is not a regular file";
    return false;
  }
  if (ftruncate(descriptor, 0) != 0 || fcntl(descriptor, F_SETFL, 0) != 0 ||
      (file_ = fdopen(descriptor, "wb")) == nullptr) {
    problem = "cannot write the recording " + name_ + ": " + std::strerror(errno);
    close(descriptor);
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
  if (written && std::fflush(file_) == 0) {
    whole_ += static_cast<off_t>(lines.size());
    return;
  }
  int reason = errno;
  failed_ = true;
  // Part of the lines may have reached the disk: a recording that ends in the middle of a line
  // is refused whole by a replay, so it goes back to the end of its last whole line.
  bool cut = ftruncate(fileno(file_), whole_) == 0;
  std::fprintf(stderr,
               "zarn: the recording %s could not be written on (%s); it %s, and the game goes on\n",
               name_.c_str(), std::strerror(reason),
               cut ? "ends at the last input written whole" : "may end in the middle of a line");
}

bool sameFile(const std::filesystem::path& one, const std::filesystem::path& other) {
  std::error_code error;
  if (std::filesystem::equivalent(one, other, error)) return true;
  // A recording not made yet: the same name, however it is written.
  std::filesystem::path a = std::filesystem::weakly_canonical(one, error);
  if (error) return false;
  std::filesystem::path b = std::filesystem::weakly_canonical(other, error);
  return !error && a == b;
}
