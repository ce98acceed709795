// The edges of BLASTER's A field: a leading zero within its four hexadecimal digits is read, a
// fifth digit is not, and a character that is neither a digit nor a hexadecimal letter refuses
// the field whatever the number it would make.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
#endif
