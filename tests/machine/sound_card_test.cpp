#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"

using namespace std::chrono_literals;

namespace {

MachineConfig withCardAt(std::optional<uint16_t> base) {
  MachineConfig config;
  config.soundBase = base;
  return config;
}

class SoundCardPorts : public ::testing::Test {
 protected:
  explicit SoundCardPorts(std::optional<uint16_t> cardBase = 0x220)
      : pc(withCardAt(cardBase)), base(cardBase.value_or(0)) {}

  uint16_t port(uint16_t offset) const { return static_cast<uint16_t>(base + offset); }

  void resetDsp() {
    m.out(port(0x06), 1);
    m.delay(3us);
    m.out(port(0x06), 0);
    m.delay(1ms);
    ASSERT_EQ(m.in(port(0x0E)) & 0x80, 0x80);
    ASSERT_EQ(m.in(port(0x0A)), 0xAA);
  }
  // As a driver sends a byte: wait for the write buffer, then write.
  void send(uint8_t byte) {
    while (m.in(port(0x0C)) & 0x80) {
    }
    m.out(port(0x0C), byte);
  }
  void putSamples(uint32_t physical, const std::vector<uint8_t>& samples) {
    for (size_t i = 0; i < samples.size(); ++i)
      m.ram()[physical + i] = samples[i];
  }
  void programDma(uint32_t physical, uint16_t countMinusOne) {
    m.out(0x0A, 0x05);
    m.out(0x0C, 0x00);
    m.out(0x0B, 0x49);
    m.out(0x02, static_cast<uint8_t>(physical));
    m.out(0x02, static_cast<uint8_t>(physical >> 8));
    m.out(0x83, static_cast<uint8_t>(physical >> 16));
    m.out(0x03, static_cast<uint8_t>(countMinusOne));
    m.out(0x03, static_cast<uint8_t>(countMinusOne >> 8));
    m.out(0x0A, 0x01);
  }
  void startOutput(uint8_t timeConstant, uint16_t countMinusOne) {
    send(0x40);
    send(timeConstant);
    send(0x14);
    send(static_cast<uint8_t>(countMinusOne));
    send(static_cast<uint8_t>(countMinusOne >> 8));
  }

