/*
 * Writes small pictures into a temporary folder, reads one back to compare its colours, and checks
 * that a write that fails returns a reason, where success returns an empty string.
 */
#include "host/common/png_file.h"

#include <gtest/gtest.h>

#include "support/png_file.h"
#include "support/temp_folder.h"

namespace {
TEST(PngFile, ColoursComeBackAsTheyWereWritten) {
  TempFolder folder;
  std::vector<uint32_t> pixels(7 * 3);
  // The largest value, 20 * 0x0B1D2F, is still below 0x1000000, so each pixel fits in 24 bits of
  // colour and no two are alike.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint32_t>(i * 0x0B1D2F);
  ASSERT_EQ(writePng(folder / "p.png", 7, 3, pixels), "");
  PngPicture read = readPng(folder / "p.png");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.width, 7);
  EXPECT_EQ(read.height, 3);
  EXPECT_EQ(read.pixels, pixels);
}

TEST(PngFile, FailuresAreSaidAndLeaveNoFile) {
  TempFolder folder;
  std::vector<uint32_t> pixels(4, 0x123456);
  // 3 x 2 needs six pixels and four are given.
  EXPECT_NE(writePng(folder / "short.png", 3, 2, pixels), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "short.png"));
  // The folder none does not exist, so the file cannot be made.
  EXPECT_NE(writePng(folder / "none" / "p.png", 2, 2, pixels), "");
  EXPECT_NE(writeRgbPng(folder / "empty.png", 0, 0, {}), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
  // A picture of no width or no height is none, said before the file is made.
  for (auto [width, height] : {std::pair{0, 2}, std::pair{2, 0}}) {
    const auto flat = folder / "flat.png";
    EXPECT_EQ(writeRgbPng(flat, width, height, {}), "no picture to write to " + flat.string());
    EXPECT_FALSE(std::filesystem::exists(flat));
  }
}
}  // namespace
