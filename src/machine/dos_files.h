#pragma once
// The DOS's file handles, as INT 21h kept them: open (3Dh, for reading), create (3Ch), read
// (3Fh), write (40h), move the pointer (42h) and close (3Eh), by plain name, in the folders the
// host mapped (see folder_map.h). Each call gives back 0 or a DOS error code, as AX does when
// the carry is set; the numbers are DOS's own.
//
// What a PC's disk could not do, ours refuses: a folder, a pipe or a device under a name is no
// file (opening one would read a folder as nothing, or wait for ever on a pipe). A file the
// program creates is written beside the old one under a name of its own and takes the old one's
// place only when it is closed whole, so a full disk or a kill leaves the file that was there.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/folder_map.h"

namespace dos_error {
constexpr uint16_t None = 0x00;
constexpr uint16_t InvalidFunction = 0x01;
constexpr uint16_t FileNotFound = 0x02;
constexpr uint16_t PathNotFound = 0x03;
constexpr uint16_t TooManyOpenFiles = 0x04;
constexpr uint16_t AccessDenied = 0x05;
constexpr uint16_t InvalidHandle = 0x06;
constexpr uint16_t WriteFault = 0x1D;
}  // namespace dos_error

class DosFiles {
 public:
  // FILES=20, as CONFIG.SYS set it on most PCs of the day; the first five handles are the
  // standard devices (input, output, error, AUX, PRN), so the program has fifteen.
  static constexpr uint16_t HandleCount = 20;
  static constexpr uint16_t FirstFileHandle = 5;
  enum class From : uint8_t { Start = 0, Current = 1, End = 2 };

  explicit DosFiles(FolderMap folders);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  uint16_t open(std::string_view name, uint16_t& handle);
  uint16_t create(std::string_view name, uint16_t& handle);
  uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t bytes, uint16_t& done);
  uint16_t write(uint16_t handle, const uint8_t* buffer, uint16_t bytes, uint16_t& done);
  // Positions are 64 bits wide, where DOS had 32: a file beyond 4 GiB never wraps round.
  uint16_t seek(uint16_t handle, int64_t offset, From from, uint64_t& position);
  uint16_t close(uint16_t handle);
  // The program's end: every handle it left open is closed, as the DOS's terminate did.
  void closeAll();

  // Removes what saves cut short by a kill left in the writable folder: the names their
  // creates wrote aside, once they are old enough that no running save can own them. Run at
  // power-on when the host named the folders.
  void sweepLeftovers();
  const FolderMap& folders() const { return folders_; }

 private:
  struct OpenFile {
    bool inUse = false;
    bool created = false;         // by create: written, and put in place at the close
    std::string name;             // the program's name for it
    std::FILE* disk = nullptr;    // a file in a folder
    std::filesystem::path aside;  // created on disk: where it is written until the close
    bool failed = false;          // a write that did not reach the disk
    std::string held;             // a recorded file, or one created while writes are held
    bool inMemory = false;
    uint64_t position = 0;
  };
  FolderMap folders_;
  std::map<std::string, std::optional<std::string>> memory_;  // recorded, then held
  std::vector<OpenFile> files_;

  std::filesystem::path dataFolder() const;
  std::filesystem::path writableFolder() const;
  OpenFile* fileFor(uint16_t handle);
  uint16_t freeHandle(uint16_t& handle);
  uint16_t commit(OpenFile& file);
};
