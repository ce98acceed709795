// The page's keys, by the browser's names for their places and what they type, as the BIOS
// hands them to the program.
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

namespace {
struct Case {
  const char* code;
  const char* typed;
  unsigned modifiers;
  std::optional<BiosKey> bios;
};

TEST(WebKeys, ThePlaceGivesTheScanCodeAndTheLayoutTheCharacter) {
  const Case cases[] = {
      {"KeyA", "a", 0, BiosKey{'a', 0x1E}},
      {"KeyA", "A", ModShift, BiosKey{'A', 0x1E}},
      // A French keyboard: the key in the place of Q types a.
      {"KeyQ", "a", 0, BiosKey{'a', 0x10}},
      {"Digit1", "!", ModShift, BiosKey{'!', 0x02}},
      {"Space", " ", 0, BiosKey{' ', 0x39}},
      {"Escape", "Escape", 0, BiosKey{27, 0x01}},
      {"Enter", "Enter", 0, BiosKey{13, 0x1C}},
      {"NumpadEnter", "Enter", 0, BiosKey{13, 0x1C}},
      {"Backspace", "Backspace", 0, BiosKey{8, 0x0E}},
      {"Tab", "Tab", 0, BiosKey{9, 0x0F}},
      {"F1", "F1", 0, BiosKey{0, 0x3B}},
      {"F10", "F10", 0, BiosKey{0, 0x44}},
      {"ArrowUp", "ArrowUp", 0, BiosKey{0, 0x48}},
      {"Delete", "Delete", 0, BiosKey{0, 0x53}},
      {"Numpad7", "7", 0, BiosKey{'7', 0x47}},
      // Without Num Lock the browser names what the keypad key does.
      {"Numpad7", "Home", 0, BiosKey{0, 0x47}},
      {"Numpad5", "Clear", 0, std::nullopt},
      {"KeyC", "c", ModCtrl, BiosKey{3, 0x2E}},
      {"KeyX", "x", ModAlt, BiosKey{0, 0x2D}},
      {"Digit4", "4", ModAlt, BiosKey{0, 0x05}},
      {"Comma", ",", ModCtrl, std::nullopt},
      // Characters outside ASCII, and keys the PC did not have.
      {"Digit2", "\xC3\xA9", 0, std::nullopt},
      {"F11", "F11", 0, std::nullopt},
      {"MetaLeft", "Meta", ModMeta, std::nullopt},
      {"", "", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(biosKeyFor(c.code, c.typed, c.modifiers), c.bios)
        << c.code << " typing '" << c.typed << "'";
  }
}
}  // namespace
