/*
 * Runs the card's reset and block playback on the headless PC and compares the port traffic, the
 * machine's clock and the audio blocks that reach the host. The reset tests use the PC's own card
 * at 220h or a port handler at 230h; the playback tests first need the buffers and the enabled
 * card that their fixture sets up. Log entries are checked by position, so the log is cleared
 * right before the call under test.
 */
#include "sound/sound_blaster.h"

#include <gtest/gtest.h>

#include "sound/sound_fixture.h"

using namespace std::chrono_literals;

namespace {
using Writes = std::vector<std::pair<uint16_t, uint16_t>>;

class SoundBlaster : public SoundTest {};

// A reset writes 1 and then 0 to base + 6, reads the status at base + Eh and takes AAh from base +
// Ah as the card's answer. The base is 200h + 10h x index, so index 2 gives 220h.
TEST_F(SoundBlaster, ResetOfIndex2TalksToTheCardAt220h) {
  logPorts();
  EXPECT_TRUE(dspReset(2));
  const auto& log = m.portLog.entries;
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, PortLogEntry::Out);
  EXPECT_EQ(log[0].port, 0x226);
  EXPECT_EQ(log[0].value, 1);
  EXPECT_EQ(log[1].kind, PortLogEntry::Out);
  EXPECT_EQ(log[1].port, 0x226);
  EXPECT_EQ(log[1].value, 0);
  EXPECT_EQ(log[2].kind, PortLogEntry::In);
  EXPECT_EQ(log[2].port, 0x22E);
  EXPECT_EQ(log[3].kind, PortLogEntry::In);
  EXPECT_EQ(log[3].port, 0x22A);
  EXPECT_EQ(log[3].value, 0xAA);
  // 10 ms between the two writes and 10 ms before the status read, give or take a bus cycle.
  EXPECT_NEAR(static_cast<double>((log[1].time - log[0].time).count()), 10e6, 5e3);
  EXPECT_NEAR(static_cast<double>((log[2].time - log[1].time).count()), 10e6, 5e3);

  EXPECT_EQ(sound.ports.resetPort, 0x226);
  EXPECT_EQ(sound.ports.readDataPort, 0x22A);
  EXPECT_EQ(sound.ports.writeDataPort, 0x22C);
  // Commands are written to this port and the busy flag is read from it, hence one number for both
  // fields.
  EXPECT_EQ(sound.ports.writeStatusPort, 0x22C);
  EXPECT_EQ(sound.ports.readStatusPort, 0x22E);
}

TEST_F(SoundBlaster, PortSetOfIndex1) {
  dspReset(1);
  EXPECT_EQ(sound.ports.resetPort, 0x216);
  EXPECT_EQ(sound.ports.readDataPort, 0x21A);
  EXPECT_EQ(sound.ports.writeDataPort, 0x21C);
  EXPECT_EQ(sound.ports.writeStatusPort, 0x21C);
  EXPECT_EQ(sound.ports.readStatusPort, 0x21E);
}

TEST_F(SoundBlaster, ResetAnswerDecidesFromOneStatusAndOneDataRead) {
  // A stand-in card at 230h whose status and data bytes the test chooses.
  uint8_t status = 0, data = 0;
  // The read handler holds both locals by reference, so each case changes the card's answer
  // without mapping the ports again.
  m.mapPorts(
      0x236, 0x23E,
      [&](uint16_t port) -> uint8_t {
        return port == 0x23E ? status : port == 0x23A ? data : 0xFF;
      },
      [](uint16_t, uint8_t) {});
  struct Case {
    uint8_t status, data;
    bool found, dataRead;
  };
  // Bit 7 of the status says that a byte is waiting. 7Fh has it clear, so the AAh behind it is not
  // read; 80h and FFh have it set, and then the data byte decides.
  for (Case c : {Case{0x00, 0xAA, false, false}, Case{0x7F, 0xAA, false, false},
                 Case{0x80, 0xAB, false, true}, Case{0xFF, 0x00, false, true},
                 Case{0x80, 0xAA, true, true}, Case{0xFF, 0xAA, true, true}}) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << "status " << int{c.status} << " data " << int{c.data});
    status = c.status;
    data = c.data;
    // Clearing the log for each case makes the counts below belong to one reset.
    logPorts();
    EXPECT_EQ(dspReset(3), c.found);
    int statusReads = 0, dataReads = 0;
    for (const PortLogEntry& e : m.portLog.entries) {
      if (e.kind != PortLogEntry::In) continue;
      statusReads += e.port == 0x23E;
      dataReads += e.port == 0x23A;
    }
    EXPECT_EQ(statusReads, 1);
    EXPECT_EQ(dataReads, c.dataRead ? 1 : 0);
  }
}

