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
  explicit SoundCardPorts(std::optional<uint16_t> cardBase = 0x220) : pc(withCardAt(cardBase)) {}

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
  uint16_t base = m.soundCard.base();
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
  m.out(0x22C, 0xD3);
  EXPECT_EQ(m.in(0x22C) & 0x80, 0x80);
  m.delay(SoundCard::WriteBusy);
  EXPECT_EQ(m.in(0x22C) & 0x80, 0x00);
}

TEST_F(SoundCardPorts, SpeakerCommands) {
  resetDsp();
  EXPECT_FALSE(m.soundCard.speakerOn());
  send(0xD1);
  EXPECT_TRUE(m.soundCard.speakerOn());
  send(0xD3);
  EXPECT_FALSE(m.soundCard.speakerOn());
  send(0xD1);
  resetDsp();  // a reset switches the speaker off again
  EXPECT_FALSE(m.soundCard.speakerOn());
}

TEST_F(SoundCardPorts, ByteWrittenWhileBusyIsLost) {
  resetDsp();
  send(0x40);
  m.out(0x22C, 100);  // no wait for the status: the DSP misses it
  send(0xD1);         // so this is taken as the time constant
  EXPECT_EQ(m.soundCard.timeConstant(), 0xD1);
  EXPECT_FALSE(m.soundCard.speakerOn());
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
  for (Case c :
       {Case{166, 11111}, Case{171, 11765}, Case{131, 8000}, Case{240, 62500}, Case{0, 3906}}) {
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

TEST_F(SoundCardPorts, SpeakerSwitchesAPlayingBlockOffAndOn) {
  resetDsp();
  std::vector<uint8_t> samples(11111);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>(i);
  putSamples(0x30000, samples);
  send(0xD1);
  programDma(0x30000, 11110);
  startOutput(166, 11110);  // one second of sound
  send(0xD3);
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_TRUE(audio[1].samples.empty());
  m.delay(500ms);
  MachineTime on = m.now();
  send(0xD1);
  ASSERT_EQ(audio.size(), 3u);
  // The block played on unheard; what is left of it sounds from here.
  MachineTime elapsed = audio[2].time - audio[0].time;
  size_t played = static_cast<size_t>(elapsed.count() * 11111 / 1'000'000'000);
  EXPECT_GE(audio[2].time, on);
  EXPECT_EQ(audio[2].samples.size(), samples.size() - played);
  EXPECT_EQ(audio[2].samples.front(), samples[played]);
}

TEST_F(SoundCardPorts, ResetCutsOffAPlayingBlock) {
  resetDsp();
  send(0xD1);
  programDma(0x30000, 11110);
  startOutput(166, 11110);
  resetDsp();
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_TRUE(audio[1].samples.empty());
}

TEST_F(SoundCardPorts, FinishedBlockNeedsNoCutting) {
  resetDsp();
  send(0xD1);
  programDma(0x30000, 9);
  startOutput(166, 9);
  m.delay(10ms);
  send(0xD3);
  EXPECT_EQ(audio.size(), 1u);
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
  EXPECT_FALSE(m.soundCard.fitted());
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
