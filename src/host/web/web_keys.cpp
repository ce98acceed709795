#include "host/web/web_keys.h"

namespace {
struct ScanEntry {
  std::string_view code;
  uint8_t scan;
  bool extended = false;  // no character: the BIOS gives 0 and then the scan code
};

// Set 1 codes of the 83-key PC keyboard and the keys the enhanced keyboard added beside it,
// by the names the browser gives the keys' places.
constexpr ScanEntry ScanTable[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"NumpadMultiply", 0x37},
    {"Space", 0x39},
    {"F1", 0x3B, true},
    {"F2", 0x3C, true},
    {"F3", 0x3D, true},
    {"F4", 0x3E, true},
    {"F5", 0x3F, true},
    {"F6", 0x40, true},
    {"F7", 0x41, true},
    {"F8", 0x42, true},
    {"F9", 0x43, true},
    {"F10", 0x44, true},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    // The enhanced keyboard's own keys report the codes of their keypad twins.
    {"NumpadEnter", 0x1C},
    {"NumpadDivide", 0x35},
    {"Home", 0x47, true},
    {"ArrowUp", 0x48, true},
    {"PageUp", 0x49, true},
    {"ArrowLeft", 0x4B, true},
    {"ArrowRight", 0x4D, true},
    {"End", 0x4F, true},
    {"ArrowDown", 0x50, true},
    {"PageDown", 0x51, true},
    {"Insert", 0x52, true},
    {"Delete", 0x53, true},
};

const ScanEntry* entryFor(std::string_view code) {
  for (const ScanEntry& entry : ScanTable)
    if (entry.code == code) return &entry;
  return nullptr;
}
}  // namespace

std::optional<WebKey> biosKeyFor(std::string_view code, std::string_view typed,
                                 unsigned modifiers) {
  const ScanEntry* entry = entryFor(code);
  if (entry == nullptr) return std::nullopt;
  uint8_t scan = entry->scan;
  if (entry->extended) return WebKey{0, scan};
  if (code == "Escape") return WebKey{27, scan};
  if (code == "Enter" || code == "NumpadEnter") return WebKey{13, scan};
  if (code == "Backspace") return WebKey{8, scan};
  if (code == "Tab") return WebKey{9, scan};
  // The keypad without Num Lock is the cursor block again (its 5 alone gives nothing).
  if (code.starts_with("Numpad") && typed.size() > 1) {
    if (code == "Numpad5") return std::nullopt;
    return WebKey{0, scan};
  }
  // With Ctrl or Alt held a key types no text. Ctrl and a letter is the control code, Alt and
  // a letter or digit is 0 and the scan code.
  bool letter = code.starts_with("Key");
  bool digit = code.starts_with("Digit");
  if ((modifiers & ModAlt) != 0) {
    if (letter || digit) return WebKey{0, scan};
    return std::nullopt;
  }
  if ((modifiers & ModCtrl) != 0) {
    if (letter) return WebKey{static_cast<uint8_t>(code[3] - 'A' + 1), scan};
    return std::nullopt;
  }
  // What the key types, in the player's layout; one ASCII character or nothing.
  if (typed.size() != 1) return std::nullopt;
  auto c = static_cast<unsigned char>(typed[0]);
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  return WebKey{c, scan};
}
