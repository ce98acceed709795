// The window's keys with Ctrl and Alt, and the keypad without Num Lock, for every key they
// concern, as the PC's BIOS gave them.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include "host/desktop/bios_keys.h"
#include "support/key_press.h"

namespace {

TEST(BiosKeysWithModifiers, AltWithALetterOrDigitIsTheScanCodeAloneCtrlWithALetterItsCode) {
  for (int i = 0; i < 26; ++i) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
    const SDL_Keycode sym = SDLK_a + i;
    const uint8_t scan = pcScanCode(scancode);
    ASSERT_NE(scan, 0) << SDL_GetScancodeName(scancode);
    EXPECT_EQ(biosKeyForPress(press(scancode, sym, KMOD_LALT)), (BiosKey{0, scan}))
        << SDL_GetScancodeName(scancode);
    EXPECT_EQ(biosKeyForPress(press(scancode, sym, KMOD_RCTRL)),
              (BiosKey{static_cast<uint8_t>(i + 1), scan}))
        << SDL_GetScancodeName(scancode);
  }
  // The digits' row: 1 to 9, then 0.
  for (int i = 0; i < 10; ++i) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i);
    const SDL_Keycode sym = i == 9 ? SDLK_0 : SDLK_1 + i;
    const auto scan = static_cast<uint8_t>(0x02 + i);
    EXPECT_EQ(biosKeyForPress(press(scancode, sym, KMOD_LALT)), (BiosKey{0, scan}))
        << SDL_GetScancodeName(scancode);
    EXPECT_FALSE(biosKeyForPress(press(scancode, sym, KMOD_LCTRL)))
        << SDL_GetScancodeName(scancode);
  }
}

TEST(BiosKeysWithModifiers, TheKeypadWithoutNumLockIsTheCursorBlock) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint8_t scan;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_1, SDLK_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, SDLK_KP_2, 0x50},
      {SDL_SCANCODE_KP_3, SDLK_KP_3, 0x51}, {SDL_SCANCODE_KP_4, SDLK_KP_4, 0x4B},
      {SDL_SCANCODE_KP_6, SDLK_KP_6, 0x4D}, {SDL_SCANCODE_KP_7, SDLK_KP_7, 0x47},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0x48}, {SDL_SCANCODE_KP_9, SDLK_KP_9, 0x49},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x53},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(biosKeyForPress(press(c.scancode, c.sym, KMOD_NONE)), (BiosKey{0, c.scan}))
        << SDL_GetScancodeName(c.scancode);
    // With Num Lock on they type their digits, as text.
    EXPECT_FALSE(biosKeyForPress(press(c.scancode, c.sym, KMOD_NUM)))
        << SDL_GetScancodeName(c.scancode);
  }
  // The keypad's 5 without Num Lock gives nothing.
  EXPECT_FALSE(biosKeyForPress(press(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE)));
}

}  // namespace
#endif
