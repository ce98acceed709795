#include "sound/sound_setup.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/program.h"
#include "shell/text_screen.h"
#include "sound/effects.h"
#include "sound/sound_fixture.h"

using namespace std::chrono_literals;

namespace {

using Pixels = std::vector<uint8_t>;
using Dac = std::array<uint8_t, 768>;

// A 320 x 200, 256-colour PCX file: header, run-length lines, the marker 12 and the palette
// in 8-bit components.
std::vector<uint8_t> pcxFile(const Pixels& pixels, const std::array<uint8_t, 768>& palette) {
  std::vector<uint8_t> bytes(128, 0);
  bytes[0] = 10, bytes[1] = 5, bytes[2] = 1, bytes[3] = 8;
  bytes[8] = 319 & 0xFF, bytes[9] = 319 >> 8, bytes[10] = 199, bytes[65] = 1;
  bytes[66] = 320 & 0xFF, bytes[67] = 320 >> 8;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320;) {
      uint8_t value = pixels[y * 320 + x];
      int run = 1;
      while (x + run < 320 && run < 63 && pixels[y * 320 + x + run] == value)
        ++run;
      if (run > 1 || value >= 192) bytes.push_back(static_cast<uint8_t>(0xC0 | run));
      bytes.push_back(value);
      x += run;
    }
  }
  bytes.push_back(12);
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  return bytes;
}

// The setup picture: each row's mark painted in its own colour 240 + r at the row's left.
Pixels setupPixels() {
  Pixels pixels(64000, 1);
  for (int r = 0; r < 8; ++r)
    for (int y = 74 + 6 * r; y <= 77 + 6 * r; ++y)
      for (int x = 124; x <= 127; ++x)
        pixels[y * 320 + x] = static_cast<uint8_t>(240 + r);
  return pixels;
}

std::array<uint8_t, 768> setupPalette() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<uint8_t>(i / 2);
  }
  return palette;
}

// The user's screen in colours of its own (yellow on blue), so that colours put back can be told
// from those a fresh text mode gives.
constexpr uint8_t UserColours = 0x1E;

class SetupScreen : public SoundTest {
 protected:
  explicit SetupScreen(MachineConfig config = {}) : SoundTest(inUserColours(config)) {}
  static MachineConfig inUserColours(MachineConfig config) {
    config.startAttribute = UserColours;
    return config;
  }

  void SetUp() override {
    writeFile("zarn.pc6", pcxFile(setupPixels(), setupPalette()));
    std::array<uint8_t, 768> white;
    white.fill(255);
    writeFile("zarn.pc7", pcxFile(Pixels(64000, 7), white));
    m.vga.copyTextCells(userScreen.data());
    userCursor = m.vga.cursorCell();
  }

  // The program's start-up, with the setup on its road: buffers, the user's screen saved, mode
  // 13h, the mouse, the setup, the card.
  std::optional<int> runSetup(std::function<void()> then = [] {}) {
    return pc.run([&] {
      startUp();
      returned = true;
      returnedAt = m.now();
      then();
    });
  }

  void at(MachineTime time, std::function<void(Machine&)> action) { pc.at(time, action); }
  // A press of the buttons at pixel (x, y) of the screen, held for a while.
  void click(MachineTime time, int x, int y, uint16_t buttons = 1, MachineTime held = 100ms) {
    at(time, [=](Machine& machine) {
      machine.pointerMoved(x, y);
      machine.buttonsChanged(buttons);
    });
    at(time + held, [](Machine& machine) { machine.buttonsChanged(0); });
  }
  void key(MachineTime time, uint8_t ascii, uint8_t scan) {
    at(time, [=](Machine& machine) { machine.keyStroke(ascii, scan); });
  }
  // The DAC as it stands at a moment of the run.
  void snapshot(MachineTime time, Dac& dac) {
    at(time, [&dac](Machine& machine) { dac = machine.vga.dac(); });
  }
  // Which of the marks 240 to 247 are lit in grey; every other one must be black.
  static std::vector<int> litMarks(const Dac& dac) {
    std::vector<int> lit;
    for (int i = 240; i <= 247; ++i) {
      const uint8_t* c = &dac[3 * i];
      if (c[0] == 46 && c[1] == 46 && c[2] == 46)
        lit.push_back(i);
      else
        EXPECT_TRUE(c[0] == 0 && c[1] == 0 && c[2] == 0) << "mark " << i;
    }
    return lit;
  }

  std::array<uint8_t, 4000> userScreen{};
  uint16_t userCursor = 0;
  bool returned = false;
  MachineTime returnedAt{};
};

using Lit = std::vector<int>;

