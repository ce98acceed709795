#include "host/web/web_keys.h"

namespace {
struct KeyPlace {
  std::string_view code;  // the browser's name for the place
  std::string_view pcKey;
};

constexpr KeyPlace KeyPlaces[] = {
    {"Escape", "esc"},
    {"Digit1", "1"},
    {"Digit2", "2"},
    {"Digit3", "3"},
    {"Digit4", "4"},
    {"Digit5", "5"},
    {"Digit6", "6"},
    {"Digit7", "7"},
    {"Digit8", "8"},
    {"Digit9", "9"},
    {"Digit0", "0"},
    {"Minus", "minus"},
    {"Equal", "equals"},
    {"Backspace", "backspace"},
    {"Tab", "tab"},
    {"KeyQ", "q"},
    {"KeyW", "w"},
    {"KeyE", "e"},
    {"KeyR", "r"},
    {"KeyT", "t"},
    {"KeyY", "y"},
    {"KeyU", "u"},
    {"KeyI", "i"},
    {"KeyO", "o"},
    {"KeyP", "p"},
    {"BracketLeft", "leftbracket"},
    {"BracketRight", "rightbracket"},
    {"Enter", "enter"},
    {"KeyA", "a"},
    {"KeyS", "s"},
    {"KeyD", "d"},
    {"KeyF", "f"},
    {"KeyG", "g"},
    {"KeyH", "h"},
    {"KeyJ", "j"},
    {"KeyK", "k"},
    {"KeyL", "l"},
    {"Semicolon", "semicolon"},
    {"Quote", "apostrophe"},
    {"Backquote", "grave"},
    {"Backslash", "backslash"},
    {"KeyZ", "z"},
    {"KeyX", "x"},
    {"KeyC", "c"},
    {"KeyV", "v"},
    {"KeyB", "b"},
    {"KeyN", "n"},
    {"KeyM", "m"},
    {"Comma", "comma"},
    {"Period", "period"},
    {"Slash", "slash"},
    {"NumpadMultiply", "kpmultiply"},
    {"Space", "space"},
    {"F1", "f1"},
    {"F2", "f2"},
    {"F3", "f3"},
    {"F4", "f4"},
    {"F5", "f5"},
    {"F6", "f6"},
    {"F7", "f7"},
    {"F8", "f8"},
    {"F9", "f9"},
    {"F10", "f10"},
    {"Numpad7", "kp7"},
    {"Numpad8", "kp8"},
    {"Numpad9", "kp9"},
    {"NumpadSubtract", "kpminus"},
    {"Numpad4", "kp4"},
    {"Numpad5", "kp5"},
    {"Numpad6", "kp6"},
    {"NumpadAdd", "kpplus"},
    {"Numpad1", "kp1"},
    {"Numpad2", "kp2"},
    {"Numpad3", "kp3"},
    {"Numpad0", "kp0"},
    {"NumpadDecimal", "kpperiod"},
    {"IntlBackslash", "oem102"},
    {"NumpadEnter", "kpenter"},
    {"NumpadDivide", "kpdivide"},
    {"Home", "home"},
    {"ArrowUp", "up"},
    {"PageUp", "pageup"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"End", "end"},
    {"ArrowDown", "down"},
    {"PageDown", "pagedown"},
    {"Insert", "insert"},
    {"Delete", "delete"},
};

bool isKeypadCursorKey(std::string_view code) {
  return code == "Numpad0" || code == "Numpad1" || code == "Numpad2" || code == "Numpad3" ||
         code == "Numpad4" || code == "Numpad5" || code == "Numpad6" || code == "Numpad7" ||
         code == "Numpad8" || code == "Numpad9" || code == "NumpadDecimal";
}
}  // namespace

std::optional<PcKey> pcKeyAt(std::string_view code) {
  for (const KeyPlace& place : KeyPlaces)
    if (place.code == code) return pcKeyNamed(place.pcKey);
  return std::nullopt;
}

std::optional<BiosKey> biosKeyFor(std::string_view code, std::string_view typed,
                                  unsigned modifiers) {
  std::optional<PcKey> pc = pcKeyAt(code);
  if (!pc) return std::nullopt;
  // Keys with no character, and the keys whose character is a control code (Esc, Enter,
  // Backspace, Tab), give their codes as they go down.
  if (pc->ascii < 0x20) return biosKeyOf(*pc);
  // The keypad without Num Lock is the cursor block again (its 5 alone gives nothing); the
  // browser then names what the key does ("Home", "ArrowUp", "Clear") instead of a digit.
  if (isKeypadCursorKey(code) && typed.size() > 1) {
    if (code == "Numpad5") return std::nullopt;
    return BiosKey{0, pc->scan};
  }
  // With Ctrl or Alt held a key types no text. Ctrl and a letter is the control code, Alt and
  // a letter or digit is 0 and the scan code.
  bool letter = pc->ascii >= 'a' && pc->ascii <= 'z';
  bool digit = pc->ascii >= '0' && pc->ascii <= '9' && !code.starts_with("Numpad");
  if ((modifiers & ModAlt) != 0) {
    if (letter || digit) return BiosKey{0, pc->scan};
    return std::nullopt;
  }
  if ((modifiers & ModCtrl) != 0) {
    if (letter) return BiosKey{static_cast<uint8_t>(pc->ascii - 'a' + 1), pc->scan};
    return std::nullopt;
  }
  // What the key types in the player's layout: one ASCII character, or nothing.
  if (typed.size() != 1) return std::nullopt;
  auto c = static_cast<unsigned char>(typed[0]);
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  return BiosKey{c, pc->scan};
}
