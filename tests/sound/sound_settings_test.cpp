#include "sound/sound_settings.h"

#include <gtest/gtest.h>

#include "sound/sound_fixture.h"

namespace {
std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(SoundSettings, ReadsTheFirstWordAsAPortIndex) {
  ScratchFolder folder;
  HeadlessPc pc;  // the DOS the settings go through
  struct Case {
    const char* content;
    bool read;
    uint8_t index;
  };
  const Case cases[] = {
      {"3\r\n", true, 3},
      {"0\r\n", true, 0},
      {"6", true, 6},
      {" \t\r\n  5 and then anything\r\n", true, 5},
      {"+4\r\n", true, 4},
      {"-0\r\n", true, 0},
      {"0002\r\n", true, 2},
      {"", true, 0},  // an empty file reads as 0 without failing
      {"  \r\n\r\n", true, 0},
      {"\x1A", true, 0},                                // an end-of-file mark is a blank too
      {"262\r\n", true, 6},                             // only the low eight bits are kept
      {"-250\r\n", true, 6},                            // -250 is FF06h
      {"2560000000000000000000000000000003", true, 3},  // never overflows
      {"259\r\n", true, 3},
      {"9\r\n", false, 0},
      {"word\r\n", false, 0},
      {"3x\r\n", false, 0},
      {"2!\r\n", false, 0},  // a mark after the digit makes no number
      {"-\r\n", false, 0},
      {"+\r\n", false, 0},
      {"--3\r\n", false, 0},
      {"\xB3\r\n", false, 0},
      // A value beyond the last port would light entries past the marks: a failed read.
      {"7\r\n", false, 0},
      {"15\r\n", false, 0},
      {"255\r\n", false, 0},
      {"-1\r\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.content << '"');
    writeFile("zarn.inst", bytesOf(c.content));
    uint8_t index = 99;
    EXPECT_EQ(readSoundSettings(index), c.read);
    if (c.read) {
      EXPECT_EQ(index, c.index);
    }
  }
}

TEST(SoundSettings, MissingFileIsAFailedRead) {
  ScratchFolder folder;
  HeadlessPc pc;  // the DOS the settings go through
  uint8_t index = 0;
  EXPECT_FALSE(readSoundSettings(index));
}

TEST(SoundSettings, WritesDigitsCarriageReturnAndLineFeed) {
  ScratchFolder folder;
  HeadlessPc pc;  // the DOS the settings go through
  writeFile("zarn.inst", bytesOf("a much longer line that was there before\r\n"));
  writeSoundSettings(2);
  EXPECT_EQ(readFile("zarn.inst"), bytesOf("2\r\n"));
  writeSoundSettings(0);
  EXPECT_EQ(readFile("zarn.inst"), bytesOf("0\r\n"));
  uint8_t index = 9;
  EXPECT_TRUE(readSoundSettings(index));
  EXPECT_EQ(index, 0);
}
}  // namespace
