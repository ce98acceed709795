/*
 * Turns SDL's key events into the pairs of ASCII and scan code a DOS program reads. A table leads
 * from a key's position to a PC key's name, and pcKeyNamed gives that key's codes. A press goes to
 * biosKeyForPress first; when the key types text that yields nothing, and the character comes
 * afterwards as text, for biosKeyForText to join with the scan code pcScanCode gave at the press.
 */
#include "host/desktop/bios_keys.h"

#include <string_view>

namespace {
struct KeyPlace {
  // The position, whatever the layout prints there: on a French keyboard the key that types "a" is
  // SDL_SCANCODE_Q, so its text "a" goes out with the scan code of q.
  SDL_Scancode key;
  // Has to be spelled as pcKeyNamed knows it. Two positions may share a name, as the two backslash
  // keys do.
  std::string_view pcKey;
};

// The PC key in the place of each key of today's keyboard.
constexpr KeyPlace KeyPlaces[] = {
    {SDL_SCANCODE_ESCAPE, "esc"},
    {SDL_SCANCODE_1, "1"},
    {SDL_SCANCODE_2, "2"},
    {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"},
    {SDL_SCANCODE_6, "6"},
    {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "minus"},
    {SDL_SCANCODE_EQUALS, "equals"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_Q, "q"},
    {SDL_SCANCODE_W, "w"},
    {SDL_SCANCODE_E, "e"},
    {SDL_SCANCODE_R, "r"},
    {SDL_SCANCODE_T, "t"},
    {SDL_SCANCODE_Y, "y"},
    {SDL_SCANCODE_U, "u"},
    {SDL_SCANCODE_I, "i"},
    {SDL_SCANCODE_O, "o"},
    {SDL_SCANCODE_P, "p"},
    {SDL_SCANCODE_LEFTBRACKET, "leftbracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rightbracket"},
    {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_A, "a"},
    {SDL_SCANCODE_S, "s"},
    {SDL_SCANCODE_D, "d"},
    {SDL_SCANCODE_F, "f"},
    {SDL_SCANCODE_G, "g"},
    {SDL_SCANCODE_H, "h"},
    {SDL_SCANCODE_J, "j"},
    {SDL_SCANCODE_K, "k"},
    {SDL_SCANCODE_L, "l"},
    {SDL_SCANCODE_SEMICOLON, "semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "apostrophe"},
    {SDL_SCANCODE_GRAVE, "grave"},
    {SDL_SCANCODE_BACKSLASH, "backslash"},
    {SDL_SCANCODE_NONUSHASH, "backslash"},
    {SDL_SCANCODE_Z, "z"},
    {SDL_SCANCODE_X, "x"},
    {SDL_SCANCODE_C, "c"},
    {SDL_SCANCODE_V, "v"},
    {SDL_SCANCODE_B, "b"},
    {SDL_SCANCODE_N, "n"},
    {SDL_SCANCODE_M, "m"},
    {SDL_SCANCODE_COMMA, "comma"},
    {SDL_SCANCODE_PERIOD, "period"},
    {SDL_SCANCODE_SLASH, "slash"},
    {SDL_SCANCODE_KP_MULTIPLY, "kpmultiply"},
    {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_F1, "f1"},
    {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"},
    {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"},
    {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"},
    {SDL_SCANCODE_F10, "f10"},
    {SDL_SCANCODE_KP_7, "kp7"},
    {SDL_SCANCODE_KP_8, "kp8"},
    {SDL_SCANCODE_KP_9, "kp9"},
    {SDL_SCANCODE_KP_MINUS, "kpminus"},
    {SDL_SCANCODE_KP_4, "kp4"},
    {SDL_SCANCODE_KP_5, "kp5"},
    {SDL_SCANCODE_KP_6, "kp6"},
    {SDL_SCANCODE_KP_PLUS, "kpplus"},
    {SDL_SCANCODE_KP_1, "kp1"},
    {SDL_SCANCODE_KP_2, "kp2"},
    {SDL_SCANCODE_KP_3, "kp3"},
    {SDL_SCANCODE_KP_0, "kp0"},
    {SDL_SCANCODE_KP_PERIOD, "kpperiod"},
    {SDL_SCANCODE_NONUSBACKSLASH, "oem102"},
    {SDL_SCANCODE_KP_ENTER, "kpenter"},
    {SDL_SCANCODE_KP_DIVIDE, "kpdivide"},
    {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_PAGEUP, "pageup"},
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_END, "end"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_PAGEDOWN, "pagedown"},
    {SDL_SCANCODE_INSERT, "insert"},
    {SDL_SCANCODE_DELETE, "delete"},
};

}  // namespace

// The first matching entry wins, so a second entry for the same position would never be reached.
std::optional<PcKey> pcKeyAt(SDL_Scancode key) {
  for (const KeyPlace& place : KeyPlaces) {
    if (place.key == key) return pcKeyNamed(place.pcKey);
  }
  return std::nullopt;
}

uint8_t pcScanCode(SDL_Scancode key) {
  std::optional<PcKey> pc = pcKeyAt(key);
  return pc ? pc->scan : 0;
}

std::optional<BiosKey> biosKeyForPress(const SDL_Keysym& key) {
  std::optional<PcKey> pc = pcKeyAt(key.scancode);
  if (!pc) return std::nullopt;
  uint8_t scan = pc->scan;
  // Keys with no character, and the keys whose character is a control code (Esc, Enter,
  // Backspace, Tab), give their codes as they go down.
  if (pc->ascii < 0x20) return biosKeyOf(*pc);
  // The keypad without Num Lock is the cursor block again (its 5 alone gives nothing).
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_PERIOD &&
      key.scancode != SDL_SCANCODE_KP_5 && (key.mod & KMOD_NUM) == 0) {
    // The range test relies on SDL numbering keypad 1 to 9, 0 and the period in one run; keypad
    // plus, minus, multiply, divide and Enter lie outside it.
    return BiosKey{0, scan};
  }
  // With Ctrl or Alt held a key types no text. Ctrl and a letter is the control code, Alt and
  // a letter or digit is 0 and the scan code.
  bool letter = key.sym >= SDLK_a && key.sym <= SDLK_z;
  bool digit = key.sym >= SDLK_0 && key.sym <= SDLK_9;
  // Tested before Ctrl, so with both held Alt wins: Ctrl+Alt+A gives 0 and the scan code, not 1.
  if ((key.mod & KMOD_ALT) != 0 && (letter || digit)) return BiosKey{0, scan};
  if ((key.mod & KMOD_CTRL) != 0 && letter) {
    // Counts from 1 at the letter a: Ctrl+C is 'c' - 'a' + 1 = 3, and Ctrl+Z is 26.
    return BiosKey{static_cast<uint8_t>(key.sym - SDLK_a + 1), scan};
  }
  // Plain keys wait for their text event. Ctrl with a digit ends here too and gives no key at all,
  // since takeEvent drops text while Ctrl is held.
  return std::nullopt;
}

std::optional<BiosKey> biosKeyForText(const char* text, uint8_t scan) {
  auto c = static_cast<unsigned char>(text[0]);
  // An empty string fails on its first byte, before text[1] is read. A letter such as é starts
  // with a byte above 7Eh in UTF-8 and is refused, as is text of two characters.
  if (c < 0x20 || c > 0x7E || text[1] != 0) return std::nullopt;
  return BiosKey{c, scan};
}
