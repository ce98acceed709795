// The settings reader on any "zarn.inst": a port index 0 to 6 when the first word is a whole
// number whose low eight bits are one (an empty or blank file reads as 0), a failed read
// otherwise; told against the rule worked out here on the bytes themselves.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "sound/sound_settings.h"

namespace {
// Blanks (codes up to 32) skipped, an optional sign, digits up to the next blank or the end.
bool expectedIndex(const uint8_t* data, size_t size, uint8_t& index) {
  size_t i = 0;
  while (i < size && data[i] <= ' ')
    ++i;
  if (i == size) {
    index = 0;
    return true;
  }
  const bool negative = data[i] == '-';
  if (data[i] == '-' || data[i] == '+') ++i;
  unsigned low = 0;
  size_t digits = 0;
  for (; i < size && data[i] > ' '; ++i, ++digits) {
    if (data[i] < '0' || data[i] > '9') return false;
    low = (low * 10 + (data[i] - '0')) % 256;
  }
  if (digits == 0) return false;
  if (negative) low = (256 - low) % 256;
  if (low > 6) return false;
  index = static_cast<uint8_t>(low);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterOwnFolder("settings");
  fuzz::sharedPc();  // the setting is read through the PC's DOS
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile(SettingsFileName, data, size);
  uint8_t index = 99, expected = 77;
  const bool read = readSoundSettings(index);
  const bool wanted = expectedIndex(data, size, expected);
  fuzz::require(read == wanted);
  if (read) fuzz::require(index == expected && index <= HighestPortIndex);
  return 0;
}
