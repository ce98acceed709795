#include "sound/effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/headless/audio_track.h"
#include "platform/mouse.h"
#include "sound/sound_fixture.h"

using namespace std::chrono_literals;

namespace {
double millisecondsSince(Machine& m, MachineTime start) {
  return std::chrono::duration<double, std::milli>(m.now() - start).count();
}
constexpr uint32_t TicksPerDay = 0x1800B0;

class Effects : public SoundTest {
 protected:
  explicit Effects(uint32_t clockSeconds = 12 * 3600) : SoundTest(machineWith(clockSeconds)) {}
  void SetUp() override { startSound(); }

  // Lets machine time run to just after the tick counter's next step, so that a test has a
  // whole tick (55 ms) before the counter moves again.
  uint32_t alignToTick() {
    uint32_t start = m.bios.ticks();
    while (m.bios.ticks() == start)
      m.delay(1ms / 10);
    return m.bios.ticks();
  }
  void waitForTicks(uint32_t ticks) {
    while (m.bios.ticks() != ticks)
      m.delay(1ms / 10);
  }
};

TEST_F(Effects, RateAndDurationFromTheTimeConstant) {
  struct Case {
    uint8_t fileTc;
    size_t samples;
    uint8_t dspTc;      // what the DSP is sent: recomputed from the rate
    uint32_t cardRate;  // what the card then plays at
    int32_t ticks;
  };
  const Case cases[] = {
      {166, 11111, 166, 11111, 18},  // 11111 Hz for one second
      {166, 5000, 166, 11111, 8},    // 8.193 ticks
      {166, 100, 166, 11111, 0},
      {170, 11628, 171, 11765, 18},  // rate 11628 sends 171, one more than the file
      {128, 7812, 128, 7813, 18},    // 7812.5 rounds to even: 7812, and 7812 gives back 128
      {131, 8000, 131, 8000, 18},
      {0, 3906, 0, 3906, 18},        // the slowest rate
      {240, 62500, 240, 62500, 18},  // the fastest that fits 16 bits
      {250, 62500, 240, 62500, 18},  // above 240: taken as 240
      {255, 62500, 240, 62500, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tc " << int{c.fileTc} << ", " << c.samples << " samples");
    writeFile("zarn.vo2", vocFile(c.fileTc, rampSamples(c.samples)));
    uint32_t counter = alignToTick();
    logPorts();
    audio.clear();
    playEffect(PlaceEffect);
    std::vector<uint8_t> dsp = dspBytes();
    ASSERT_EQ(dsp.size(), 6u);
    EXPECT_EQ(dsp[2], c.dspTc);
    auto n = static_cast<uint16_t>(c.samples - 1);
    EXPECT_EQ(dsp[4], static_cast<uint8_t>(n));
    EXPECT_EQ(dsp[5], static_cast<uint8_t>(n >> 8));
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.back().rate, c.cardRate);
    EXPECT_EQ(audio.back().samples.size(), c.samples);
    EXPECT_EQ(sound.soundEndTick, static_cast<int32_t>(counter) + c.ticks);
  }
}

TEST_F(Effects, BlockLengthBytesGiveTheSampleCount) {
  std::vector<uint8_t> file = vocFile(166, rampSamples(11051));
  ASSERT_EQ(file[27], 0x2D);
  ASSERT_EQ(file[28], 0x2B);
  ASSERT_EQ(file[29], 0x00);
  writeFile("zarn.vo5", file);
  logPorts();
  playEffect(CaptureEffect);
  std::vector<uint8_t> dsp = dspBytes();
  ASSERT_EQ(dsp.size(), 6u);
  EXPECT_EQ(dsp[4], 0x2A);  // 11,050 = 2B2Ah: the count minus one
  EXPECT_EQ(dsp[5], 0x2B);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].samples.size(), 11051u);
}

