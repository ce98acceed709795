#pragma once
// What the fuzz programs share: a broken promise counts as a finding, a folder of their own to
// run the program in, and one headless PC for the whole process (building a machine costs more
// than most inputs).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "host/headless/headless_pc.h"
#include "platform/memory.h"

namespace fuzz {

inline void require(bool holds) {
  if (!holds) std::abort();
}

// A fresh folder under the temporary folder becomes the current directory, where the program
// looks for its files by plain name. Each fuzz process has its own, removed when it ends
// normally (one that crashed leaves it, with the last input in it). Paths given to a fuzz
// program must therefore be absolute.
inline std::filesystem::path& ownFolder() {
  static std::filesystem::path folder;
  return folder;
}

inline void enterOwnFolder(std::string_view target) {
  namespace fs = std::filesystem;
  ownFolder() = fs::temp_directory_path() /
                ("zarn-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
  std::error_code error;
  fs::remove_all(ownFolder(), error);
  fs::create_directories(ownFolder());
  fs::current_path(ownFolder());
  std::atexit([] {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(ownFolder(), ignored);
  });
}

inline void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// One PC for the process, made to run for ever: the limits that stop a stuck session would
// otherwise end a long fuzz run that only adds up machine time.
inline HeadlessPc& sharedPc() {
  static HeadlessPc* pc = [] {
    auto* made = new HeadlessPc();
    made->host().timeLimit = MachineTime::max();
    made->host().busyLimit = MachineTime::zero();
    made->host().idleLimit = MachineTime::zero();
    return made;
  }();
  return *pc;
}

// A row of the text screen without its trailing blanks: where fatalError leaves its message.
inline std::string textRow(uint16_t row) {
  std::string text;
  for (uint16_t column = 0; column < 80; ++column)
    text +=
        static_cast<char>(peekByte(FarPtr{0xB800, static_cast<uint16_t>((row * 80 + column) * 2)}));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace fuzz
