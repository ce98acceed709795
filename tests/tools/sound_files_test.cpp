// The six effects are Creative Voice Files of one block of unsigned 8-bit mono samples at time
// constant 166, short, and soft at both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/data_files.h"

namespace {

struct Effect {
  int n;
  double shortest;  // seconds
  double longest;
};

class SoundFile : public testing::TestWithParam<Effect> {
 protected:
  std::string path() const { return dataPath("zarn.vo" + std::to_string(GetParam().n)); }
  std::vector<uint8_t> bytes() const { return readBytes(path()); }
  static size_t blockLength(const std::vector<uint8_t>& b) {
    return b[27] | b[28] << 8 | static_cast<size_t>(b[29]) << 16;
  }
  std::vector<uint8_t> samples() const {
    std::vector<uint8_t> b = bytes();
    return {b.begin() + 32, b.begin() + 32 + static_cast<long>(blockLength(b) - 2)};
  }
};

TEST_P(SoundFile, HasTheVoiceFileHeaderAndOneSoundBlockThenTheTerminator) {
  std::vector<uint8_t> b = bytes();
  ASSERT_GT(b.size(), 33u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 20), std::string("Creative Voice File\x1A"));
  EXPECT_EQ(b[20] | b[21] << 8, 0x001A);  // header size
  EXPECT_EQ(b[22] | b[23] << 8, 0x010A);  // version 1.10
  EXPECT_EQ(b[24] | b[25] << 8, 0x1129);  // its check word
  EXPECT_EQ(b[26], 1);                    // sound data
  EXPECT_EQ(b[30], 166);                  // time constant: 11,111 Hz
  EXPECT_EQ(b[31], 0);                    // unpacked 8-bit
  size_t count = blockLength(b) - 2;
  EXPECT_EQ(b.size(), 32 + count + 1);
  EXPECT_EQ(b.back(), 0);  // terminator
  EXPECT_GT(count, 0u);
  EXPECT_LE(count, 65535u);  // the game's sound buffer
}

TEST_P(SoundFile, SoxReadsItsRateAndLength) {
  std::string file = "'" + path() + "'";
  std::string info = commandOutput("for o in -t -r -b -c -e; do soxi $o " + file + "; done 2>&1");
  EXPECT_EQ(info, "voc\n11111.1\n8\n1\nUnsigned Integer PCM\n");
  // A voice file gives its length only block by block: sox finds it by reading the samples.
  std::string stat = commandOutput("sox " + file + " -n stat 2>&1");
  size_t count = samples().size();
  size_t read = stat.find("Samples read:");
  ASSERT_NE(read, std::string::npos) << stat;
  EXPECT_EQ(std::strtoul(stat.c_str() + read + 13, nullptr, 10), count);
  size_t at = stat.find("Length (seconds):");
  ASSERT_NE(at, std::string::npos) << stat;
  double seconds = std::atof(stat.c_str() + at + 17);
  EXPECT_NEAR(seconds, static_cast<double>(count) / 11111.1, 0.001);
  EXPECT_GE(seconds, GetParam().shortest);
  EXPECT_LE(seconds, GetParam().longest);
}

TEST_P(SoundFile, NeverClipsAndStartsAndEndsInSilence) {
  std::vector<uint8_t> s = samples();
  ASSERT_GT(s.size(), 100u);
  auto [low, high] = std::minmax_element(s.begin(), s.end());
  EXPECT_GT(*low, 0);
  EXPECT_LT(*high, 255);
  EXPECT_GE(*high - *low, 100) << "loud enough to be heard";
  // No click as the card starts or stops: the ends sit at the middle and move gently.
  EXPECT_NEAR(s.front(), 128, 1);
  EXPECT_NEAR(s.back(), 128, 1);
  for (size_t i = 1; i < 10; ++i) {
    EXPECT_NEAR(s[i], 128, 4 * static_cast<int>(i)) << "sample " << i;
    EXPECT_NEAR(s[s.size() - 1 - i], 128, 4 * static_cast<int>(i))
        << "sample " << i << " from the end";
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFile,
                         testing::Values(Effect{1, 0.6, 1.5}, Effect{2, 0.1, 0.4},
                                         Effect{3, 0.1, 0.4}, Effect{4, 0.3, 1.0},
                                         Effect{5, 0.15, 0.8}, Effect{6, 1.0, 2.6}),
                         [](const auto& effect) {
                           return "Effect" + std::to_string(effect.param.n);
                         });

}  // namespace