TEST_F(Effects, EffectPlaysEndToEndAtTheFilesRate) {
  // Effect 6 at 8000 Hz, then effect 2 at 11111 Hz cutting it off.
  std::vector<uint8_t> title = rampSamples(4000);
  std::vector<uint8_t> place(2000);
  for (size_t i = 0; i < place.size(); ++i)
    place[i] = static_cast<uint8_t>(128 + (i % 16) * 4);
  writeFile("zarn.vo6", vocFile(131, title));
  writeFile("zarn.vo2", vocFile(166, place));
  MachineTime started = m.now();
  playEffect(TitleEffect);
  m.delay(100ms);
  playEffect(PlaceEffect);
  ASSERT_EQ(audio.size(), 3u);
  EXPECT_EQ(audio[0].rate, 8000u);
  EXPECT_EQ(audio[0].samples, title);
  EXPECT_LT(audio[0].time - started, 1ms);
  EXPECT_TRUE(audio[1].samples.empty());  // the title sound cut off half way
  EXPECT_EQ(audio[2].rate, 11111u);
  EXPECT_EQ(audio[2].samples, place);
  // The samples went through soundBuffer and DMA channel 1.
  std::vector<uint8_t> buffer(place.size());
  copyFromMemory(buffer.data(), sound.soundBuffer, static_cast<uint32_t>(buffer.size()));
  EXPECT_EQ(buffer, place);
}

TEST_F(Effects, EffectReachesTheWavAtTheFilesRate) {
  // A ramp with no two neighbours alike and no middle value, so that it can be told from the
  // silence around it and from its own resampled repeats.
  std::vector<uint8_t> samples(3000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>(i % 100 + 1);
  writeFile("zarn.vo4", vocFile(131, samples));  // 8000 Hz
  m.delay(100ms);
  playEffect(ScreenEffect);
  m.delay(1000ms);
  ASSERT_EQ(writeWav("played.wav", audioTrack(audio, m.now())), "");
  std::vector<uint8_t> wav = readFile("played.wav");
  ASSERT_GT(wav.size(), 44u);
  std::vector<uint8_t> track(wav.begin() + 44, wav.end());
  auto first =
      std::find_if(track.begin(), track.end(), [](uint8_t v) { return v != TrackSilence; });
  auto last = std::find_if(first, track.end(), [](uint8_t v) { return v == TrackSilence; });
  // 3,000 samples at 8000 Hz last 375 ms: 8,269 samples of the track at 22,050 Hz.
  EXPECT_NEAR(static_cast<double>(last - first), 3000.0 * TrackRate / 8000, 2.0);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_NEAR(static_cast<double>(first - track.begin()),
              std::chrono::duration<double>(audio[0].time).count() * TrackRate, 2.0);
  std::vector<uint8_t> heard(first, last);
  heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
  EXPECT_EQ(heard, samples);
}

TEST_F(Effects, MoreThanTheBufferHoldsPlaysTheFirst65535Samples) {
  std::vector<uint8_t> samples = rampSamples(70000);
  writeFile("zarn.vo1", vocFile(166, samples));
  uint32_t afterBuffer = linearAddress(sound.soundBuffer) + 65535;
  m.ram()[afterBuffer] = 0x5A;
  uint32_t counter = alignToTick();
  logPorts();
  playEffect(GameOverEffect);
  EXPECT_EQ(m.ram()[afterBuffer], 0x5A);
  std::vector<uint8_t> dsp = dspBytes();
  ASSERT_EQ(dsp.size(), 6u);
  EXPECT_EQ(dsp[4], 0xFE);
  EXPECT_EQ(dsp[5], 0xFF);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].samples, std::vector<uint8_t>(samples.begin(), samples.begin() + 65535));
  // 65,535 / 11,111 s = 107.39 ticks
  EXPECT_EQ(sound.soundEndTick, static_cast<int32_t>(counter) + 107);
}

TEST_F(Effects, EffectWithoutSamplesSendsNothingAndEndsAtOnce) {
  writeFile("zarn.vo6", vocFile(166, rampSamples(22222)));
  playEffect(TitleEffect);  // a long sound still playing
  ASSERT_EQ(audio.size(), 1u);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> header = vocFile(166, {});
  const Case cases[] = {
      {"block length 2", vocFile(166, {})},
      {"block length 1", vocFile(166, {}, 1)},
      {"block length 0", vocFile(166, {}, 0)},
      {"header cut short", std::vector<uint8_t>(header.begin(), header.begin() + 31)},
      {"only the file header", std::vector<uint8_t>(header.begin(), header.begin() + 20)},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("zarn.vo3", c.file);
    m.delay(1ms);
    logPorts();
    playEffect(ToggleEffect);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(sound.soundEndTick, static_cast<int32_t>(m.bios.ticks()));
    MachineTime before = m.now();
    waitEffectEnd();
    EXPECT_LT(m.now() - before, 1ms);
    EXPECT_EQ(audio.size(), 1u);  // the long sound is not cut off
  }
}

