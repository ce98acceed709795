// The seven pictures are standard 320 x 200, 256-colour PCX files that the game's loader and
// other programs read alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/data_files.h"

namespace {

// Low byte first: 3F 01 gives 0x013F, which is 319.
uint16_t word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

class PictureFile : public testing::TestWithParam<int> {};

TEST_P(PictureFile, HasTheHeaderOfAVersion5PictureOf320By200In256Colours) {
  PcxPicture p = readPicture(GetParam());
  // Fatal, because the fixed offsets below need the whole header and palette to be there.
  ASSERT_GT(p.bytes.size(), 128u + 769u);
  EXPECT_EQ(p.bytes[0], 10);  // PCX
  EXPECT_EQ(p.bytes[1], 5);   // version 5
  EXPECT_EQ(p.bytes[2], 1);   // run-length encoded
  EXPECT_EQ(p.bytes[3], 8);   // bits per pixel
  EXPECT_EQ(word(p.bytes, 4), 0);
  EXPECT_EQ(word(p.bytes, 6), 0);
  // The header stores the last column and row, not the size, so 320 by 200 starting from 0 ends at
  // 319, 199.
  EXPECT_EQ(word(p.bytes, 8), 319);
  EXPECT_EQ(word(p.bytes, 10), 199);
  EXPECT_EQ(p.bytes[65], 1);  // planes
  EXPECT_EQ(word(p.bytes, 66), 320);
  EXPECT_EQ(p.bytes[p.bytes.size() - 769], 12);  // the palette's marker
}

TEST_P(PictureFile, DecodesLineByLineToExactly64000PixelsWithin16BitsOfData) {
  PcxPicture p = readPicture(GetParam());
  // readPicture stops at 64000, so a smaller number means the data ran out early.
  EXPECT_EQ(p.decoded, 64000u);
  EXPECT_FALSE(p.runCrossesLine);
  // The game counts the bytes between header and palette in 16 bits; the marker is one of them.
  EXPECT_LE(p.bytes.size() - 128 - 768, 65535u);
}

TEST_P(PictureFile, ImageMagickReadsTheSamePixels) {
  std::string path = dataPath("zarn.pc" + std::to_string(GetParam()));
  // With its errors discarded, a convert that fails or is not installed shows up as output without
  // the expected head.
  std::string ppm = commandOutput("convert '" + path + "' -depth 8 ppm:- 2>/dev/null");
  std::string head = "P6\n320 200\n255\n";
  ASSERT_EQ(ppm.substr(0, head.size()), head) << "convert gave no 320 x 200 picture";
  ASSERT_EQ(ppm.size(), head.size() + 64000 * 3);
  PcxPicture p = readPicture(GetParam());
  // Compares with the file's own 8-bit palette, since p.palette has already lost the two low bits
  // of each component.
  const uint8_t* pal = p.bytes.data() + p.bytes.size() - 768;
  // Counted, so that a bad picture gives one failure and not up to 192,000.
  int wrong = 0;
  for (size_t i = 0; i < 64000; ++i) {
    for (size_t k = 0; k < 3; ++k) {
      // The cast matters where char is signed: a byte of 200 would otherwise compare as -56.
      if (static_cast<uint8_t>(ppm[head.size() + 3 * i + k]) != pal[3 * p.pixels[i] + k]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(PictureFile, KeepsEntry0BlackForTheDissolveToBlack) {
  PcxPicture p = readPicture(GetParam());
  EXPECT_EQ(p.palette[0], (Rgb6{0, 0, 0}));
}

// The end of Range is left out, so this runs pictures 1 to 7.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureFile, testing::Range(1, 8));

// Runs the generator again into a second folder and compares each file byte for byte with the one
// in the data folder.
TEST(PictureFiles, AreTheSameFromRunToRun) {
  std::string dir = testing::TempDir() + "zarn-assets-again";
  std::string run = "mkdir -p '" + dir + "' && '" ZARN_ASSETS "' '" + dir + "'";
  ASSERT_EQ(std::system(run.c_str()), 0);
  for (std::string name :
       {"zarn.pc1", "zarn.pc2", "zarn.pc3", "zarn.pc4", "zarn.pc5", "zarn.pc6", "zarn.pc7",
        "zarn.vo1", "zarn.vo2", "zarn.vo3", "zarn.vo4", "zarn.vo5", "zarn.vo6"}) {
    EXPECT_EQ(readBytes(dir + "/" + name), readBytes(dataPath(name))) << name;
  }
}

}  // namespace
