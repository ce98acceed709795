/*
 * Looks up keys in one fixed table and converts between names and the code pairs a BIOS keyboard
 * read gives. pcKeyNamed finds the table entry, biosKeyOf picks its plain or shifted character,
 * and biosKeyNamed joins the two for names in scripts; keyNameFor searches the same table
 * backwards. The order of the table matters to that search, because the first match wins.
 */
#include "host/common/pc_keys.h"

#include <cctype>
#include <string>

namespace {
// Set 1 make codes of the 83-key PC keyboard and the keys the enhanced keyboard added beside it.
constexpr PcKey Keys[] = {
    {"esc", 0x01, 0x1B, 0x1B},
    {"1", 0x02, '1', '!'},
    {"2", 0x03, '2', '@'},
    {"3", 0x04, '3', '#'},
    {"4", 0x05, '4', '$'},
    {"5", 0x06, '5', '%'},
    {"6", 0x07, '6', '^'},
    {"7", 0x08, '7', '&'},
    {"8", 0x09, '8', '*'},
    {"9", 0x0A, '9', '('},
    {"0", 0x0B, '0', ')'},
    {"minus", 0x0C, '-', '_'},
    {"equals", 0x0D, '=', '+'},
    {"backspace", 0x0E, 0x08, 0x08},
    {"tab", 0x0F, 0x09, 0x00},  // Shift and Tab gives 0 and the scan code
    {"q", 0x10, 'q', 'Q'},
    {"w", 0x11, 'w', 'W'},
    {"e", 0x12, 'e', 'E'},
    {"r", 0x13, 'r', 'R'},
    {"t", 0x14, 't', 'T'},
    {"y", 0x15, 'y', 'Y'},
    {"u", 0x16, 'u', 'U'},
    {"i", 0x17, 'i', 'I'},
    {"o", 0x18, 'o', 'O'},
    {"p", 0x19, 'p', 'P'},
    {"leftbracket", 0x1A, '[', '{'},
    {"rightbracket", 0x1B, ']', '}'},
    {"enter", 0x1C, 0x0D, 0x0D},
    {"a", 0x1E, 'a', 'A'},
    {"s", 0x1F, 's', 'S'},
    {"d", 0x20, 'd', 'D'},
    {"f", 0x21, 'f', 'F'},
    {"g", 0x22, 'g', 'G'},
    {"h", 0x23, 'h', 'H'},
    {"j", 0x24, 'j', 'J'},
    {"k", 0x25, 'k', 'K'},
    {"l", 0x26, 'l', 'L'},
    {"semicolon", 0x27, ';', ':'},
    {"apostrophe", 0x28, '\'', '"'},
    {"grave", 0x29, '`', '~'},
    {"backslash", 0x2B, '\\', '|'},
    {"z", 0x2C, 'z', 'Z'},
    {"x", 0x2D, 'x', 'X'},
    {"c", 0x2E, 'c', 'C'},
    {"v", 0x2F, 'v', 'V'},
    {"b", 0x30, 'b', 'B'},
    {"n", 0x31, 'n', 'N'},
    {"m", 0x32, 'm', 'M'},
    {"comma", 0x33, ',', '<'},
    {"period", 0x34, '.', '>'},
    {"slash", 0x35, '/', '?'},
    {"kpmultiply", 0x37, '*', '*'},
    {"space", 0x39, ' ', ' '},
    {"f1", 0x3B},
    {"f2", 0x3C},
    {"f3", 0x3D},
    {"f4", 0x3E},
    {"f5", 0x3F},
    {"f6", 0x40},
    {"f7", 0x41},
    {"f8", 0x42},
    {"f9", 0x43},
    {"f10", 0x44},
    {"kp7", 0x47, '7', 0},
    {"kp8", 0x48, '8', 0},
    {"kp9", 0x49, '9', 0},
    {"kpminus", 0x4A, '-', '-'},
    {"kp4", 0x4B, '4', 0},
    {"kp5", 0x4C, '5', 0},
    {"kp6", 0x4D, '6', 0},
    {"kpplus", 0x4E, '+', '+'},
    {"kp1", 0x4F, '1', 0},
    {"kp2", 0x50, '2', 0},
    {"kp3", 0x51, '3', 0},
    {"kp0", 0x52, '0', 0},
    {"kpperiod", 0x53, '.', 0},
    {"oem102", 0x56, '\\', '|'},  // the extra key left of Z on keyboards outside the US
    // The enhanced keyboard's own keys report the codes of their keypad twins.
    {"kpenter", 0x1C, 0x0D, 0x0D},
    {"kpdivide", 0x35, '/', '/'},
    {"home", 0x47},
    {"up", 0x48},
    {"pageup", 0x49},
    {"left", 0x4B},
    {"right", 0x4D},
    {"end", 0x4F},
    {"down", 0x50},
    {"pagedown", 0x51},
    {"insert", 0x52},
    {"delete", 0x53},
};
// The length of "rightbracket". A longer name added to the table needs a larger value here, or
// pcKeyNamed refuses it before searching.
constexpr size_t LongestName = 12;
}  // namespace

std::optional<PcKey> pcKeyNamed(std::string_view name) {
  if (name.empty() || name.size() > LongestName) return std::nullopt;
  std::string lower;
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF.
  for (char c : name)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const PcKey& key : Keys)
    if (key.name == lower) return key;
  return std::nullopt;
}

BiosKey biosKeyOf(const PcKey& key, bool shift) {
  // BiosKey holds the character first and PcKey the scan code first, so the order changes here.
  // The "a" key with Shift gives 'A' and 0x1E.
  return BiosKey{shift ? key.shifted : key.ascii, key.scan};
}

std::optional<BiosKey> biosKeyNamed(std::string_view name) {
  if (name.size() == 1) {
    auto c = static_cast<unsigned char>(name[0]);
    // Punctuation has to be given by name, such as "minus", so a lone "-" gives nothing.
    if (!std::isalnum(c)) return std::nullopt;
    std::optional<PcKey> key = pcKeyNamed(name);
    if (!key) return std::nullopt;
    // The lookup ignores case, so the case of the letter is turned into Shift here: "A" finds the
    // entry "a" and gives 'A' with 0x1E. Digits are never upper case and stay unshifted.
    return biosKeyOf(*key, std::isupper(c) != 0);
  }
  std::optional<PcKey> key = pcKeyNamed(name);
  if (!key) return std::nullopt;
  // Case means nothing in longer names: "Enter" and "enter" both give the key alone.
  return biosKeyOf(*key);
}

std::optional<std::string> keyNameFor(const BiosKey& wanted) {
  for (const PcKey& key : Keys) {
    // Keys that share both codes come back under the earlier name: 0x0D with 0x1C is "enter", not
    // "kpenter", and '/' with 0x35 is "slash", not "kpdivide".
    if (biosKeyOf(key) == wanted) return std::string(key.name);
    bool letter = key.name.size() == 1 && std::isalpha(static_cast<unsigned char>(key.name[0]));
    // Only letters are tried with Shift, because only their names can show it by upper case. '!'
    // with 0x02 gives nothing, since "1" would read back as the digit.
    if (letter && biosKeyOf(key, true) == wanted)
      return std::string(1,
                         static_cast<char>(std::toupper(static_cast<unsigned char>(key.name[0]))));
  }
  return std::nullopt;
}
