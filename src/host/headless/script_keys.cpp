#include "host/headless/script_keys.h"

#include <cctype>
#include <string>

namespace {
// Make codes of the letter keys, a to z, in the PC keyboard's scan code set 1.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

constexpr NamedKey NamedKeys[] = {
    {"esc", {0x1B, 0x01}},  {"enter", {0x0D, 0x1C}}, {"space", {0x20, 0x39}}, {"up", {0x00, 0x48}},
    {"down", {0x00, 0x50}}, {"left", {0x00, 0x4B}},  {"right", {0x00, 0x4D}}, {"f1", {0x00, 0x3B}},
    {"f2", {0x00, 0x3C}},   {"f3", {0x00, 0x3D}},    {"f4", {0x00, 0x3E}},    {"f5", {0x00, 0x3F}},
    {"f6", {0x00, 0x40}},   {"f7", {0x00, 0x41}},    {"f8", {0x00, 0x42}},    {"f9", {0x00, 0x43}},
    {"f10", {0x00, 0x44}},
};
}  // namespace

std::optional<KeyCode> keyNamed(std::string_view name) {
  if (name.size() == 1) {
    auto c = static_cast<unsigned char>(name[0]);
    if (c >= 'a' && c <= 'z') return KeyCode{c, LetterScan[c - 'a']};
    if (c >= 'A' && c <= 'Z') return KeyCode{c, LetterScan[c - 'A']};
    // The digit row: 1 to 9 are make codes 02h to 0Ah, 0 comes last at 0Bh.
    if (c >= '1' && c <= '9') return KeyCode{c, static_cast<uint8_t>(c - '1' + 0x02)};
    if (c == '0') return KeyCode{c, 0x0B};
    return std::nullopt;
  }
  if (name.size() > 5) return std::nullopt;
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& key : NamedKeys)
    if (key.name == lower) return key.code;
  return std::nullopt;
}
