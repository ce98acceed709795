#include "sound/sound_settings.h"

#include <string>

#include "platform/files.h"

namespace {
// Blanks, tabs and line ends: every code up to the space.
bool isBlank(int c) {
  return c <= ' ';
}

constexpr int EndOfFile = -1;

// The file a byte at a time, as a text read of the day went through DOS's buffer.
class SettingsReader {
 public:
  explicit SettingsReader(uint16_t handle) : handle_(handle) {}
  int get() {
    if (next_ == filled_) {
      next_ = 0;
      filled_ = 0;
      dosRead(handle_, buffer_, sizeof buffer_, filled_);
      if (filled_ == 0) return EndOfFile;
    }
    return buffer_[next_++];
  }

 private:
  uint16_t handle_;
  uint8_t buffer_[128] = {};
  uint16_t next_ = 0, filled_ = 0;
};

bool readIndex(SettingsReader& file, uint8_t& index) {
  int c = file.get();
  while (c != EndOfFile && isBlank(c))
    c = file.get();
  // Nothing but blanks reads as 0, as a number read at the end of a text file does.
  if (c == EndOfFile) {
    index = 0;
    return true;
  }
  bool negative = c == '-';
  if (c == '-' || c == '+') c = file.get();
  // Only the low eight bits are kept, so the number is taken modulo 256 as it is read and a
  // long run of digits cannot overflow.
  unsigned value = 0;
  int digits = 0;
  for (; c != EndOfFile && !isBlank(c); c = file.get()) {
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
}  // namespace

bool readSoundSettings(uint8_t& index) {
  // DOS opens only files: a folder of that name is no setting (no setup screen, no sound from
  // a blank read), and a pipe would wait for ever.
  uint16_t handle = 0;
  if (dosOpen(SettingsFileName, handle) != DosError::None) return false;
  SettingsReader file(handle);
  const bool read = readIndex(file, index);
  dosClose(handle);
  return read;
}

void writeSoundSettings(uint8_t index) {
  // DOS writes the new setting beside the old and puts it in place at the close, only once it
  // is all on disk: a full disk or a kill in the middle leaves the old setting, never an empty
  // file. Over a file, a link or nothing; a pipe, a device or a folder by the name, or a file
  // marked read-only, refuse the create and keep what they are.
  uint16_t handle = 0;
  if (dosCreate(SettingsFileName, handle) != DosError::None) return;
  const std::string line = std::to_string(index) + "\r\n";
  uint16_t written = 0;
  dosWrite(handle, reinterpret_cast<const uint8_t*>(line.data()),
           static_cast<uint16_t>(line.size()), written);
  // A failure is not told: the old setting stays, as the save's close leaves it.
  dosClose(handle);
}
