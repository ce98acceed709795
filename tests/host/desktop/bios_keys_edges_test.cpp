// The edges of the window's keys as the BIOS hands them over: the printable range of typed
// text at both ends, the space bar (a key that types), Alt with a key that is neither a letter
// nor a digit, and a key the PC did not have.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/desktop/bios_keys.h"
#include "support/key_press.h"

namespace {

TEST(BiosKeyEdges, TypedTextIsTheGamesFromSpaceToTildeOnly) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {" ", true},      // the lowest printable character
      {"~", true},      // the highest
      {"\x1F", false},  // a control code just below
      {"\x7F", false},  // DEL, just above
      {"\x01", false},  // a control code far below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("character " + std::to_string(static_cast<unsigned char>(c.text[0])));
    std::optional<BiosKey> bios = biosKeyForText(c.text, 0x39);
    ASSERT_EQ(bios.has_value(), c.taken);
    if (c.taken) {
      EXPECT_EQ(bios, (BiosKey{static_cast<uint8_t>(c.text[0]), 0x39}));
    }
  }
}

TEST(BiosKeyEdges, KeysThatTypeGiveNothingAsTheyGoDown) {
  // Their text comes after the press; a code at the press as well would type them twice.
  struct Case {
    const char* what;
    SDL_Keysym key;
  };
  const Case cases[] = {
      {"Space", press(SDL_SCANCODE_SPACE, SDLK_SPACE)},
      // Alt gives the scan code alone for letters and digits only.
      {"Alt+Space", press(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT)},
      {"Alt+Minus", press(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LALT)},
      {"Alt+Slash", press(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LALT)},
      {"Alt+[", press(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LALT)},
      {"Ctrl+Minus", press(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(biosKeyForPress(c.key)) << c.what;
  }
}

TEST(BiosKeyEdges, AKeyThePcDidNotHaveHasNoScanCode) {
  for (SDL_Scancode key : {SDL_SCANCODE_F13, SDL_SCANCODE_APPLICATION, SDL_SCANCODE_UNKNOWN}) {
    EXPECT_EQ(pcScanCode(key), 0) << SDL_GetScancodeName(key);
    EXPECT_FALSE(pcKeyAt(key)) << SDL_GetScancodeName(key);
  }
}

}  // namespace
#endif
