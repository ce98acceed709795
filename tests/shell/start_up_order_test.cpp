// The start-up as the card, DOS and the clock see it: the card reset only for a chosen port,
// its speaker switched on once it has answered and only then, the two buffers handed out in
// their order, and the generator seeded from the time of day.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/random.h"
#include "graphics/graphics_state.h"
#include "sessions/session_fixture.h"
#include "shell/shell_state.h"
#include "sound/sound_state.h"

using namespace std::chrono_literals;
using namespace session;

namespace {
bool isDmaPort(uint16_t port) {
  return port <= 0x0F || port == 0x83;
}
bool isCardPort(uint16_t port) {
  return port >= 0x200 && port <= 0x26F;
}

struct Access {
  PortLogEntry::Kind kind;
  uint16_t port;
  uint16_t value;  // outputs only
  bool operator==(const Access&) const = default;
};
void PrintTo(const Access& a, std::ostream* os) {
  *os << (a.kind == PortLogEntry::Out ? "out " : "in ") << std::hex << a.port;
  if (a.kind == PortLogEntry::Out) *os << "=" << a.value;
}

constexpr auto In = PortLogEntry::In;
constexpr auto Out = PortLogEntry::Out;

// Title, first board, Esc; the closing message's top rows are kept before Enter ends it.
struct ShortRun {
  ShortRun(const std::string& settings, const MachineConfig& config = {}) : pc(config) {
    folder.write("zarn.inst", settings);
    pc.machine().portLog.enabled = true;
    hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
        .when(boardReady, hand.key(EscAscii, EscScan))
        .when(
            textShown,
            [this](Machine& m) {
              subject = textRow(m, 4);
              hand.key(EnterAscii, EnterScan)(m);
            },
            200);
    code = pc.run(zarnProgram);
  }

  // The card's accesses, in order, up to the first access of the DMA controller (or all).
  // The write status can be left out: how often it reads busy is the card's affair.
  std::vector<Access> cardAccesses(bool beforeFirstDma, bool writeStatus = false) const {
    std::vector<Access> accesses;
    for (const PortLogEntry& e : pc.machine().portLog.entries) {
      if (e.kind != In && e.kind != Out) continue;
      if (beforeFirstDma && isDmaPort(e.port)) break;
      if (!writeStatus && e.kind == In && (e.port & 0x0F) == 0x0C) continue;
      if (isCardPort(e.port))
        accesses.push_back({e.kind, e.port, e.kind == Out ? e.value : uint16_t{0}});
    }
    return accesses;
  }
  const PortLogEntry* firstOut(uint16_t port, uint16_t value) const {
    for (const PortLogEntry& e : pc.machine().portLog.entries)
      if (e.kind == Out && e.port == port && e.value == value) return &e;
    return nullptr;
  }

  DataFolder folder;
  mutable HeadlessPc pc;
  Hand hand{pc};
  std::optional<int> code;
  std::string subject;
};
}  // namespace

TEST(StartUpOrder, ResetsTheCardAtTheChosenPortAndSwitchesItsSpeakerOnBeforeTheTitle) {
  ShortRun run("2\r\n");
  ASSERT_EQ(run.code, 0);
  // Then the title's effect: its own speaker-on, and the DMA controller programmed.
  EXPECT_EQ(run.cardAccesses(true), (std::vector<Access>{{Out, 0x226, 1},
                                                         {Out, 0x226, 0},
                                                         {In, 0x22E, 0},
                                                         {In, 0x22A, 0},
                                                         {Out, 0x22C, 0xD1},
                                                         {Out, 0x22C, 0xD1}}));
  // Ten milliseconds of reset pulse, and ten more before the card's answer is read.
  const std::vector<PortLogEntry>& log = run.pc.machine().portLog.entries;
  const PortLogEntry* pulse = run.firstOut(0x226, 1);
  const PortLogEntry* release = run.firstOut(0x226, 0);
  ASSERT_TRUE(pulse && release);
  auto status = std::find_if(log.begin(), log.end(),
                             [](const PortLogEntry& e) { return e.kind == In && e.port == 0x22E; });
  ASSERT_NE(status, log.end());
  EXPECT_GE(release->time - pulse->time, 10ms);
  EXPECT_LT(release->time - pulse->time, 11ms);
  EXPECT_GE(status->time - release->time, 10ms);
  EXPECT_LT(status->time - release->time, 11ms);
}

TEST(StartUpOrder, CardThatDoesNotAnswerIsResetOnceAndNeverSpokenToAgain) {
  // No card: the status reads FFh, so the data port is read too, and FFh is no answer.
  MachineConfig config;
  config.soundBase.reset();
  ShortRun run("2\r\n", config);
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(
      run.cardAccesses(false, true),
      (std::vector<Access>{{Out, 0x226, 1}, {Out, 0x226, 0}, {In, 0x22E, 0}, {In, 0x22A, 0}}));
  EXPECT_EQ(effectsStarted(run.pc), 0u);
}

