#ifdef ZARN_DESKTOP_PROGRAM
#include "host/desktop/desktop_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// SDL's disk driver plays into a file in real time: what a speaker would have been given.
class DesktopAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("zarn-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    audio_ = std::make_unique<DesktopAudio>();
    ASSERT_TRUE(audio_->open()) << audio_->problem();
    ASSERT_EQ(audio_->output().format, AUDIO_S16SYS);
  }
  void TearDown() override {
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(path_);
  }

  // The first channel of what was played, as -1, 0 or +1 for each frame (a level of 0x40 or
  // 0xC0 comes out at about half of full scale).
  std::vector<int> played() {
    audio_->close();
    return levels();
  }
  // What the device has taken so far: the driver writes each buffer as it plays it.
  std::vector<int> levels() const {
    std::ifstream file(path_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    size_t frameBytes = 2 * static_cast<size_t>(audio_->output().channels);
    std::vector<int> levels;
    for (size_t i = 0; i + frameBytes <= bytes.size(); i += frameBytes) {
      int16_t sample;
      std::memcpy(&sample, &bytes[i], 2);
      levels.push_back(sample > 12000 ? 1 : sample < -12000 ? -1 : 0);
    }
    return levels;
  }

  int framesPerSecond() const { return audio_->output().freq; }

  // Waits until what has been played passes the test. The device keeps its own pace, which a
  // loaded machine slows: the test waits for what it needs to have been played, not for a time.
  template <typename Enough>
  void waitUntilPlayed(Enough enough) {
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (!enough(levels())) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the device stopped playing";
      std::this_thread::sleep_for(10ms);
    }
  }

  std::filesystem::path path_;
  std::unique_ptr<DesktopAudio> audio_;
};

int count(const std::vector<int>& levels, int level) {
  return static_cast<int>(std::count(levels.begin(), levels.end(), level));
}

TEST_F(DesktopAudioTest, ABlockPlaysForItsOwnLengthAtItsOwnRate) {
  // A quarter of a second at the card's 11,111 Hz.
  std::vector<uint8_t> block(2778, 0xC0);
  audio_->play(11111, block);
  // Half a second played: the block and as much silence after it.
  waitUntilPlayed([&](const std::vector<int>& l) {
    return static_cast<int>(l.size()) >= framesPerSecond() / 2;
  });
  std::vector<int> levels = played();
  int high = count(levels, 1);
  EXPECT_NEAR(high, framesPerSecond() / 4, framesPerSecond() / 50);
  EXPECT_EQ(count(levels, -1), 0);
}

TEST_F(DesktopAudioTest, ANewBlockCutsTheOldAndAnEmptyOneSilences) {
  // Blocks far longer than the test lets them play, so that each is cut off by the next.
  std::vector<uint8_t> longHigh(60000, 0xC0);  // 5.4 seconds at 11,111 Hz
  std::vector<uint8_t> longLow(176400, 0x40);  // four seconds at 44,100 Hz
  const int fifth = framesPerSecond() / 5;
  audio_->play(11111, longHigh);
  waitUntilPlayed([&](const std::vector<int>& l) { return count(l, 1) >= fifth; });
  audio_->play(44100, longLow);
  waitUntilPlayed([&](const std::vector<int>& l) { return count(l, -1) >= fifth; });
  audio_->play(22050, {});
  // Silence after the low block: the empty block stopped it.
  waitUntilPlayed([&](const std::vector<int>& l) {
    auto lastLow = std::find(l.rbegin(), l.rend(), -1);
    return lastLow - l.rbegin() >= fifth;
  });
  std::vector<int> levels = played();
  int high = count(levels, 1), low = count(levels, -1);
  // Each block played at least as long as the test waited for it, and was cut off well before
  // its own end.
  auto framesOf = [&](size_t samples, int64_t rate) {
    return static_cast<int64_t>(samples) * framesPerSecond() / rate;
  };
  EXPECT_GE(high, fifth);
  EXPECT_LT(high, framesOf(longHigh.size(), 11111) - fifth);
  EXPECT_GE(low, fifth);
  EXPECT_LT(low, framesOf(longLow.size(), 44100) - fifth);
  auto firstLow = std::find(levels.begin(), levels.end(), -1);
  EXPECT_EQ(std::find(firstLow, levels.end(), 1), levels.end()) << "the first block went on";
  auto lastLow = std::find(levels.rbegin(), levels.rend(), -1).base();
  EXPECT_EQ(std::count(lastLow, levels.end(), 0), levels.end() - lastLow)
      << "the empty block left something playing";
}

// While the card is silent the device rests (closed: neither this process nor the sound server
// has anything to do); the next block opens it again and plays whole.
TEST_F(DesktopAudioTest, TheDeviceRestsInSilenceAndTheNextBlockPlaysWhole) {
  std::vector<uint8_t> high(1111, 0xC0);  // a tenth of a second at 11,111 Hz
  audio_->play(11111, high);
  waitUntilPlayed([&](const std::vector<int>& l) { return count(l, 1) >= framesPerSecond() / 20; });
  audio_->restAfter(std::chrono::hours(1));
  EXPECT_TRUE(audio_->playing()) << "rested before its silence was long enough";
  const auto end = std::chrono::steady_clock::now() + 90s;
  while (audio_->playing()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the device never rested";
    audio_->restAfter(0ms);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(audio_->open()) << "a device at rest is still there to play on";
  audio_->play(22050, {});
  EXPECT_FALSE(audio_->playing()) << "silence woke the device";

  // The disk driver starts its file again when the device opens: what follows is the new
  // block's alone.
  std::vector<uint8_t> low(4410, 0x40);  // a tenth of a second at 44,100 Hz
  audio_->play(44100, low);
  EXPECT_TRUE(audio_->playing());
  waitUntilPlayed([&](const std::vector<int>& l) {
    return static_cast<int>(l.size()) >= framesPerSecond() / 5;
  });
  std::vector<int> levels = played();
  EXPECT_NEAR(count(levels, -1), framesPerSecond() / 10, framesPerSecond() / 100);
  EXPECT_EQ(count(levels, 1), 0);
}

TEST_F(DesktopAudioTest, APressWakesTheDeviceAheadOfTheSound) {
  const auto end = std::chrono::steady_clock::now() + 90s;
  while (audio_->playing()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the device never rested";
    audio_->restAfter(0ms);
    std::this_thread::sleep_for(5ms);
  }
  audio_->wake();
  EXPECT_TRUE(audio_->playing());
}

}  // namespace
#endif
