// zarn-sim for node: the game opens its pictures and sounds hundreds of times in an evening,
// and each open and read went through node's file calls (a stat or two, the open, the reads,
// the close), in JavaScript. They are read once here and the DOS serves them from memory.
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "host/headless/data_files_ahead.h"

namespace fs = std::filesystem;

namespace {
// The game's largest file is a few tens of kilobytes; anything much larger is not one of its
// own and is read from the folder as it goes.
constexpr std::uintmax_t LargestHeldAhead = std::uintmax_t{1} << 20;
}  // namespace

void holdDataFilesAhead(FolderMap& folders) {
  std::error_code error;
  const fs::path writable = folders.writableFolder;
  for (fs::directory_iterator entry(folders.dataFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (folders.recordedFiles.count(name) != 0) continue;
    std::error_code look;
    // The DOS looks in the writable folder first: a name there is the folder's to answer.
    if (!writable.empty() && writable != folders.dataFolder &&
        fs::symlink_status(writable / name, look).type() != fs::file_type::not_found)
      continue;
    if (fs::status(entry->path(), look).type() != fs::file_type::regular) continue;
    const std::uintmax_t size = fs::file_size(entry->path(), look);
    if (look || size > LargestHeldAhead) continue;
    // In one read: a byte at a time through the stream was a loop of tens of thousands of
    // turns, run before node's engine had compiled it well.
    std::ifstream file(entry->path(), std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) continue;
    // A file that grew since its size was taken is read as it goes, as the native one reads.
    if (file.peek() != std::ifstream::traits_type::eof()) continue;
    folders.recordedFiles[name] = std::move(bytes);
  }
}