TEST_F(SetupScreen, NoSettingsFileShowsRowZero) {
  Dac dac{};
  snapshot(5s, dac);
  click(6s, 180, 130);  // save
  click(9s, 10, 10);    // leave the confirmation
  runSetup();
  ASSERT_TRUE(returned);
  EXPECT_EQ(litMarks(dac), (Lit{240}));
  // The rest of the palette is the picture's own, in six bits.
  EXPECT_EQ(dac[3 * 100], 100 >> 2);
  EXPECT_EQ(dac[3 * 100 + 1], 155 >> 2);
  EXPECT_EQ(sound.soundPortIndex, 0);
  EXPECT_EQ(readFile("zarn.inst"), (std::vector<uint8_t>{'0', 13, 10}));
}

TEST_F(SetupScreen, WordInTheFileShowsRowZero) {
  writeFile("zarn.inst", {'w', 'o', 'r', 'd'});
  Dac dac{};
  snapshot(5s, dac);
  key(6s, 27, 0x01);
  runSetup();
  EXPECT_EQ(litMarks(dac), (Lit{240}));
}

TEST_F(SetupScreen, ValueBeyondTheLastPortShowsRowZero) {
  writeFile("zarn.inst", {'9', 13, 10});
  Dac dac{};
  snapshot(5s, dac);
  click(6s, 180, 130);
  click(9s, 10, 10);
  runSetup();
  ASSERT_TRUE(returned);
  EXPECT_EQ(litMarks(dac), (Lit{240}));
  EXPECT_EQ(sound.soundPortIndex, 0);
}

TEST_F(SetupScreen, ClickOnRowOneLightsRowsOneAndThreeAndSavesTwo) {
  Dac afterRow{}, afterSave{};
  click(5s, 150, 80);  // row 1
  snapshot(5s + 500ms, afterRow);
  click(6s, 190, 140);  // save
  snapshot(9s, afterSave);
  click(10s, 10, 10);
  runSetup();
  ASSERT_TRUE(returned);
  EXPECT_EQ(litMarks(afterRow), (Lit{241, 243}));
  EXPECT_EQ(sound.soundPortIndex, 2);
  EXPECT_EQ(readFile("zarn.inst"), (std::vector<uint8_t>{'2', 13, 10}));
  // The confirmation picture is shown through the setup palette, rows lit as they were.
  EXPECT_EQ(afterSave, afterRow);
}

// A click on a row sends the DAC the eight row marks and nothing else: the rest of the
// palette is on the display already, and writing it again would show as a flicker of the
// whole screen on a slow card.
TEST_F(SetupScreen, ARowClickWritesTheRowMarksAloneToTheDac) {
  at(5s - 1ms, [this](Machine&) { logPorts(); });
  click(5s, 150, 100);  // row 4: the card's line and port 230h
  at(5s + 500ms, [this](Machine&) { m.portLog.enabled = false; });
  key(6s, 27, 0x01);
  EXPECT_EQ(runSetup(), 1);
  std::vector<std::pair<uint16_t, uint16_t>> dac, marks;
  for (auto write : writes())
    if (write.first == 0x3C8 || write.first == 0x3C9) dac.push_back(write);
  for (uint16_t entry = 240; entry <= 247; ++entry) {
    const uint16_t level = entry == 241 || entry == 244 ? 46 : 0;
    marks.insert(marks.end(), {{0x3C8, entry}, {0x3C9, level}, {0x3C9, level}, {0x3C9, level}});
  }
  // Once on every pass that finds the button held.
  ASSERT_FALSE(dac.empty());
  ASSERT_EQ(dac.size() % marks.size(), 0u) << dac.size() << " writes";
  for (size_t pass = 0; pass < dac.size(); pass += marks.size())
    EXPECT_TRUE(std::equal(marks.begin(), marks.end(), dac.begin() + static_cast<long>(pass)))
        << "pass " << pass / marks.size();
}

// The setting is on disk before the confirmation asks for its click: a player who switches the
// machine off there has kept it.
TEST_F(SetupScreen, TheSettingIsWrittenBeforeTheConfirmationWaits) {
  click(5s, 150, 105);  // row 5: port 240h, index 4
  click(6s, 190, 140);  // save
  Pixels confirmation(64000);
  std::vector<uint8_t> onDisk;
  bool pointerShownThere = true;
  at(9s, [&](Machine& machine) {
    machine.vga.copyPixels(confirmation.data());
    pointerShownThere = machine.mouse.pointerVisible();
    onDisk = readFile("zarn.inst");
  });
  key(10s, ' ', 0x39);
  runSetup();
  ASSERT_TRUE(returned);
  EXPECT_GT(returnedAt, 10s) << "the confirmation was still waiting at 9 s";
  EXPECT_EQ(confirmation, Pixels(64000, 7));
  EXPECT_FALSE(pointerShownThere);
  EXPECT_EQ(onDisk, (std::vector<uint8_t>{'4', 13, 10}));
}