TEST(StartUpOrder, FirstPortIsACardLikeTheOthers) {
  MachineConfig config;
  config.soundBase = 0x210;
  ShortRun run("1\r\n", config);
  ASSERT_EQ(run.code, 0);
  EXPECT_NE(run.firstOut(0x216, 1), nullptr);
  EXPECT_EQ(effectsStarted(run.pc), 7u);
}

TEST(StartUpOrder, NoSoundChosenLeavesEveryCardPortAlone) {
  ShortRun run("0\r\n");
  ASSERT_EQ(run.code, 0);
  EXPECT_TRUE(run.cardAccesses(false).empty());
  EXPECT_EQ(effectsStarted(run.pc), 0u);
}

TEST(StartUpOrder, SamplesLieInTheBlockHandedOutAfterThePicture) {
  ShortRun run("2\r\n");
  ASSERT_EQ(run.code, 0);
  // The DMA controller's address and page of the first effect: where soundBuffer lies.
  std::vector<uint16_t> address, page;
  for (const PortLogEntry& e : run.pc.machine().portLog.entries) {
    if (e.kind != Out) continue;
    if (e.port == 0x02) address.push_back(e.value);
    if (e.port == 0x83) page.push_back(e.value);
  }
  ASSERT_GE(address.size(), 2u);
  ASSERT_GE(page.size(), 1u);
  const uint32_t samplesAt = uint32_t{page[0]} << 16 | address[1] << 8 | address[0];
  // DOS hands out the lowest free memory first: the second block lies above the first.
  EXPECT_GE(samplesAt, linearAddress(graphics.backBuffer) + 64000);
}

TEST(StartUpOrder, TheClockSeedsTheGeneratorWhoseFirstDrawPicksTheLanguage) {
  // The closing message's first language is the run's first draw of 0 or 1 when no move was
  // made: 0 Dutch, 1 English. Across a few starting times of day both come up.
  const std::string Dutch = "Subj: Re: Bronkode beschikbaar?";
  const std::string English = "Subj: Re: Sourcecode available?";
  std::set<std::string> subjects;
  for (uint32_t minute = 0; minute < 8; ++minute) {
    MachineConfig config;
    config.clockSeconds = 9 * 3600 + minute * 60 + 7;
    uint16_t draw = 2;
    HeadlessPc generator(config);
    generator.run([&draw] {
      resetProgramState();
      seedRandomFromClock();
      draw = randomBelow(2);
    });
    ShortRun run("2\r\n", config);
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.subject, draw == 0 ? Dutch : English) << "clock " << config.clockSeconds;
    subjects.insert(run.subject);
  }
  EXPECT_EQ(subjects, (std::set<std::string>{Dutch, English}));
}

TEST(StartUpOrder, EveryRunStartsFromTheProgramsFirstState) {
  // A run that leaves against the computer, then another in the same process: the second
  // starts, as a program just loaded does, with two people at the board.
  constexpr size_t ModeLamps = 252 * 3;
  std::array<std::array<uint8_t, 6>, 3> lamps{};
  auto seeLamps = [](std::array<uint8_t, 6>& into) {
    return [&into](Machine& m) { std::copy_n(m.vga.dac().begin() + ModeLamps, 6, into.begin()); };
  };
  {
    DataFolder folder;
    folder.write("zarn.inst", "0\r\n");
    HeadlessPc pc;
    Hand hand(pc);
    hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
        .when(boardReady,
              [&](Machine& m) {
                seeLamps(lamps[0])(m);
                hand.click(ComputerButtonX, ComputerButtonY)(m);
              })
        .when(boardReady,
              [&](Machine& m) {
                seeLamps(lamps[1])(m);
                hand.key(EscAscii, EscScan)(m);
              })
        .when(textShown, hand.key(EnterAscii, EnterScan), 200);
    ASSERT_EQ(pc.run(zarnProgram), 0);
    ASSERT_TRUE(hand.done());
  }
  DataFolder folder;
  folder.write("zarn.inst", "0\r\n");
  HeadlessPc pc;
  Hand hand(pc);
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady,
            [&](Machine& m) {
              seeLamps(lamps[2])(m);
              hand.key(EscAscii, EscScan)(m);
            })
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(pc.run(zarnProgram), 0);
  ASSERT_TRUE(hand.done());
  EXPECT_NE(lamps[1], lamps[0]);  // the switch shows
  EXPECT_EQ(lamps[2], lamps[0]);
}