  HeadlessPc pc;
  Machine& m = pc.machine();
  std::vector<AudioBlock>& audio = pc.host().audio;
  uint16_t base;
  // A short block on channel 1 and the DSP told to play it, at the time constant given or
  // else at the one it has: how many blocks have reached the host.
  size_t playShortBlock(std::optional<uint8_t> timeConstant = 166) {
    programDma(0x30000, 9);
    if (timeConstant) {
      startOutput(*timeConstant, 9);
    } else {
      send(0x14);
      send(9);
      send(0);
    }
    return audio.size();
  }
};

TEST_F(SoundCardPorts, ResetAnswersAaAfterAHeldPulse) {
  m.out(0x226, 1);
  m.delay(3us);
  m.out(0x226, 0);
  EXPECT_EQ(m.in(0x22E) & 0x80, 0x00);  // the DSP needs a little while
  m.delay(SoundCard::ResetRecovery);
  EXPECT_EQ(m.in(0x22E) & 0x80, 0x80);
  EXPECT_EQ(m.in(0x22A), 0xAA);
  EXPECT_EQ(m.in(0x22E) & 0x80, 0x00);  // the byte has been taken
}

TEST_F(SoundCardPorts, TooShortAResetPulseIsNotSeen) {
  m.out(0x226, 1);
  m.out(0x226, 0);  // one bus cycle later: about 1 us
  m.delay(1ms);
  EXPECT_EQ(m.in(0x22E) & 0x80, 0x00);
  EXPECT_NE(m.in(0x22A), 0xAA);
}

TEST_F(SoundCardPorts, DspIsBusyWhileHeldInReset) {
  m.out(0x226, 1);
  m.delay(1ms);
  EXPECT_EQ(m.in(0x22C) & 0x80, 0x80);
  EXPECT_EQ(m.in(0x22E) & 0x80, 0x00);
}

TEST_F(SoundCardPorts, WriteStatusIsBusyBrieflyAfterEachByte) {
  resetDsp();
  EXPECT_EQ(m.in(0x22C) & 0x80, 0x00);
  m.out(0x22C, 0xD1);
  EXPECT_EQ(m.in(0x22C) & 0x80, 0x80);
  m.delay(SoundCard::WriteBusy);
  EXPECT_EQ(m.in(0x22C) & 0x80, 0x00);
}

TEST_F(SoundCardPorts, OnlyTheSpeakerCommandMakesABlockHeard) {
  // Each row: the bytes sent after a reset, then whether a block played after them is heard.
  // A command the card does not have is ignored, and its data bytes are read as commands.
  struct Case {
    const char* what;
    std::vector<uint8_t> sent;
    bool heard;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"speaker on", {0xD1}, true},
      {"speaker on twice", {0xD1, 0xD1}, true},
      {"speaker off, which this card does not have", {0xD1, 0xD3}, true},
      {"speaker off alone", {0xD3}, false},
      {"version request: no answer, no speaker", {0xE1}, false},
      {"identification, its data byte read as the speaker command", {0xE0, 0xD1}, true},
      {"the time constant's data byte D1h is no command", {0x40, 0xD1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetDsp();
    audio.clear();
    for (uint8_t byte : c.sent)
      send(byte);
    EXPECT_EQ(m.in(port(0x0E)) & 0x80, 0x00) << "nothing for the program to read";
    EXPECT_EQ(playShortBlock(), c.heard ? 1u : 0u);
  }
}

TEST_F(SoundCardPorts, ResetSwitchesTheSpeakerOffAgain) {
  resetDsp();
  send(0xD1);
  resetDsp();
  EXPECT_EQ(playShortBlock(), 0u);
  send(0xD1);
  EXPECT_EQ(playShortBlock(), 1u);
}

TEST_F(SoundCardPorts, ResetTakesTheFallingEdgeOfAPulseOnly) {
  // Writing 0 with no 1 before it is no pulse: the DSP keeps its state, no answer comes.
  resetDsp();
  send(0xD1);
  m.out(port(0x06), 0);
  m.delay(1ms);
  EXPECT_EQ(m.in(port(0x0E)) & 0x80, 0x00);
  EXPECT_EQ(playShortBlock(), 1u) << "the speaker is still on";
  // A 1 written twice is one pulse, timed from the first.
  audio.clear();
  m.out(port(0x06), 1);
  m.delay(2us);
  m.out(port(0x06), 1);
  m.delay(1us);
  m.out(port(0x06), 0);
  m.delay(SoundCard::ResetRecovery);
  EXPECT_EQ(m.in(port(0x0E)) & 0x80, 0x80);
  EXPECT_EQ(m.in(port(0x0A)), 0xAA);
}

TEST_F(SoundCardPorts, TheDataLatchKeepsTheByteReadLast) {
  resetDsp();  // has read the 0xAA
  EXPECT_EQ(m.in(port(0x0A)), 0xAA);
  EXPECT_EQ(m.in(port(0x0E)) & 0x80, 0x00);
  // The ports the card leaves undecoded read as ones.
  for (int offset : {0x00, 0x04, 0x06, 0x08, 0x0B, 0x0D, 0x0F})
    EXPECT_EQ(m.in(port(static_cast<uint16_t>(offset))), 0xFF) << std::hex << offset;
}

TEST_F(SoundCardPorts, ByteWrittenWhileBusyIsLost) {
  resetDsp();
  send(0x40);
  m.out(0x22C, 100);  // no wait for the status: the DSP misses it
  send(0xD1);         // so this is taken as the time constant
  EXPECT_EQ(playShortBlock(std::nullopt), 0u) << "the speaker is not on";
  send(0xD1);
  ASSERT_EQ(playShortBlock(std::nullopt), 1u);
  EXPECT_EQ(audio[0].rate, SoundCard::rateFor(0xD1));
}

TEST_F(SoundCardPorts, SingleCycleOutputPlaysTheDmaBlockAtItsRate) {
  resetDsp();
  putSamples(0x30000, {0x80, 0x90, 0xA0, 0xB0, 0xC0});
  send(0xD1);
  programDma(0x30000, 4);
  MachineTime started = m.now();
  startOutput(166, 4);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].rate, 11111u);
  EXPECT_EQ(audio[0].samples, (std::vector<uint8_t>{0x80, 0x90, 0xA0, 0xB0, 0xC0}));
  EXPECT_GE(audio[0].time, started);
}

TEST_F(SoundCardPorts, RateFollowsTheTimeConstant) {
  struct Case {
    uint8_t tc;
    uint32_t rate;
  };
  // 1,000,000 / (256 - tc) to the nearest hertz, an exact half going up.
  for (Case c : {Case{166, 11111}, Case{171, 11765}, Case{131, 8000}, Case{240, 62500},
                 Case{0, 3906}, Case{1, 3922}, Case{128, 7813}, Case{255, 1'000'000}}) {
    EXPECT_EQ(SoundCard::rateFor(c.tc), c.rate) << int{c.tc};
  }
}