TEST_F(SetupScreen, EachRowStoresItsPort) {
  struct Case {
    int y;
    Lit lit;
    uint8_t index;
  };
  const Case cases[] = {{75, {240}, 0},       {88, {241, 242}, 1},  {93, {241, 243}, 2},
                        {100, {241, 244}, 3}, {105, {241, 245}, 4}, {110, {241, 246}, 5},
                        {116, {241, 247}, 6}};
  std::vector<Dac> dacs(std::size(cases));
  MachineTime t = 5s;
  for (size_t i = 0; i < std::size(cases); ++i, t += 1s) {
    click(t, 130, cases[i].y);
    snapshot(t + 500ms, dacs[i]);
  }
  key(t, 27, 0x01);
  runSetup();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(litMarks(dacs[i]), cases[i].lit) << i;
  // Only the choice made last counts, and Esc saved none of them.
  EXPECT_EQ(sound.soundPortIndex, 6);
  EXPECT_FALSE(std::filesystem::exists("zarn.inst"));
}

TEST_F(SetupScreen, SaveButtonWinsOverRowSeven) {
  Dac afterClick{};
  click(5s, 170, 119);
  snapshot(5s + 500ms, afterClick);
  click(9s, 10, 10);
  runSetup();
  ASSERT_TRUE(returned);
  EXPECT_EQ(litMarks(afterClick), (Lit{240}));
  EXPECT_EQ(sound.soundPortIndex, 0);
  EXPECT_EQ(readFile("zarn.inst"), (std::vector<uint8_t>{'0', 13, 10}));
}

TEST_F(SetupScreen, OnlyTheLeftButtonAloneClicks) {
  Dac after{};
  click(5s, 150, 105, 2);  // right on row 5
  click(6s, 150, 105, 3);  // both on row 5
  click(7s, 190, 140, 2);  // right on the save button
  click(8s, 190, 140, 3);  // both on the save button
  snapshot(9s, after);
  key(10s, 27, 0x01);
  auto code = runSetup();
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(returned);
  EXPECT_EQ(litMarks(after), (Lit{240}));
  EXPECT_FALSE(std::filesystem::exists("zarn.inst"));
}

TEST_F(SetupScreen, RowsBeginAtHalvedX121) {
  // The driver counts two units a pixel: raw x 241 halves to 120 and misses; 242 halves to 121
  // and hits.
  Dac missed{}, hit{};
  auto rawClick = [this](MachineTime time, int rawX, int y) {
    at(time, [=](Machine& machine) {
      machine.mouse.setPosition(rawX, y);
      machine.buttonsChanged(1);
    });
    at(time + 100ms, [](Machine& machine) { machine.buttonsChanged(0); });
  };
  rawClick(5s, 241, 100);
  snapshot(5s + 500ms, missed);
  rawClick(6s, 242, 100);
  snapshot(6s + 500ms, hit);
  key(7s, 27, 0x01);
  runSetup();
  EXPECT_EQ(litMarks(missed), (Lit{240}));
  EXPECT_EQ(litMarks(hit), (Lit{241, 244}));
}

TEST_F(SetupScreen, ConfirmationWaitsForAButtonOrAWholeKey) {
  click(5s, 190, 140);
  Pixels confirmation(64000), black(64000);
  at(8s, [&](Machine& machine) { machine.vga.copyPixels(confirmation.data()); });
  key(9s, 0, 0x3B);  // F1: a 0 and then its scan code, which ends the wait
  runSetup();
  ASSERT_TRUE(returned);
  EXPECT_EQ(confirmation, Pixels(64000, 7));
  EXPECT_GT(returnedAt, 9s);
  m.vga.copyPixels(black.data());
  EXPECT_EQ(black, Pixels(64000, 0));  // and the screen dissolved to colour 0
  EXPECT_FALSE(keyPressed());          // the wait took both codes of the key
}

