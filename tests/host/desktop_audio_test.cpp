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
  std::this_thread::sleep_for(500ms);
  std::vector<int> levels = played();
  int high = count(levels, 1);
  EXPECT_NEAR(high, framesPerSecond() / 4, framesPerSecond() / 50);
  EXPECT_EQ(count(levels, -1), 0);
}

TEST_F(DesktopAudioTest, ANewBlockCutsTheOldAndAnEmptyOneSilences) {
  std::vector<uint8_t> longHigh(22222, 0xC0);  // two seconds at 11,111 Hz
  std::vector<uint8_t> longLow(44100, 0x40);   // one second at 44,100 Hz
  audio_->play(11111, longHigh);
  std::this_thread::sleep_for(200ms);
  audio_->play(44100, longLow);
  std::this_thread::sleep_for(200ms);
  audio_->play(22050, {});
  std::this_thread::sleep_for(200ms);
  std::vector<int> levels = played();
  int high = count(levels, 1), low = count(levels, -1);
  // About 0.2 s of each, give or take the device's buffer and the sleeps.
  EXPECT_NEAR(high, framesPerSecond() / 5, framesPerSecond() / 20);
  EXPECT_NEAR(low, framesPerSecond() / 5, framesPerSecond() / 20);
  auto firstLow = std::find(levels.begin(), levels.end(), -1);
  EXPECT_EQ(std::find(firstLow, levels.end(), 1), levels.end()) << "the first block went on";
}

}  // namespace
#endif