TEST_F(SoundBlaster, NoCardAtTheIndexIsNotFound) {
  EXPECT_FALSE(dspReset(4));  // nothing at 240h: the open bus reads FFh, not AAh
  EXPECT_FALSE(dspReset(0));  // nor at 200h
}

class DmaPlayback : public SoundTest {
 protected:
  void SetUp() override { startSound(); }
};

TEST_F(DmaPlayback, ProgramsTheControllerFirstThenTheDsp) {
  FarPtr buffer{0x5FFF, 0x0018};  // physical 60008h
  logPorts();
  startDmaPlayback(buffer, 0x1234, 11111);
  // After the speaker command, DMA channel 1 is masked, its byte flip-flop reset, and mode,
  // address, page and count are set before it is unmasked. The DSP's play command comes last, so
  // the controller is ready when the card asks for data. Both lengths go out less one, low byte
  // first: 1234h becomes 33h, 12h.
  EXPECT_EQ(writes(), (Writes{{0x22C, 0xD1},
                              {0x0A, 0x05},
                              {0x0C, 0x00},
                              {0x0B, 0x49},
                              {0x02, 0x08},
                              {0x02, 0x00},
                              {0x83, 0x06},
                              {0x03, 0x33},
                              {0x03, 0x12},
                              {0x0A, 0x01},
                              {0x22C, 0x40},
                              {0x22C, 166},
                              {0x22C, 0x14},
                              {0x22C, 0x33},
                              {0x22C, 0x12}}));
  // Every DSP byte waited for the write buffer: a status read comes before each write.
  const auto& log = m.portLog.entries;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].kind != PortLogEntry::Out || log[i].port != 0x22C) continue;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(log[i - 1].kind, PortLogEntry::In);
    EXPECT_EQ(log[i - 1].port, 0x22C);
    // Bit 7 is the busy flag, so the last poll before a write must find it clear.
    EXPECT_EQ(log[i - 1].value & 0x80, 0);
  }
}

TEST_F(DmaPlayback, AddressAndPageFromSegmentAndOffset) {
  struct Case {
    FarPtr buffer;
    uint8_t low, high, page;
  };
  // 1234:0010 is 12340h + 10h = 12350h: low 50h, high 23h, page 1.
  for (Case c : {Case{{0x5FFF, 0x0018}, 0x08, 0x00, 6}, Case{{0x1234, 0x0010}, 0x50, 0x23, 1},
                 Case{{0x0000, 0xFFFF}, 0xFF, 0xFF, 0}, Case{{0xF000, 0x0000}, 0x00, 0x00, 15},
                 // The offset's paragraphs carry the segment into the next page.
                 Case{{0x1FFF, 0x0010}, 0x00, 0x00, 2}}) {
    logPorts();
    startDmaPlayback(c.buffer, 10, 11111);
    Writes w = writes();
    ASSERT_GE(w.size(), 7u);
    // Entries 0 to 3 are the speaker command and the controller's mask, flip-flop and mode writes.
    EXPECT_EQ(w[4], std::make_pair(uint16_t{0x02}, uint16_t{c.low}));
    EXPECT_EQ(w[5], std::make_pair(uint16_t{0x02}, uint16_t{c.high}));
    EXPECT_EQ(w[6], std::make_pair(uint16_t{0x83}, uint16_t{c.page}));
  }
}

