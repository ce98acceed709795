#include "sound/sound_settings.h"

#include <cstdio>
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
  namespace fs = std::filesystem;
  std::error_code error;
  // Only a file, a link or nothing may stand under the name. A pipe would hold the save until
  // something read it, a device would swallow it, a folder cannot be one: the save is skipped.
  // A link is replaced by the file, like any old setting: what it points at is never written.
  const fs::file_type type = fs::symlink_status(SettingsFileName, error).type();
  if (type != fs::file_type::not_found && type != fs::file_type::regular &&
      type != fs::file_type::symlink)
    return;
  // A file marked read-only keeps its setting, as under DOS, where it could not be rewritten.
  if (type == fs::file_type::regular) {
    std::FILE* old = std::fopen(SettingsFileName, "r+b");
    if (!old) return;
    std::fclose(old);
  }

  // The new setting goes into a file beside the old and takes its place only once it is all on
  // disk: a full disk or a kill in the middle leaves the old setting, never an empty file. A
  // temporary left by a save cut short goes first; "x" then creates it afresh or not at all,
  // through no link that may have come in its place.
  fs::remove(SettingsTempName, error);
  std::FILE* file = std::fopen(SettingsTempName, "wbx");
  if (!file) return;
  const std::string line = std::to_string(index) + "\r\n";
  bool whole = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // The line waits in the stream's buffer until the close: a full disk shows there.
  whole = std::fclose(file) == 0 && whole;
  std::error_code renamed;
  if (whole) fs::rename(SettingsTempName, SettingsFileName, renamed);
  if (!whole || renamed) fs::remove(SettingsTempName, error);
}