TEST_F(Effects, FileShorterThanItsBlockLeavesTheRestOfTheBuffer) {
  fillBytes(sound.soundBuffer, 0x55, 65535);
  std::vector<uint8_t> file = vocFile(166, rampSamples(10), 102);
  file.pop_back();  // no terminator either
  writeFile("zarn.vo4", file);
  playEffect(ScreenEffect);
  ASSERT_EQ(audio.size(), 1u);
  std::vector<uint8_t> expected = rampSamples(10);
  expected.resize(100, 0x55);
  EXPECT_EQ(audio[0].samples, expected);
}

TEST_F(Effects, MissingEffectEndsTheProgramWithItsMessage) {
  auto code = pc.run([] { playEffect(ToggleEffect); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_TRUE(m.vga.textMode());
  uint8_t cells[4000];
  m.vga.copyTextCells(cells);
  std::string line;
  for (int column = 0; column < 80; ++column)
    line += static_cast<char>(cells[2 * column]);
  EXPECT_EQ(line.substr(0, 30), "Unable to find voc \"zarn.vo3\" ");
  EXPECT_EQ(line.find_first_not_of(' ', 29), std::string::npos);
}

TEST_F(Effects, WaitEndsAtTheEndTickExactly) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(11111)));
  alignToTick();
  playEffect(PlaceEffect);
  MachineTime played = m.now();
  waitEffectEnd();
  EXPECT_EQ(m.bios.ticks(), static_cast<uint32_t>(sound.soundEndTick));
  // 18 ticks of 54.9 ms, less the part of the first tick already gone.
  EXPECT_NEAR(millisecondsSince(m, played), 18 * 54.925, 55.0);
  MachineTime before = m.now();
  waitEffectEnd();  // already over: back at once
  EXPECT_LT(m.now() - before, 1ms);
}

// Moves made as the game makes them: the sound before ends, the mouse is polled until the
// click, the move waits for the sound before (over already) and plays its own. The effect's
// own looks at the counter, while the DSP takes its bytes and for the end tick, are no waiting:
// they must not let the PC idle into the next tick, whatever run of empty polls came before.
TEST_F(Effects, EndTickCountsFromTheTickTheEffectStartedIn) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(11111)));
  mouseCall(MouseReset);
  for (int polls = 0; polls < 2 * Machine::IdlePollsBeforeWaiting; ++polls) {
    SCOPED_TRACE(testing::Message() << polls << " empty mouse polls before the move");
    sound.soundEndTick = static_cast<int32_t>(alignToTick());
    waitEffectEnd();           // the sound before ends in this tick
    m.pointerMoved(polls, 0);  // the click seen, then nothing new
    mouseCall(MouseRead);
    for (int i = 0; i < polls; ++i)
      mouseCall(MouseRead);
    waitEffectEnd();
    // Just after a tick: the effect is started and timed long before the next.
    uint32_t counter = m.bios.ticks();
    playEffect(PlaceEffect);
    EXPECT_EQ(m.bios.ticks(), counter);
    EXPECT_EQ(sound.soundEndTick, static_cast<int32_t>(counter) + 18);
  }
}

TEST_F(Effects, WaitBeforeAnyEffectReturnsAtOnce) {
  MachineTime before = m.now();
  waitEffectEnd();
  EXPECT_LT(m.now() - before, 1ms);
}

class EffectsAtOneInTheMorning : public Effects {
 protected:
  // 0:59:59, the counter 65,525: three ticks short of FFF8h.
  EffectsAtOneInTheMorning() : Effects(3599) {}
};

