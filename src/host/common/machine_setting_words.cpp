/*
 * Reads and writes the words for a PC's settings. The readers are strict: a stray character, an
 * empty field, too many digits or a value out of range gives nothing, not a nearest guess. They
 * share two digit parsers, one decimal and one hexadecimal, and add their own limits on top.
 */
#include "host/common/machine_setting_words.h"

#include <cstdio>

#include "machine/sound_card.h"

namespace {
std::optional<uint32_t> decimal(std::string_view text, size_t mostDigits, uint32_t high) {
  // The digit limit keeps the sum within 64 bits: ten digits, the most asked for here, reach
  // 9,999,999,999, which is then compared with high before it is narrowed.
  if (text.empty() || text.size() > mostDigits) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > high) return std::nullopt;
  return static_cast<uint32_t>(value);
}
}  // namespace

std::optional<ClockReading> clockNamed(std::string_view word) {
  ClockReading clock;
  std::string_view fraction;
  if (size_t dot = word.find('.'); dot != std::string_view::npos) {
    fraction = word.substr(dot + 1);
    word = word.substr(0, dot);
    // Hundredths as DOS gives them: "5" is five tenths, as it reads.
    if (fraction.empty() || fraction.size() > 2) return std::nullopt;
  }
  uint32_t parts[3] = {0, 0, 0};
  const uint32_t limits[3] = {23, 59, 59};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    // The last field runs to the end of the word, so a colon too many lands in it and is refused
    // as no digit or as too long.
    size_t end = i < 2 ? word.find(':', start) : word.size();
    if (end == std::string_view::npos) return std::nullopt;
    auto value = decimal(word.substr(start, end - start), 2, limits[i]);
    if (!value) return std::nullopt;
    parts[i] = *value;
    start = end + 1;
  }
  // "1:02:03" gives 3600 + 120 + 3 = 3723.
  clock.seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
  if (!fraction.empty()) {
    auto value = decimal(fraction, 2, 99);
    if (!value) return std::nullopt;
    // ".5" gives 50 hundredths, ".05" gives 5.
    clock.hundredths = static_cast<uint8_t>(fraction.size() == 1 ? *value * 10 : *value);
  }
  return clock;
}

std::string clockWord(const ClockReading& clock) {
  char text[16];
  // The remainders keep each field to two digits; 86400 seconds come out as 00:00:00.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", clock.seconds / 3600 % 24,
                clock.seconds / 60 % 60, clock.seconds % 60, clock.hundredths % 100u);
  return text;
}

std::optional<uint32_t> hexNamed(std::string_view word, size_t mostDigits) {
  // A bare "0x" keeps its prefix and is then refused at the x.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    word.remove_prefix(2);
  if (word.empty() || word.size() > mostDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : word) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

std::optional<uint16_t> soundPortNamed(std::string_view word) {
  // "220h", as a card's manual wrote it.
  if (!word.empty() && (word.back() == 'h' || word.back() == 'H')) word.remove_suffix(1);
  auto value = hexNamed(word, 4);
  // Four digits at most, so the cast to 16 bits loses nothing.
  if (!value || !SoundCard::fitsAt(static_cast<uint16_t>(*value))) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

std::string soundPortWord(uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(port));
  return text;
}

std::optional<uint32_t> freeMemoryNamed(std::string_view word) {
  return decimal(word, 10, ConventionalMemoryBytes);
}
