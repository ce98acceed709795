#include "sound/sound_settings.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {
// Blanks, tabs and line ends: every code up to the space.
bool isBlank(int c) {
  return c <= ' ';
}
}  // namespace

bool readSoundSettings(uint8_t& index) {
  // DOS opens only files. A stream here would open a folder of that name and read nothing from
  // it, as from a blank file (no setup screen, no sound), and would wait for ever on a pipe.
  std::error_code error;
  if (!std::filesystem::is_regular_file(SettingsFileName, error)) return false;
  std::ifstream file(SettingsFileName, std::ios::binary);
  if (!file) return false;
  int c = file.get();
  while (c != EOF && isBlank(c))
    c = file.get();
  // Nothing but blanks reads as 0, as a number read at the end of a text file does.
  if (c == EOF) {
    index = 0;
    return true;
  }
  bool negative = c == '-';
  if (c == '-' || c == '+') c = file.get();
  // Only the low eight bits are kept, so the number is taken modulo 256 as it is read and a
  // long run of digits cannot overflow.
  unsigned value = 0;
  int digits = 0;
  for (; c != EOF && !isBlank(c); c = file.get()) {
    if (c < '0' || c > '9') return false;
    value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
    ++digits;
  }
  if (digits == 0) return false;
  auto low = static_cast<uint8_t>(negative ? (256 - value) & 0xFF : value);
  // A hand-edited value beyond the last port would light palette entries past the option
  // marks and be tried as a port: it counts as a failed read.
  if (low > HighestPortIndex) return false;
  index = low;
  return true;
}

void writeSoundSettings(uint8_t index) {
  std::ofstream file(SettingsFileName, std::ios::binary | std::ios::trunc);
  if (!file) return;
  file << std::to_string(index) << "\r\n";
}
