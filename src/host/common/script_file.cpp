#include "host/common/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// What a file that is no regular file is, for the message.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a FIFO (a named pipe), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

// Closes the file however the reading ends.
struct OpenFile {
  int descriptor;
  ~OpenFile() {
    if (descriptor >= 0) ::close(descriptor);
  }
};

constexpr size_t ReadPiece = 1 << 16;
}  // namespace

Script readScriptFile(const std::filesystem::path& file, std::string_view what,
                      std::string& problem) {
  const std::string name = file.string();
  auto refuse = [&](const std::string& why) {
    problem = "cannot read " + std::string(what) + " " + name + ": " + why;
    return Script{};
  };
  // Not blocking: a FIFO opens at once, to be refused below, where a plain open would wait for
  // a writer for ever.
  OpenFile in{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.descriptor < 0) return refuse(std::strerror(errno));
  struct stat status {};
  if (::fstat(in.descriptor, &status) != 0) return refuse(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return refuse(notAFile(status.st_mode));

  ScriptReader reader(name);
  std::string pending;  // the line being read: never much longer than a line may be
  std::vector<char> piece(ReadPiece);
  bool going = true;
  while (going) {
    ssize_t got = ::read(in.descriptor, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refuse(std::strerror(errno));
    if (got == 0) break;
    std::string_view bytes(piece.data(), static_cast<size_t>(got));
    while (going && !bytes.empty()) {
      size_t end = bytes.find('\n');
      if (end == std::string_view::npos) {
        pending.append(bytes);
        bytes = {};
        // Longer than any line may be: the reader refuses it now, the rest unread.
        if (pending.size() > MaxScriptLineBytes) going = reader.line(pending, true);
        break;
      }
      pending.append(bytes.substr(0, end));
      bytes.remove_prefix(end + 1);
      going = reader.line(pending, true);
      pending.clear();
    }
  }
  if (going) reader.line(pending, false);
  problem.clear();
  return reader.finish();
}