TEST_F(SoundCardPorts, BlockEndsWhereTheShorterCountEnds) {
  resetDsp();
  send(0xD1);
  programDma(0x30000, 2);  // three bytes on the controller
  startOutput(166, 9);     // ten asked for by the DSP
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].samples.size(), 3u);
  programDma(0x30000, 9);
  startOutput(166, 1);
  ASSERT_EQ(audio.size(), 3u);  // the second block cut the first (still playing) off
  EXPECT_TRUE(audio[1].samples.empty());
  EXPECT_EQ(audio[2].samples.size(), 2u);
}

TEST_F(SoundCardPorts, MaskedChannelGivesNoSound) {
  resetDsp();
  send(0xD1);
  programDma(0x30000, 9);
  m.out(0x0A, 0x05);
  startOutput(166, 9);
  EXPECT_TRUE(audio.empty());
}

TEST_F(SoundCardPorts, NothingSoundsWhileTheSpeakerIsOff) {
  resetDsp();
  programDma(0x30000, 9);
  startOutput(166, 9);
  EXPECT_TRUE(audio.empty());
}

TEST_F(SoundCardPorts, ABlockStartedWithTheSpeakerOffIsNeverHeard) {
  // This card sounds a block only from its start: one that runs unheard stays so, even when
  // the speaker comes on while it still runs.
  resetDsp();
  programDma(0x30000, 11110);
  startOutput(166, 11110);  // one second of sound
  m.delay(100ms);
  send(0xD1);
  m.delay(100ms);
  EXPECT_TRUE(audio.empty());
  EXPECT_EQ(playShortBlock(), 1u) << "the next block is heard";
}

TEST_F(SoundCardPorts, ResetCutsOffAPlayingBlock) {
  resetDsp();
  send(0xD1);
  programDma(0x30000, 11110);
  startOutput(166, 11110);
  resetDsp();
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_TRUE(audio[1].samples.empty());
  // The block is over: the next one starts without cutting it off again.
  send(0xD1);
  programDma(0x30000, 9);
  startOutput(166, 9);
  ASSERT_EQ(audio.size(), 3u);
  EXPECT_EQ(audio[2].samples.size(), 10u);
}

TEST_F(SoundCardPorts, FinishedBlockNeedsNoCutting) {
  resetDsp();
  send(0xD1);
  programDma(0x30000, 9);
  startOutput(166, 9);  // 10 samples: 0.9 ms
  m.delay(10ms);
  programDma(0x30000, 9);
  startOutput(166, 9);
  ASSERT_EQ(audio.size(), 2u) << "no empty block between the two";
  EXPECT_EQ(audio[1].samples.size(), 10u);
  m.delay(10ms);
  resetDsp();
  EXPECT_EQ(audio.size(), 2u) << "nor at the reset";
}

TEST_F(SoundCardPorts, StatusBytesHaveTheirUnusedBitsSet) {
  m.out(port(0x06), 1);
  EXPECT_EQ(m.in(port(0x0C)), 0xFF) << "busy in reset";
  EXPECT_EQ(m.in(port(0x0E)), 0x7F) << "nothing to read";
  m.delay(1ms);
  m.out(port(0x06), 0);
  m.delay(1ms);
  EXPECT_EQ(m.in(port(0x0C)), 0x7F) << "ready for a byte";
  EXPECT_EQ(m.in(port(0x0E)), 0xFF) << "the answer waits";
}

// The DSP's times to the nanosecond, on a machine whose calls cost nothing: each port access
// happens at the moment the test has brought the clock to.
class DspTiming : public ::testing::Test {
 protected:
  static MachineConfig exact() {
    MachineConfig config;
    config.soundBase = 0x220;
    config.callCost = MachineTime::zero();
    return config;
  }
  HeadlessPc pc{exact()};
  Machine& m = pc.machine();
  std::vector<AudioBlock>& audio = pc.host().audio;

  void waitTill(MachineTime time) { m.delay(time - m.now()); }
  bool answerWaiting() { return (m.in(0x22E) & 0x80) != 0; }
  bool busy() { return (m.in(0x22C) & 0x80) != 0; }
  // A reset pulse of the given length; returns the moment of its falling edge.
  MachineTime pulse(MachineTime length) {
    m.out(0x226, 1);
    m.delay(length);
    m.out(0x226, 0);
    return m.now();
  }
  void reset() {
    pulse(3us);
    m.delay(100us);
    ASSERT_EQ(m.in(0x22A), 0xAA);
  }
  void send(uint8_t byte) {
    m.delay(2us);
    m.out(0x22C, byte);
  }
};

TEST_F(DspTiming, APulseIsSeenFromThreeMicroseconds) {
  struct Case {
    MachineTime length;
    bool seen;
  };
  for (Case c : {Case{2999ns, false}, Case{3us, true}}) {
    MachineTime edge = pulse(c.length);
    waitTill(edge + 1ms);
    EXPECT_EQ(answerWaiting(), c.seen) << c.length.count() << " ns";
    m.in(0x22A);
  }
}

