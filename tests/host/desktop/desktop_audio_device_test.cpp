// The sound device itself: the format it is opened with, the name the desktop's mixer shows, a
// device that cannot be had, a device closed for good, and a device woken after a long rest.
// SDL's disk driver stands for the speakers (it plays into a file in real time).
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/desktop_audio.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

class DesktopAudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    played_ = folder_.path() / "played.raw";
    setenv("SDL_DISKAUDIOFILE", played_.c_str(), 1);
  }
  void TearDown() override {
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  void openAudio() {
    audio_ = std::make_unique<DesktopAudio>();
    ASSERT_TRUE(audio_->start()) << audio_->problem();
    ASSERT_TRUE(audio_->open());
  }
  // Rests the device: it is closed once its silence has lasted long enough.
  void rest() {
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (audio_->playing()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the device never rested";
      audio_->restAfter(0ms);
      std::this_thread::sleep_for(5ms);
    }
  }

  // What the driver has written so far: the samples the device took, in order.
  std::vector<int16_t> samples() const {
    std::ifstream file(played_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    // Before the driver's first write the file is empty, and an empty vector's data() may be
    // null, which memcpy must never be given.
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // Waits until the device has taken at least this many samples.
  void waitForSamples(size_t count) {
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (samples().size() < count) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the device stopped playing";
      std::this_thread::sleep_for(5ms);
    }
  }
  // Waits for SDL's clock to move on by this much.
  static void waitTicks(Uint64 milliseconds) {
    const Uint64 from = SDL_GetTicks64();
    while (SDL_GetTicks64() - from < milliseconds)
      std::this_thread::sleep_for(5ms);
  }

  TempFolder folder_;
  std::filesystem::path played_;
  std::unique_ptr<DesktopAudio> audio_;
};

// How many devices of this process SDL has playing (ids are small whole numbers).
int devicesPlaying() {
  int playing = 0;
  for (SDL_AudioDeviceID id = 1; id < 32; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) ++playing;
  return playing;
}
bool anyDevicePlaying() {
  return devicesPlaying() > 0;
}

TEST_F(DesktopAudioDevice, OpensInStereoAtTheCdRateWithAShortBufferUnderTheGamesName) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  // The disk driver takes whatever it is asked for: what it got is what was asked.
  EXPECT_EQ(audio_->output().freq, DesktopAudio::DeviceRate);
  EXPECT_EQ(audio_->output().channels, 2);
  EXPECT_EQ(audio_->output().samples, DesktopAudio::DeviceFrames);
  EXPECT_EQ(audio_->output().format, AUDIO_S16SYS);
  EXPECT_TRUE(audio_->problem().empty()) << audio_->problem();
  const char* name = SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "Zarn");
}

TEST_F(DesktopAudioDevice, ADeviceThatCannotBeOpenedIsSaidAndNothingPlays) {
  // The driver's file in a folder that is not there: the device cannot be opened.
  setenv("SDL_DISKAUDIOFILE", (folder_.path() / "missing" / "played.raw").c_str(), 1);
  audio_ = std::make_unique<DesktopAudio>();
  EXPECT_FALSE(audio_->start());
  EXPECT_FALSE(audio_->open());
  EXPECT_FALSE(audio_->problem().empty());
  std::vector<uint8_t> block(1111, 0xC0);
  audio_->play(11111, block);
  audio_->wake();
  EXPECT_FALSE(audio_->playing());
  EXPECT_FALSE(anyDevicePlaying());
}

TEST_F(DesktopAudioDevice, ADeviceClosedStaysClosedWhateverComes) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  std::vector<uint8_t> block(1111, 0xC0);
  audio_->play(11111, block);
  ASSERT_TRUE(anyDevicePlaying());
  audio_->close();
  EXPECT_FALSE(audio_->open());
  EXPECT_FALSE(audio_->playing());
  EXPECT_FALSE(anyDevicePlaying()) << "the device still plays after its close";
  audio_->play(11111, block);
  audio_->wake();
  EXPECT_FALSE(audio_->playing()) << "a block or a press opened a closed device again";
  EXPECT_FALSE(anyDevicePlaying());
}