TEST_F(EffectsAtOneInTheMorning, EndTickCarriesIntoTheHighWord) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(11111)));
  waitForTicks(0xFFF8);
  playEffect(PlaceEffect);
  EXPECT_EQ(sound.soundEndTick, 0x0001000A);
  waitEffectEnd();
  EXPECT_EQ(m.bios.ticks(), 0x0001000Au);
}

// The timer interrupt may strike between the two word reads of the counter. Each run below
// starts a little later than the one before, so that the hourly carry (FFFFh to 10000h)
// lands at every point of the program's reads once.
class EffectsAtTheHourlyCarry : public ::testing::Test {
 protected:
  // A PC at 0:59:59 with sound on, run until the counter reads ticks.
  static std::unique_ptr<HeadlessPc> pcAtTick(uint32_t ticks) {
    auto pc = std::make_unique<HeadlessPc>(machineWith(3599));
    resetProgramState();
    allocateBlock(64000);
    sound.soundBuffer = allocateBlock(65535);
    sound.soundEnabled = dspReset(2);
    speakerOn();
    while (pc->machine().bios.ticks() != ticks)
      pc->machine().delay(1ms / 10);
    return pc;
  }
  ScratchFolder folder;
};

TEST_F(EffectsAtTheHourlyCarry, EffectStartIsNeverReadAnHourAhead) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(11111)));
  for (MachineTime shift{}; shift < 80us; shift += 1500ns) {
    SCOPED_TRACE(testing::Message() << "started " << shift.count() << " ns later");
    auto pc = pcAtTick(0xFFFF);
    Machine& m = pc->machine();
    // From 80 us before the carry, so that the counter is read after it, to just before it.
    m.delay(m.bios.nextTickTime() - m.now() - 80us + shift);
    playEffect(PlaceEffect);
    EXPECT_TRUE(sound.soundEndTick == 0xFFFF + 18 || sound.soundEndTick == 0x10000 + 18)
        << std::hex << sound.soundEndTick;
  }
}

TEST_F(EffectsAtTheHourlyCarry, WaitAcrossTheCarryEndsAtItsTick) {
  for (MachineTime shift{}; shift < 8us; shift += 500ns) {
    SCOPED_TRACE(testing::Message() << "started " << shift.count() << " ns later");
    auto pc = pcAtTick(0xFFF8);
    Machine& m = pc->machine();
    m.delay(shift);
    sound.soundStartTick = 0xFFF8;
    sound.soundEndTick = 0x1000A;
    pc->host().timeLimit = m.now() + 10'000ms;
    pc->run([] { waitEffectEnd(); });
    EXPECT_FALSE(pc->stopped());
    EXPECT_EQ(m.bios.ticks(), 0x1000Au);
  }
}

class EffectsBeforeMidnight : public Effects {
 protected:
  // 23:59:59: nineteen ticks, just over a second, before the counter goes back to 0.
  EffectsBeforeMidnight() : Effects(86399) {}
  void SetUp() override {
    Effects::SetUp();
    // Were the wait to miss the end, it would spin until the next midnight; stop it early.
    pc.host().timeLimit = m.now() + 30'000ms;
  }
};

TEST_F(EffectsBeforeMidnight, EffectEndingAfterMidnightIsWaitedForToItsEnd) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(22222)));  // two seconds, 36 ticks
  alignToTick();
  playEffect(PlaceEffect);
  MachineTime played = m.now();
  ASSERT_GE(static_cast<uint32_t>(sound.soundEndTick), TicksPerDay);
  auto result = pc.run([] { waitEffectEnd(); });
  ASSERT_FALSE(pc.stopped()) << "the wait did not end at midnight's turn";
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(m.bios.ticks(), static_cast<uint32_t>(sound.soundEndTick) - TicksPerDay);
  EXPECT_NEAR(millisecondsSince(m, played), 36 * 54.925, 55.0);
}

TEST_F(EffectsBeforeMidnight, EffectOverBeforeMidnightIsNotWaitedForAfterIt) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(5000)));  // eight ticks
  alignToTick();
  playEffect(PlaceEffect);
  ASSERT_LT(static_cast<uint32_t>(sound.soundEndTick), TicksPerDay);
  m.delay(2000ms);  // past midnight
  ASSERT_LT(m.bios.ticks(), 100u);
  MachineTime before = m.now();
  pc.run([] { waitEffectEnd(); });
  ASSERT_FALSE(pc.stopped());
  EXPECT_LT(m.now() - before, 1ms);
}

