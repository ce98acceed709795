/*
 * Checks the mapping between key names and the pairs of character and scan code that a PC BIOS
 * gives, in both directions. biosKeyNamed goes from name to code at once, pcKeyNamed and biosKeyOf
 * do it in two steps so that Shift can come between, and keyNameFor goes back from a code to a
 * name.
 */
#include "host/common/pc_keys.h"

#include <gtest/gtest.h>

namespace {
// The codes of INT 16h function 00h on a PC/AT keyboard, as scripts and recordings name them.
TEST(PcKeys, NamesGiveTheBiosCodes) {
  struct Case {
    const char* name;
    uint8_t ascii, scan;
  };
  // kp7 and home share scan code 0x47 and differ in the character, '7' or 0. Case counts in a
  // single letter, where Z is the shifted key, but not in a word such as Tab.
  const Case cases[] = {
      {"a", 'a', 0x1E},          {"Z", 'Z', 0x2C},      {"7", '7', 0x08},      {"Tab", 9, 0x0F},
      {"backspace", 8, 0x0E},    {"kpenter", 13, 0x1C}, {"minus", '-', 0x0C},  {"kp7", '7', 0x47},
      {"kpmultiply", '*', 0x37}, {"home", 0, 0x47},     {"PageDown", 0, 0x51}, {"delete", 0, 0x53},
      {"oem102", '\\', 0x56},    {"grave", '`', 0x29},  {"slash", '/', 0x35},
  };
  for (const Case& c : cases) {
    std::optional<BiosKey> key = biosKeyNamed(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(*key, (BiosKey{c.ascii, c.scan})) << c.name;
  }
}

TEST(PcKeys, ShiftGivesTheUpperCharacterOfTheSameKey) {
  std::optional<PcKey> one = pcKeyNamed("1");
  ASSERT_TRUE(one);
  EXPECT_EQ(biosKeyOf(*one, true), (BiosKey{'!', 0x02}));
  std::optional<PcKey> tab = pcKeyNamed("tab");
  ASSERT_TRUE(tab);
  // Shift+Tab has no character, so the scan code comes with 0.
  EXPECT_EQ(biosKeyOf(*tab, true), (BiosKey{0, 0x0F}));
}

// Signs are no names: the key for - is called minus. Nor does part of a name do, or a name with a
// blank after it.
TEST(PcKeys, NamesThePcHadNoKeyForGiveNothing) {
  for (const char* name :
       {"", "f11", "f12", "!", "-", "windows", "kp", "escape ", "enterenterenter"})
    EXPECT_FALSE(biosKeyNamed(name)) << name;
}
// What a recording writes for a key reads back as the same key.
TEST(PcKeys, TheNameForACodeGivesTheCodeBack) {
  for (const char* name : {"a", "Z", "7", "tab", "backspace", "kpenter", "minus", "kp7", "home",
                           "PageDown", "f10", "esc", "space", "enter", "up", "oem102"}) {
    std::optional<BiosKey> key = biosKeyNamed(name);
    ASSERT_TRUE(key) << name;
    std::optional<std::string> written = keyNameFor(*key);
    ASSERT_TRUE(written) << name;
    // The codes are compared, not the names: kpenter has the same code as enter, so one may come
    // back as the other.
    EXPECT_EQ(biosKeyNamed(*written), key) << name << " written as " << *written;
  }
}

TEST(PcKeys, CodesNoKeyGivesAloneHaveNoName) {
  // In order: Ctrl+C, Shift+1, Alt+X, F11, and the letter a with the scan code of S.
  for (BiosKey key : {BiosKey{3, 0x2E}, BiosKey{'!', 0x02}, BiosKey{0, 0x2D}, BiosKey{0, 0x85},
                      BiosKey{'a', 0x1F}})
    EXPECT_FALSE(keyNameFor(key)) << int(key.ascii) << " " << int(key.scan);
}
}  // namespace
