// Every key place the page knows, by the browser's name for it, as the PC key in that place:
// the scan code from the place, whatever the player's layout; and the keypad and the Ctrl and
// Alt keys as the PC's BIOS gave them.
#include <gtest/gtest.h>

#include <string>

#include "host/web/web_keys.h"

namespace {

struct Place {
  const char* code;
  uint8_t scan;
};
constexpr Place EveryPlace[] = {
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
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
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
    {"NumpadEnter", 0x1C},
    {"NumpadDivide", 0x35},
    {"Home", 0x47},
    {"ArrowUp", 0x48},
    {"PageUp", 0x49},
    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D},
    {"End", 0x4F},
    {"ArrowDown", 0x50},
    {"PageDown", 0x51},
    {"Insert", 0x52},
    {"Delete", 0x53},
};

TEST(WebKeyPlaces, EveryPlaceIsThePcKeyThere) {
  for (const Place& place : EveryPlace) {
    std::optional<PcKey> key = pcKeyAt(place.code);
    ASSERT_TRUE(key) << place.code;
    EXPECT_EQ(key->scan, place.scan) << place.code;
    // Whatever the layout types there, it comes with the place's scan code: a German Z in the
    // place of Y, a French A in the place of Q.
    std::optional<BiosKey> typed = biosKeyFor(place.code, "z", 0);
    if (typed) {
      EXPECT_EQ(typed->scan, place.scan) << place.code;
    }
  }
  for (const char* none : {"F11", "F12", "MetaLeft", "ControlLeft", "Pause", "keya", "NumLock"})
    EXPECT_FALSE(pcKeyAt(none)) << none;
}

TEST(WebKeyPlaces, CtrlAndALetterIsItsControlCodeAndAltIsTheScanCodeAlone) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string code = std::string("Key") + static_cast<char>(letter - 'a' + 'A');
    const std::string typed(1, letter);
    std::optional<PcKey> key = pcKeyAt(code);
    ASSERT_TRUE(key) << code;
    EXPECT_EQ(biosKeyFor(code, typed, ModCtrl),
              (BiosKey{static_cast<uint8_t>(letter - 'a' + 1), key->scan}))
        << code;
    EXPECT_EQ(biosKeyFor(code, typed, ModAlt), (BiosKey{0, key->scan})) << code;
    EXPECT_EQ(biosKeyFor(code, typed, ModAlt | ModCtrl), (BiosKey{0, key->scan})) << code;
  }
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string code = std::string("Digit") + digit;
    EXPECT_EQ(biosKeyFor(code, std::string(1, digit), ModAlt), (BiosKey{0, pcKeyAt(code)->scan}))
        << code;
    EXPECT_FALSE(biosKeyFor(code, std::string(1, digit), ModCtrl)) << code;
    // The keypad's digits with Alt were the PC's way of typing a code by number: not a key.
    const std::string keypad = std::string("Numpad") + digit;
    EXPECT_FALSE(biosKeyFor(keypad, std::string(1, digit), ModAlt)) << keypad;
  }
}

TEST(WebKeyPlaces, TheKeypadWithoutNumLockIsTheCursorBlock) {
  struct Case {
    const char* code;
    const char* typed;
    std::optional<BiosKey> bios;
  };
  const Case cases[] = {
      {"Numpad0", "Insert", BiosKey{0, 0x52}},
      {"Numpad1", "End", BiosKey{0, 0x4F}},
      {"Numpad2", "ArrowDown", BiosKey{0, 0x50}},
      {"Numpad3", "PageDown", BiosKey{0, 0x51}},
      {"Numpad4", "ArrowLeft", BiosKey{0, 0x4B}},
      {"Numpad5", "Clear", std::nullopt},
      {"Numpad6", "ArrowRight", BiosKey{0, 0x4D}},
      {"Numpad7", "Home", BiosKey{0, 0x47}},
      {"Numpad8", "ArrowUp", BiosKey{0, 0x48}},
      {"Numpad9", "PageUp", BiosKey{0, 0x49}},
      {"NumpadDecimal", "Delete", BiosKey{0, 0x53}},
      // With Num Lock on, the digits and the point they type.
      {"Numpad0", "0", BiosKey{'0', 0x52}},
      {"Numpad5", "5", BiosKey{'5', 0x4C}},
      {"NumpadDecimal", ".", BiosKey{'.', 0x53}},
      // The operators type the same either way.
      {"NumpadAdd", "+", BiosKey{'+', 0x4E}},
      {"NumpadSubtract", "-", BiosKey{'-', 0x4A}},
      {"NumpadMultiply", "*", BiosKey{'*', 0x37}},
      {"NumpadDivide", "/", BiosKey{'/', 0x35}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(biosKeyFor(c.code, c.typed, 0), c.bios) << c.code << " typing " << c.typed;
}

}  // namespace