TEST_F(DesktopAudioDevice, OneDeviceAtMostAndNoneAtRest) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  std::vector<uint8_t> block(1111, 0xC0);
  audio_->play(11111, block);
  audio_->wake();  // a press while a sound plays
  audio_->play(11111, block);
  EXPECT_EQ(devicesPlaying(), 1);
  ASSERT_NO_FATAL_FAILURE(rest());
  EXPECT_EQ(devicesPlaying(), 0) << "the device rests in name only";
  audio_->wake();
  audio_->wake();
  EXPECT_EQ(devicesPlaying(), 1);
}

TEST_F(DesktopAudioDevice, ADeviceWokenAfterALongRestIsNotRestedAgainAtOnce) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  ASSERT_NO_FATAL_FAILURE(rest());
  // The silence before the rest is long past once the device wakes: its time counts from the
  // opening again, not from the old silence.
  waitTicks(1500);
  audio_->wake();
  ASSERT_TRUE(audio_->playing());
  audio_->restAfter(1000ms);
  EXPECT_TRUE(audio_->playing()) << "the press's wake was undone by the silence before it";
}

// A ramp that does not fall on the device's rate: what comes out has been resampled, and no
// two samples in a row are alike.
std::vector<uint8_t> ramp(size_t length) {
  std::vector<uint8_t> block(length);
  for (size_t i = 0; i < length; ++i)
    block[i] = static_cast<uint8_t>(0x40 + (i * 7) % 0x80);
  return block;
}

TEST_F(DesktopAudioDevice, ASoundThatPlaysIsNeverRestedWhateverTheSilenceBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  // The device has played silence for a while before the sound comes.
  waitTicks(400);
  audio_->play(11111, ramp(11111));  // a second
  const size_t before = samples().size();
  // A fifth of a second of it has been played: longer than the silence asked for below.
  ASSERT_NO_FATAL_FAILURE(waitForSamples(before + 2 * DesktopAudio::DeviceRate / 5));
  audio_->restAfter(100ms);
  EXPECT_TRUE(audio_->playing()) << "the device rested in the middle of a sound";
}

TEST_F(DesktopAudioDevice, TheRestWaitsForTheSilenceToLastLongEnough) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  // SDL's clock well on first: a silence counted from its start would be long already.
  while (SDL_GetTicks64() < 3000)
    std::this_thread::sleep_for(10ms);
  audio_->play(11111, ramp(1111));
  const Uint64 played = SDL_GetTicks64();
  const size_t before = samples().size();
  // The tenth of a second has been played, and some silence after it.
  ASSERT_NO_FATAL_FAILURE(waitForSamples(before + 2 * DesktopAudio::DeviceRate * 3 / 10));
  // Longer than the silence can have lasted: the device goes on.
  const auto longer = std::chrono::milliseconds(SDL_GetTicks64() - played + 1000);
  audio_->restAfter(longer);
  EXPECT_TRUE(audio_->playing()) << "rested before its silence had lasted " << longer.count()
                                 << " ms";
}

TEST_F(DesktopAudioDevice, AfterASoundIsCutOffTheDevicePlaysExactSilence) {
  ASSERT_NO_FATAL_FAILURE(openAudio());
  audio_->play(11111, ramp(11111));
  ASSERT_NO_FATAL_FAILURE(waitForSamples(2 * DesktopAudio::DeviceRate / 10));
  audio_->play(11111, {});  // the card stopped: silence from here
  const size_t cut = samples().size();
  // Two device buffers on for the cut to have been heard, then eight more of silence.
  const size_t buffer = 2 * DesktopAudio::DeviceFrames;
  ASSERT_NO_FATAL_FAILURE(waitForSamples(cut + 10 * buffer));
  std::vector<int16_t> played = samples();
  int loud = 0;
  for (size_t i = cut + 2 * buffer; i < cut + 10 * buffer; ++i)
    if (played[i] != 0) ++loud;
  EXPECT_EQ(loud, 0) << "samples that are not silence after the cut";
}

}  // namespace
#endif