// Controller and DSP both take the length less one, so the shortest block sends 0 and still plays
// one sample.
TEST_F(DmaPlayback, LengthOneCountsZero) {
  logPorts();
  startDmaPlayback(sound.soundBuffer, 1, 11111);
  Writes w = writes();
  ASSERT_EQ(w.size(), 15u);
  EXPECT_EQ(w[7], std::make_pair(uint16_t{0x03}, uint16_t{0}));
  EXPECT_EQ(w[8], std::make_pair(uint16_t{0x03}, uint16_t{0}));
  EXPECT_EQ(dspBytes(), (std::vector<uint8_t>{0xD1, 0x40, 166, 0x14, 0x00, 0x00}));
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].samples.size(), 1u);
}

TEST_F(DmaPlayback, TimeConstantFromTheRateByTruncatingDivision) {
  struct Case {
    uint16_t rate;
    uint8_t tc;
  };
  // The constant is 256 - 1,000,000 / rate: 11628 divides to 85.99, cut to 85, and gives 171; 3906
  // divides to 256 and gives 0, the lowest constant a byte holds.
  for (Case c : {Case{11111, 166}, Case{11628, 171}, Case{8000, 131}, Case{7812, 128},
                 Case{7813, 129}, Case{62500, 240}, Case{3906, 0},
                 // 1,000,000 = 100 x 9901 + 9900: one short of the next whole quotient.
                 Case{9901, 156}}) {
    logPorts();
    startDmaPlayback(sound.soundBuffer, 10, c.rate);
    std::vector<uint8_t> bytes = dspBytes();
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bytes[2], c.tc) << c.rate;
  }
}

// The fixture has already switched the speaker on, yet D1h is expected again before each block.
// The 99 is the length of 100 less one.
TEST_F(DmaPlayback, EveryPlaybackSwitchesTheSpeakerOnFirst) {
  logPorts();
  startDmaPlayback(sound.soundBuffer, 100, 11111);
  startDmaPlayback(sound.soundBuffer, 100, 8000);
  EXPECT_EQ(dspBytes(), (std::vector<uint8_t>{0xD1, 0x40, 166, 0x14, 99, 0,  //
                                              0xD1, 0x40, 131, 0x14, 99, 0}));
}

TEST_F(DmaPlayback, CardPlaysTheBlockFromMemoryAtItsRate) {
  std::vector<uint8_t> samples = rampSamples(300);
  // The samples must be in place before the start, since the card fetches them from memory. The
  // rate comes back exact because 8000 gives constant 131, a whole 125 microseconds a sample.
  copyToMemory(sound.soundBuffer, samples.data(), 300);
  startDmaPlayback(sound.soundBuffer, 300, 8000);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].rate, 8000u);
  EXPECT_EQ(audio[0].samples, samples);
}

// A card that passed its reset and then never empties its write buffer.
class StuckDsp : public SoundTest {
 protected:
  // Does the set-up without startSound(), which would reset index 2 and send the speaker command
  // here instead of in the test. FFh has bit 7 set: at the status port that lets the reset pass,
  // at 23Ch it means busy.
  void SetUp() override {
    m.mapPorts(
        0x236, 0x23E,
        [](uint16_t port) -> uint8_t {
          if (port == 0x23A) return 0xAA;
          return 0xFF;  // data waiting, and the write buffer always full
        },
        [this](uint16_t port, uint8_t) { written += port == 0x23C; });
    sound.soundBuffer = allocateBlock(65535);
    sound.soundEnabled = dspReset(3);
    ASSERT_TRUE(sound.soundEnabled);
  }
  int written = 0;
};

TEST_F(StuckDsp, GivesUpAfterAboutATenthOfASecondAndSwitchesSoundOff) {
  MachineTime before = m.now();
  speakerOn();
  MachineTime waited = m.now() - before;
  EXPECT_GE(waited, 100ms);
  EXPECT_LE(waited, 170ms);
  EXPECT_FALSE(sound.soundEnabled);
  EXPECT_EQ(written, 0);
  // The rest of the run goes on silently and at once.
  before = m.now();
  // With sound switched off, playback must return without polling the card: one more timeout would
  // cost at least 100 ms.
  startDmaPlayback(sound.soundBuffer, 100, 11111);
  EXPECT_LT(m.now() - before, 1ms);
  EXPECT_EQ(written, 0);
}
}  // namespace
