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
    if (!startedByItsFirstBlock_) startDevice();
  }
  void startDevice() {
    ASSERT_TRUE(audio_->start()) << audio_->problem();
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
  bool startedByItsFirstBlock_ = false;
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

TEST_F(DesktopAudioTest, ABlockAtTheDevicesRateComesThroughSampleForSampleFromItsFirst) {
  // The disk driver plays at the rate asked for: nothing is resampled.
  ASSERT_EQ(framesPerSecond(), DesktopAudio::DeviceRate);
  // No sample at the centre, and each piece of the put starting with a different one.
  std::vector<uint8_t> block(1000);
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<uint8_t>(0x81 + i % 61);
  audio_->play(44100, block);
  waitUntilPlayed([&](const std::vector<int>& l) {
    return static_cast<int>(l.size()) >= framesPerSecond() / 10;
  });
  audio_->close();
  std::ifstream file(path_, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  const size_t frameBytes = 2 * static_cast<size_t>(audio_->output().channels);
  std::vector<int16_t> left;
  for (size_t i = 0; i + frameBytes <= bytes.size(); i += frameBytes) {
    int16_t sample;
    std::memcpy(&sample, &bytes[i], 2);
    left.push_back(sample);
  }
  auto first = std::find_if(left.begin(), left.end(), [](int16_t s) { return s != 0; });
  ASSERT_GE(left.end() - first, static_cast<std::ptrdiff_t>(block.size()));
  for (size_t i = 0; i < block.size(); ++i)
    ASSERT_EQ(first[static_cast<std::ptrdiff_t>(i)], (block[i] - 0x80) * 256) << "sample " << i;
  EXPECT_TRUE(std::all_of(first + static_cast<std::ptrdiff_t>(block.size()), left.end(),
                          [](int16_t s) { return s == 0; }));
}

// What is heard at a volume: a level of 0xC0 is half of full scale at the full volume (about
// 16,384), and nothing at all at none.
struct HeardAt {
  int percent;
  int lowestPeak, highestPeak;
};

class DesktopAudioVolume : public DesktopAudioTest,
                           public ::testing::WithParamInterface<HeardAt> {};

TEST_P(DesktopAudioVolume, ScalesWhatIsHeard) {
  audio_->setVolume(GetParam().percent);
  audio_->play(11111, std::vector<uint8_t>(2778, 0xC0));
  waitUntilPlayed([&](const std::vector<int>& l) {
    return static_cast<int>(l.size()) >= framesPerSecond() / 2;
  });
  audio_->close();
  std::ifstream file(path_, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  int peak = 0;
  for (size_t i = 0; i + 2 <= bytes.size(); i += 2) {
    int16_t sample;
    std::memcpy(&sample, &bytes[i], 2);
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GE(peak, GetParam().lowestPeak);
  EXPECT_LE(peak, GetParam().highestPeak);
}

INSTANTIATE_TEST_SUITE_P(Volumes, DesktopAudioVolume,
                         ::testing::Values(HeardAt{100, 14000, 19000}, HeardAt{50, 6500, 9800},
                                           HeardAt{0, 0, 0}),
                         [](const auto& test) {
                           return "at" + std::to_string(test.param.percent);
                         });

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

// The window starts the device only once its first picture is up; a block the card plays
// before that opens it and plays whole.
class DesktopAudioUnstarted : public DesktopAudioTest {
 protected:
  DesktopAudioUnstarted() { startedByItsFirstBlock_ = true; }
};

TEST_F(DesktopAudioUnstarted, NothingIsOpenBeforeTheStart) {
  EXPECT_FALSE(audio_->open());
  EXPECT_FALSE(audio_->playing());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  startDevice();
  EXPECT_TRUE(audio_->playing());
  EXPECT_TRUE(audio_->start()) << "a second start gives the first one's answer";
}

TEST_F(DesktopAudioUnstarted, ABlockBeforeTheStartOpensTheDeviceAndPlaysWhole) {
  std::vector<uint8_t> low(4410, 0x40);  // a tenth of a second at 44,100 Hz
  audio_->play(44100, low);
  ASSERT_TRUE(audio_->open()) << audio_->problem();
  EXPECT_TRUE(audio_->playing());
  EXPECT_TRUE(audio_->start());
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