TEST_F(SetupScreen, ButtonStillHeldEndsTheConfirmationAtOnce) {
  click(5s, 190, 140, 1, 20s);
  // The moments the confirmation stood whole on the screen and began to go, looked at every
  // millisecond of machine time (a look comes at the program's next call into the PC).
  MachineTime whole{}, going{};
  uint64_t seen = ~0ull;
  std::function<void(Machine&)> look = [&](Machine& machine) {
    if (machine.vga.version() != seen) {
      seen = machine.vga.version();
      Pixels now(64000);
      machine.vga.copyPixels(now.data());
      const bool confirmation = now == Pixels(64000, 7);
      if (confirmation && whole == MachineTime{}) whole = machine.now();
      if (!confirmation && whole != MachineTime{} && going == MachineTime{}) going = machine.now();
    }
    if (going == MachineTime{}) at(machine.now() + 1ms, look);
  };
  at(0ms, look);
  runSetup();
  ASSERT_TRUE(returned);
  ASSERT_GT(whole, 5s);
  ASSERT_GT(going, whole);
  // The held button ends the wait on its first pass: the black dissolve begins as soon as the
  // confirmation's has run its course. The dissolve's last 1,536 steps fall beyond the picture,
  // so up to two paced frames pass after its last pixel, and one more before the next
  // dissolve's first shows.
  EXPECT_LT(going - whole, 3 * Machine::FrameInterval);
}

class SetupWithParameter : public SetupScreen {
 protected:
  SetupWithParameter() : SetupScreen(withParameter()) {}
  static MachineConfig withParameter() {
    MachineConfig config;
    config.parameters = {"setup"};
    return config;
  }
};

TEST_F(SetupWithParameter, AnyParameterForcesTheScreen) {
  writeFile("zarn.inst", {'3', 13, 10});
  Dac dac{};
  snapshot(5s, dac);
  key(6s, 27, 0x01);
  EXPECT_EQ(runSetup(), 1);
  EXPECT_EQ(litMarks(dac), (Lit{241, 244}));
}

TEST_F(SetupWithParameter, EscEndsTheProgramWithTheUsersScreenBack) {
  writeFile("zarn.inst", {'3', 13, 10});
  uint32_t freeBefore = freeMemory();
  click(5s, 150, 80);  // a choice, never saved
  key(6s, 0, 0x48);    // an arrow key does nothing
  key(7s, 'x', 0x2D);  // nor does another key
  key(8s, 27, 0x01);
  auto code = runSetup();
  EXPECT_FALSE(returned);
  ASSERT_EQ(code, 1);
  EXPECT_GT(m.now(), 8s);
  EXPECT_EQ(readFile("zarn.inst"), (std::vector<uint8_t>{'3', 13, 10}));
  EXPECT_TRUE(m.vga.textMode());
  std::array<uint8_t, 4000> screen{};
  m.vga.copyTextCells(screen.data());
  EXPECT_EQ(screen, userScreen);
  EXPECT_EQ(m.vga.cursorCell(), userCursor);
  EXPECT_EQ(textAttribute(), UserColours);
  EXPECT_EQ(freeMemory(), freeBefore);  // both buffers given back
}

class SetupWithCardAt230 : public SetupScreen {
 protected:
  SetupWithCardAt230() : SetupScreen(cardAt230()) {}
  static MachineConfig cardAt230() {
    MachineConfig config;
    config.soundBase = 0x230;
    return config;
  }
};

TEST_F(SetupWithCardAt230, SettingsFileWithoutParameterShowsNothingAndPlaysThere) {
  writeFile("zarn.inst", {'3', 13, 10});
  writeFile("zarn.vo2", vocFile(166, rampSamples(500)));
  logPorts();
  size_t startedUp = 0;  // the port accesses of the start-up
  runSetup([&] {
    startedUp = m.portLog.entries.size();
    playEffect(PlaceEffect);
  });
  ASSERT_TRUE(returned);
  EXPECT_EQ(sound.soundPortIndex, 3);
  EXPECT_TRUE(sound.soundEnabled);
  // No screen: the pointer never shown, no colour written before the card was reset.
  for (const PortLogEntry& e : m.portLog.entries) {
    EXPECT_FALSE(e.kind == PortLogEntry::Interrupt && e.port == 0x33 && e.value == MouseShowCursor);
    EXPECT_NE(e.port, 0x3C9);
  }
  // The start-up itself reset the card there and switched its speaker on.
  std::vector<std::pair<uint16_t, uint16_t>> startUpWrites;
  for (size_t i = 0; i < startedUp; ++i) {
    const PortLogEntry& e = m.portLog.entries[i];
    if (e.kind == PortLogEntry::Out && (e.port == 0x236 || e.port == 0x23C))
      startUpWrites.emplace_back(e.port, e.value);
  }
  EXPECT_EQ(startUpWrites,
            (std::vector<std::pair<uint16_t, uint16_t>>{{0x236, 1}, {0x236, 0}, {0x23C, 0xD1}}));
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].samples, rampSamples(500));
}
}  // namespace