TEST_F(DspTiming, TheAnswerIsReadyAHundredMicrosecondsAfterTheFallingEdge) {
  MachineTime edge = pulse(3us);
  waitTill(edge + 99'999ns);
  EXPECT_FALSE(answerWaiting());
  EXPECT_TRUE(busy());
  EXPECT_EQ(m.in(0x22A), 0xAA) << "the latch holds it already";
  EXPECT_FALSE(answerWaiting()) << "but a read before the DSP is ready does not take it";
  waitTill(edge + 100us);
  EXPECT_TRUE(answerWaiting());
  EXPECT_FALSE(busy());
}

TEST_F(DspTiming, TheWriteBufferIsFullForTwoMicroseconds) {
  reset();
  m.out(0x22C, 0xD1);
  MachineTime written = m.now();
  waitTill(written + 1999ns);
  EXPECT_TRUE(busy());
  waitTill(written + 2us);
  EXPECT_FALSE(busy());
}

TEST_F(DspTiming, ABlockIsCutOffUntilItsLastSampleHasPlayed) {
  // At 10,000 samples a second (time constant 156) ten samples play for exactly 1 ms, 20,000
  // for exactly 2 s: a reset a nanosecond before the end cuts the block, one at the end does not.
  struct Case {
    uint16_t samples;
    MachineTime after;
    bool cut;
  };
  for (Case c : {Case{10, 999'999ns, true}, Case{10, 1ms, false},
                 Case{20'000, 1'999'999'999ns, true}, Case{20'000, 2s, false}}) {
    reset();
    audio.clear();
    send(0xD1);
    const auto n = static_cast<uint16_t>(c.samples - 1);
    m.out(0x0A, 0x05);
    m.out(0x0C, 0x00);
    m.out(0x0B, 0x49);
    m.out(0x02, 0x00);
    m.out(0x02, 0x00);
    m.out(0x83, 0x03);
    m.out(0x03, static_cast<uint8_t>(n));
    m.out(0x03, static_cast<uint8_t>(n >> 8));
    m.out(0x0A, 0x01);
    for (int byte : {0x40, 156, 0x14, n & 0xFF, n >> 8})
      send(static_cast<uint8_t>(byte));
    ASSERT_EQ(audio.size(), 1u);
    ASSERT_EQ(audio[0].rate, 10000u);
    ASSERT_EQ(audio[0].samples.size(), c.samples);
    waitTill(audio[0].time + c.after - 3us);
    pulse(3us);  // the reset ends the block at its falling edge
    EXPECT_EQ(audio.size(), c.cut ? 2u : 1u)
        << c.samples << " samples, " << c.after.count() << " ns";
    m.delay(1ms);
    m.in(0x22A);
  }
}

class SoundCardAt240 : public SoundCardPorts {
 protected:
  SoundCardAt240() : SoundCardPorts(0x240) {}
};

TEST_F(SoundCardAt240, AnswersOnlyAtItsOwnBase) {
  m.out(0x226, 1);
  m.delay(1ms);
  m.out(0x226, 0);
  m.delay(1ms);
  EXPECT_EQ(m.in(0x22E), 0xFF);  // nothing there: the open bus
  EXPECT_EQ(m.in(0x22A), 0xFF);
  resetDsp();
}

class NoSoundCard : public SoundCardPorts {
 protected:
  NoSoundCard() : SoundCardPorts(std::nullopt) {}
};

TEST_F(NoSoundCard, PortsReadAsTheOpenBus) {
  for (uint16_t p = 0x210; p <= 0x26F; ++p)
    EXPECT_EQ(m.in(p), 0xFF) << std::hex << p;
}

TEST_F(NoSoundCard, EveryBaseACardCanTakeIsClearOfTheOtherDevices) {
  ASSERT_TRUE(m.portMapped(0x3DA));  // the VGA's status: the map does show the devices
  for (uint32_t cardBase = 0; cardBase + SoundCard::PortsDecoded <= 0x10000; ++cardBase) {
    if (!SoundCard::fitsAt(static_cast<uint16_t>(cardBase))) continue;
    for (uint32_t p = cardBase; p < cardBase + SoundCard::PortsDecoded; ++p)
      EXPECT_FALSE(m.portMapped(static_cast<uint16_t>(p)))
          << "a card at " << std::hex << cardBase << " meets a device at " << p;
  }
  // Every cardBase the setup screen offers, 210h to 260h.
  for (uint16_t cardBase = 0x210; cardBase <= 0x260; cardBase += 0x10)
    EXPECT_TRUE(SoundCard::fitsAt(cardBase)) << std::hex << cardBase;
}
}  // namespace
