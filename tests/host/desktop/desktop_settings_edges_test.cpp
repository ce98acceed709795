// The edges of the window's settings: BLASTER's A field takes four hexadecimal digits at most (a
// leading zero among them is read) and refuses a character that is neither a digit nor a
// hexadecimal letter whatever the number it would make; ZARN_SCALE takes three digits at most,
// so that no number of digits overflows it.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/desktop/desktop_settings.h"

namespace {

TEST(BlasterFieldEdges, FourHexadecimalDigitsAtMostAndNothingElse) {
  struct Case {
    const char* blaster;
    std::optional<uint16_t> port;
  };
  const Case cases[] = {
      {"A0210", 0x210},          // four digits, the first a zero
      {"A00220", std::nullopt},  // five digits
      {"A1@@", std::nullopt},    // '@' would make 210h as a digit
      {"Az0", std::nullopt},     // 'z' would make 230h as a letter
      {"A21f", std::nullopt},    // 21Fh: no step of 10h
      {"A1ff", std::nullopt},    // 1FFh: below the first step
  };
  for (const Case& c : cases)
    EXPECT_EQ(blasterBasePort(c.blaster), c.port) << c.blaster;
}

DesktopSettings settingsWithScale(const char* scale) {
  return readDesktopSettings([scale](const char* name) -> const char* {
    return std::string(name) == "ZARN_SCALE" ? scale : nullptr;
  });
}

TEST(ScaleSettingEdges, ThreeDigitsAtMost) {
  struct Case {
    const char* scale;
    std::optional<int> taken;
  };
  const Case cases[] = {
      {"012", 12},
      {"0012", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    DesktopSettings settings = settingsWithScale(c.scale);
    EXPECT_EQ(settings.scale, c.taken) << c.scale;
    EXPECT_EQ(settings.warnings.find("ZARN_SCALE") != std::string::npos, !c.taken) << c.scale;
  }
}

}  // namespace
#endif