// A PC whose every call takes longer than a tick, or half of one (a machine too slow for its
// clock): no two looks at the counter's low word agree, or few do. Effects still start, their
// end tick is never read an hour ahead or behind at the carry, and the wait ends.
class EffectsOnASlowMachine : public ::testing::Test {
 protected:
  // A PC at 0:59:57, 47 ticks before the hourly carry, with sound on.
  static std::unique_ptr<HeadlessPc> slowPc(MachineTime callCost) {
    MachineConfig config = machineWith(3597);
    config.callCost = callCost;
    auto pc = std::make_unique<HeadlessPc>(config);
    // So slow a PC never seems to wait: only the time limit tells a hang from it.
    pc->host().busyLimit = MachineTime::zero();
    resetProgramState();
    allocateBlock(64000);
    sound.soundBuffer = allocateBlock(65535);
    sound.soundEnabled = dspReset(2);
    return pc;
  }
  // Plays an effect; false when the run had to be stopped.
  static bool playTimed(HeadlessPc& pc) {
    uint32_t before = pc.machine().bios.ticks();
    pc.run([] { playEffect(PlaceEffect); });
    if (pc.stopped()) return false;
    uint32_t after = pc.machine().bios.ticks();
    EXPECT_GE(sound.soundEndTick, static_cast<int32_t>(before) + 18);
    EXPECT_LE(sound.soundEndTick, static_cast<int32_t>(after) + 18);
    return true;
  }
  ScratchFolder folder;
};

TEST_F(EffectsOnASlowMachine, EffectsStartAndEndThoughTheCounterMovesBetweenEveryLook) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(11111)));
  for (MachineTime callCost : {MachineTime(30ms), MachineTime(60ms), MachineTime(200ms)}) {
    SCOPED_TRACE(testing::Message() << callCost / 1ms << " ms a call");
    auto pc = slowPc(callCost);
    ASSERT_TRUE(sound.soundEnabled);
    for (int effect = 0; effect < 20; ++effect) {
      SCOPED_TRACE(testing::Message() << "effect " << effect);
      ASSERT_TRUE(playTimed(*pc)) << "never started";
      pc->run([] { waitEffectEnd(); });
      ASSERT_FALSE(pc->stopped()) << "never ended";
      EXPECT_GE(pc->machine().bios.ticks(), static_cast<uint32_t>(sound.soundEndTick));
    }
  }
}

TEST_F(EffectsOnASlowMachine, EffectStartedAtTheCarryIsTimedFromTheRightHour) {
  writeFile("zarn.vo2", vocFile(166, rampSamples(11111)));
  for (MachineTime callCost : {MachineTime(30ms), MachineTime(60ms)}) {
    // Each run starts a little later, so that the carry falls at every point of the reads.
    for (MachineTime shift{}; shift < 3000ms; shift += 3ms) {
      SCOPED_TRACE(testing::Message()
                   << callCost / 1ms << " ms a call, started " << shift / 1ms << " ms later");
      auto pc = slowPc(callCost);
      pc->machine().delay(shift);
      ASSERT_TRUE(playTimed(*pc)) << "never started";
    }
  }
}

class SoundOff : public SoundTest {};

TEST_F(SoundOff, EffectsTouchNothing) {
  ASSERT_FALSE(sound.soundEnabled);
  sound.soundEndTick = 0x7FFFFFFF;  // would never come, were it waited for
  logPorts();
  MachineTime before = m.now();
  auto code = pc.run([] {
    playEffect(ToggleEffect);  // "zarn.vo3" does not exist
    waitEffectEnd();
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_FALSE(pc.stopped());
  EXPECT_LT(m.now() - before, 1ms);
  EXPECT_TRUE(m.portLog.entries.empty());
  EXPECT_EQ(sound.soundEndTick, 0x7FFFFFFF);
  EXPECT_TRUE(audio.empty());
}
}  // namespace
