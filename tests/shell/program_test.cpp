// The order of a run as the PC sees it: the font read before the first mode switch, the mouse
// reset right after it, the card woken before the title, which screens write the palette, and
// the exit screens with their pause.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "dac_passes.h"
#include "sessions/session_fixture.h"

using namespace std::chrono_literals;

using namespace session;

namespace {
bool isInterrupt(const PortLogEntry& e, uint8_t number, uint16_t ax) {
  return e.kind == PortLogEntry::Interrupt && e.port == number && e.value == ax;
}

class ProgramRun : public testing::Test {
 protected:
  void SetUp() override {
    folder.write("zarn.inst", "2\r\n");
    pc.machine().portLog.enabled = true;
    watchPicture(0ms);
    hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
        .when(boardReady, hand.key(EscAscii, EscScan))
        .when(textShown, hand.key(EnterAscii, EnterScan), 200);
    code = pc.run(zarnProgram);
  }

  const std::vector<PortLogEntry>& log() { return pc.machine().portLog.entries; }
  size_t first(const std::function<bool(const PortLogEntry&)>& match, size_t from = 0) {
    for (size_t i = from; i < log().size(); ++i)
      if (match(log()[i])) return i;
    return log().size();
  }
  size_t last(const std::function<bool(const PortLogEntry&)>& match, size_t before) {
    for (size_t i = before; i-- > 0;)
      if (match(log()[i])) return i;
    return log().size();
  }
  size_t passesBetween(MachineTime from, MachineTime to) {
    auto passes = dacPasses(pc.machine().portLog);
    return static_cast<size_t>(std::count_if(passes.begin(), passes.end(), [&](const DacPass& p) {
      return p.time >= from && p.time < to;
    }));
  }
  std::vector<MachineTime> effectTimes() {
    std::vector<MachineTime> times;
    for (const AudioBlock& block : pc.host().audio)
      if (!block.samples.empty()) times.push_back(block.time);
    return times;
  }

  // The last moment the picture changed in mode 13h, looked at every millisecond of machine
  // time until the text screen is back: a look comes at the program's next call into the PC,
  // so the end of a drawing loop is seen at the call that follows it.
  void watchPicture(MachineTime at) {
    pc.at(at, [this](Machine& m) {
      if (m.vga.textMode()) {
        if (pictureChangedAt != MachineTime{}) return;
      } else if (m.vga.version() != pictureVersion) {
        pictureVersion = m.vga.version();
        pictureChangedAt = m.now();
      }
      watchPicture(m.now() + 1ms);
    });
  }
  uint64_t pictureVersion = ~0ull;
  MachineTime pictureChangedAt{};

  DataFolder folder;
  HeadlessPc pc;
  Hand hand{pc};
  std::optional<int> code;
};
}  // namespace

TEST_F(ProgramRun, StartsUpInItsOrder) {
  ASSERT_EQ(code, 0);
  size_t fontSave = first([](const PortLogEntry& e) {
    return e.kind == PortLogEntry::OutWord && e.port == 0x3C4 && e.value == 0x0402;
  });
  size_t lastFontWord = last(
      [](const PortLogEntry& e) {
        return e.kind == PortLogEntry::OutWord && e.port == 0x3CE && e.value == 0x0E06;
      },
      log().size());
  size_t graphicsMode = first([](const PortLogEntry& e) { return isInterrupt(e, 0x10, 0x0013); });
  size_t mouseReset = first([](const PortLogEntry& e) { return isInterrupt(e, 0x33, 0x0000); });
  size_t dspReset = first([](const PortLogEntry& e) {
    return e.kind == PortLogEntry::Out && e.port == 0x226 && e.value == 1;
  });
  size_t speakerOn = first([](const PortLogEntry& e) {
    return e.kind == PortLogEntry::Out && e.port == 0x22C && e.value == 0xD1;
  });
  size_t firstPalette = first([](const PortLogEntry& e) {
    return e.kind == PortLogEntry::Out && e.port == 0x3C8 && e.value == 0;
  });

  EXPECT_EQ(fontSave, 0u);  // nothing reaches the PC's ports before the font is read
  EXPECT_LT(lastFontWord, graphicsMode);
  EXPECT_EQ(mouseReset, graphicsMode + 1);
  EXPECT_LT(mouseReset, dspReset);
  EXPECT_LT(dspReset, speakerOn);
  EXPECT_LT(speakerOn, firstPalette);
  EXPECT_LT(graphicsMode, log().size());
  EXPECT_LT(speakerOn, log().size());
}

