/*
 * Checks how an SDL key press becomes the ASCII and scan code pair that a BIOS keyboard call hands
 * to a program. Keys that produce no text get their pair straight from biosKeyForPress. Keys that
 * type get an empty result there, and biosKeyForText builds their pair from the typed text and a
 * scan code of the kind pcScanCode returns.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include "host/desktop/bios_keys.h"
#include "support/key_press.h"

namespace {

// The codes of INT 16h function 00h on a PC/AT keyboard.
TEST(BiosKeys, KeysWithoutTextGiveTheirBiosCodes) {
  struct Case {
    SDL_Keysym key;
    uint8_t ascii, scan;
  };
  // With Alt the ascii value is 0, so the scan code alone tells the key. With Ctrl a letter gives
  // its place in the alphabet, 3 for C, and keeps its own scan code.
  const Case cases[] = {
      {press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 27, 0x01},
      {press(SDL_SCANCODE_RETURN, SDLK_RETURN), 13, 0x1C},
      {press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 13, 0x1C},
      {press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), 8, 0x0E},
      {press(SDL_SCANCODE_TAB, SDLK_TAB), 9, 0x0F},
      {press(SDL_SCANCODE_F1, SDLK_F1), 0, 0x3B},
      {press(SDL_SCANCODE_F10, SDLK_F10), 0, 0x44},
      {press(SDL_SCANCODE_UP, SDLK_UP), 0, 0x48},
      {press(SDL_SCANCODE_DOWN, SDLK_DOWN), 0, 0x50},
      {press(SDL_SCANCODE_LEFT, SDLK_LEFT), 0, 0x4B},
      {press(SDL_SCANCODE_RIGHT, SDLK_RIGHT), 0, 0x4D},
      {press(SDL_SCANCODE_HOME, SDLK_HOME), 0, 0x47},
      {press(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), 0, 0x51},
      {press(SDL_SCANCODE_DELETE, SDLK_DELETE), 0, 0x53},
      {press(SDL_SCANCODE_KP_8, SDLK_KP_8), 0, 0x48},  // Num Lock off: the arrow
      {press(SDL_SCANCODE_E, SDLK_e, KMOD_LALT), 0, 0x12},
      {press(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), 3, 0x2E},
  };
  for (const Case& c : cases) {
    auto bios = biosKeyForPress(c.key);
    // A fatal check, because the next lines dereference the result.
    ASSERT_TRUE(bios) << SDL_GetScancodeName(c.key.scancode);
    EXPECT_EQ(bios->ascii, c.ascii) << SDL_GetScancodeName(c.key.scancode);
    EXPECT_EQ(bios->scan, c.scan) << SDL_GetScancodeName(c.key.scancode);
  }
}

TEST(BiosKeys, KeysThatTypeComeAsTheirTextWithTheirScanCode) {
  EXPECT_FALSE(biosKeyForPress(press(SDL_SCANCODE_E, SDLK_e)));
  // The same keypad key gave the up arrow's code above; with KMOD_NUM it types a digit and is left
  // to the text path.
  EXPECT_FALSE(biosKeyForPress(press(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM)));
  EXPECT_FALSE(biosKeyForPress(press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)));
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_E), 0x12);
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_N), 0x31);
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_SPACE), 0x39);
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_1), 0x02);

  auto upper = biosKeyForText("N", 0x31);
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->ascii, 'N');
  EXPECT_EQ(upper->scan, 0x31);
  EXPECT_FALSE(biosKeyForText("\xC3\xA9", 0x12));  // é is not in ASCII
  EXPECT_FALSE(biosKeyForText("ab", 0x1E));
}

}  // namespace
#endif
