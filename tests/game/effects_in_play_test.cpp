// The game's sound effects on a Sound Blaster: which effect each action starts, and the waits
// for the effect before it. Each effect file here holds samples of its own digit's value, so
// the block the card plays tells which file it came from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/board_input.h"
#include "game/move.h"
#include "game/new_game.h"
#include "game_fixture.h"
#include "graphics/picture_files.h"
#include "platform/dos.h"
#include "port_log_reading.h"
#include "sound/effects.h"
#include "sound/sound_blaster.h"
#include "sound/sound_state.h"

using namespace std::chrono_literals;

namespace {
constexpr uint16_t EffectSamples = 2222;  // 0.2 s at 11,111 Hz: about four timer ticks
constexpr uint8_t TimeConstant11111Hz = 0xA6;
constexpr uint8_t CardIndex = 2;  // the card at 220h

void writeEffect(const std::filesystem::path& path, uint8_t value) {
  std::ofstream f(path, std::ios::binary);
  const char magic[] = "Creative Voice File\x1A";
  f.write(magic, 20);
  const uint8_t header[] = {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11};
  f.write(reinterpret_cast<const char*>(header), sizeof header);
  uint32_t length = EffectSamples + 2;
  const uint8_t block[] = {1,
                           static_cast<uint8_t>(length),
                           static_cast<uint8_t>(length >> 8),
                           static_cast<uint8_t>(length >> 16),
                           TimeConstant11111Hz,
                           0};
  f.write(reinterpret_cast<const char*>(block), sizeof block);
  std::string samples(EffectSamples, static_cast<char>(value));
  f.write(samples.data(), static_cast<std::streamsize>(samples.size()));
  f.put(0);
}

class EffectsInPlay : public BoardScreen {
 protected:
  EffectsInPlay() {
    folder_ = std::filesystem::temp_directory_path() /
              ("zarn-effects-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    for (uint8_t n = 1; n <= 6; ++n)
      writeEffect(folder_ / ("zarn.vo" + std::to_string(n)), n);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);

    sound.soundBuffer = allocateBlock(65535);
    sound.soundPortIndex = CardIndex;
    sound.soundEnabled = dspReset(CardIndex);
    speakerOn();
  }
  ~EffectsInPlay() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // The digit of the effect each block the card played came from. An empty block is the
  // card cutting off the tail of the one before, which the tick-counted wait allows.
  std::vector<const AudioBlock*> blocks() {
    std::vector<const AudioBlock*> started;
    for (const AudioBlock& b : pc.host().audio)
      if (!b.samples.empty()) started.push_back(&b);
    return started;
  }
  std::vector<int> effectsPlayed() {
    std::vector<int> played;
    for (const AudioBlock* b : blocks()) {
      EXPECT_EQ(b->samples.size(), EffectSamples);
      played.push_back(b->samples.front());
    }
    return played;
  }
  static MachineTime blockEnd(const AudioBlock& b) {
    return b.time +
           MachineTime(static_cast<MachineTime::rep>(b.samples.size() * 1'000'000'000ull / b.rate));
  }

 private:
  std::filesystem::path folder_, previous_;
};
}  // namespace

TEST_F(EffectsInPlay, APlacementSoundsTwoAndATakeFive) {
  ASSERT_TRUE(sound.soundEnabled);
  makeMove(1, FirstSide);
  makeMove(2, SecondSide);
  makeMove(4, FirstSide);
  makeMove(1, SecondSide);  // FirstSide's point: a take (the flanking is the caller's test)
  EXPECT_EQ(effectsPlayed(), (std::vector<int>{2, 2, 2, 5}));
}

TEST_F(EffectsInPlay, AMoveWaitsForTheEffectBeforeItToEnd) {
  ASSERT_TRUE(sound.soundEnabled);
  playEffect(ScreenEffect);
  makeMove(1, FirstSide);
  ASSERT_EQ(effectsPlayed(), (std::vector<int>{4, 2}));
  auto audio = blocks();
  // The end is judged from the timer's ticks, 55 ms apart.
  EXPECT_GE(audio[1]->time + 55ms, blockEnd(*audio[0]));
  EXPECT_GE(audio[1]->time, audio[0]->time + 140ms);
}

TEST_F(EffectsInPlay, AMoveHidesTheCursorBeforeItWaitsForTheEffect) {
  // The cursor goes at once, not when the sound before has ended.
  ASSERT_TRUE(sound.soundEnabled);
  playEffect(ScreenEffect);
  pc.machine().portLog.enabled = true;
  MachineTime clicked = pc.machine().now();
  makeMove(1, FirstSide);
  auto calls = mouseCalls(pc.machine().portLog);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().function, MouseHideCursor);
  EXPECT_LT(calls.front().time, clicked + 1ms);
  ASSERT_EQ(effectsPlayed(), (std::vector<int>{4, 2}));
  EXPECT_GE(blocks()[1]->time, clicked + 100ms) << "the wait came after the hide";
}

TEST_F(EffectsInPlay, TheModeButtonSoundsThreeAndWaitsForItsEnd) {
  ASSERT_TRUE(sound.soundEnabled);
  pc.machine().portLog.enabled = true;
  MouseState.x = 30;
  MouseState.y = 190;
  handleBoardClick();
  EXPECT_TRUE(game.vsComputer);
  ASSERT_EQ(effectsPlayed(), (std::vector<int>{3}));
  const AudioBlock& block = *blocks().front();
  // The lamps change while the effect plays; the click returns once it has ended.
  auto lamps = dacWrites(pc.machine().portLog);
  ASSERT_EQ(lamps.size(), 2u);
  EXPECT_LT(lamps.front().time, block.time + 10ms);
  EXPECT_GE(pc.machine().now() + 55ms, blockEnd(block));
}

TEST_F(EffectsInPlay, TheGameOverScreenHidesTheCursorAndThenSoundsOne) {
  ASSERT_TRUE(sound.soundEnabled);
  using namespace picture_files;
  graphics.backBuffer = allocateBlock(64000);
  writeFile("zarn.pc3", standardPcx(Bytes(64000, 5), rampPalette()));
  game.firstScore = game.secondScore = 12;
  pc.machine().portLog.enabled = true;
  showResult();
  EXPECT_EQ(effectsPlayed(), (std::vector<int>{1}));
  const auto& log = pc.machine().portLog.entries;
  auto hide = std::find_if(log.begin(), log.end(), [](const PortLogEntry& e) {
    return e.kind == PortLogEntry::Interrupt && e.port == 0x33 && e.value == MouseHideCursor;
  });
  auto card = std::find_if(log.begin(), log.end(), [](const PortLogEntry& e) {
    return e.kind != PortLogEntry::Interrupt && e.port >= 0x220 && e.port <= 0x22F;
  });
  ASSERT_NE(hide, log.end());
  ASSERT_NE(card, log.end());
  EXPECT_LT(hide - log.begin(), card - log.begin()) << "the cursor goes before the sound starts";
}

TEST_F(EffectsInPlay, ARefusedMoveMakesNoSound) {
  ASSERT_TRUE(sound.soundEnabled);
  makeMove(7, FirstSide);
  size_t blocks = pc.host().audio.size();
  pc.machine().portLog.clear();
  pc.machine().portLog.enabled = true;
  makeMove(7, SecondSide);  // the point played last
  makeMove(7, FirstSide);   // its own
  EXPECT_EQ(pc.host().audio.size(), blocks);
  EXPECT_FALSE(soundPortsTouched(pc.machine().portLog));
  EXPECT_TRUE(pc.machine().portLog.entries.empty());
}