TEST_F(ProgramRun, WritesThePaletteOfTitleIntroAndBoardButNotOfThePassage) {
  ASSERT_EQ(code, 0);
  // Effects: title, intro, passage, board; then the three exit screens.
  std::vector<MachineTime> effects = effectTimes();
  ASSERT_EQ(effects.size(), 7u);
  EXPECT_EQ(effectsPlayed(pc), (std::vector<int>{6, 4, 4, 4, 4, 4, 4}));
  size_t show = first([](const PortLogEntry& e) { return isInterrupt(e, 0x33, 0x0001); });
  ASSERT_LT(show, log().size());
  // Each screen's effect starts before its palette goes out, but the board's after it.
  EXPECT_EQ(passesBetween(0ms, effects[0]), 0u);
  EXPECT_EQ(passesBetween(effects[0], effects[1]), 1u);  // the title; black through its colours
  EXPECT_EQ(passesBetween(effects[1], effects[2]), 1u);  // the intro
  EXPECT_EQ(passesBetween(effects[2], effects[3]), 1u);  // the passage none, the board's
  EXPECT_EQ(passesBetween(effects[3], log()[show].time), 0u);
}

TEST_F(ProgramRun, LeavesThroughPassageIntroAndBlackThenPauses) {
  ASSERT_EQ(code, 0);
  std::vector<MachineTime> effects = effectTimes();
  ASSERT_EQ(effects.size(), 7u);
  size_t textMode = first([](const PortLogEntry& e) { return isInterrupt(e, 0x10, 0x0003); });
  ASSERT_LT(textMode, log().size());
  size_t hide = last([](const PortLogEntry& e) { return isInterrupt(e, 0x33, 0x0002); }, textMode);
  ASSERT_LT(hide, textMode);
  const MachineTime hidden = log()[hide].time;
  EXPECT_LT(hidden, effects[4]);
  // The passage through the board's palette, the intro with its own, black through the intro's.
  EXPECT_EQ(passesBetween(hidden, effects[5]), 0u);
  EXPECT_EQ(passesBetween(effects[5], effects[6]), 1u);
  EXPECT_EQ(passesBetween(effects[6], log()[textMode].time), 0u);
  // The black screen's dissolve, then the half-second pause and the end of its effect.
  EXPECT_GE(log()[textMode].time - effects[6], 500ms);
}

TEST_F(ProgramRun, PausesHalfASecondOnTheBlackScreen) {
  ASSERT_EQ(code, 0);
  size_t textMode = first([](const PortLogEntry& e) { return isInterrupt(e, 0x10, 0x0003); });
  ASSERT_LT(textMode, log().size());
  // The effect of the black screen ends during its dissolve, so from the dissolve's last pixel
  // to the text screen is the pause alone, with no wait for the effect in it.
  const AudioBlock& black = pc.host().audio.back();
  ASSERT_FALSE(black.samples.empty());
  const MachineTime effectEnd =
      black.time +
      MachineTime(static_cast<int64_t>(black.samples.size() * 1'000'000'000ull / black.rate));
  ASSERT_LT(effectEnd, pictureChangedAt);
  const MachineTime pause = log()[textMode].time - pictureChangedAt;
  EXPECT_GE(pause, 500ms);
  // The dissolve's last frame is paced like every other: up to a frame's time after its pixels.
  EXPECT_LE(pause, 500ms + Machine::FrameInterval + 1ms);
}
