// A recording is a script: what the writer writes, the parser reads back as the same machine
// and the same inputs at the same machine times, and zarn-sim's options win over its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/recording_writer.h"
#include "host/common/script.h"
#include "host/headless/sim_options.h"

using namespace std::chrono_literals;

namespace {
struct Taken {
  MachineTime time;
  InputEvent event;
};

// Every kind of input, two at one machine time, one at a time a nanosecond past a millisecond.
const Taken Session[] = {
    {0ns, InputEvent::pointer(160, 100)},
    {1'500'000'001ns, InputEvent::buttonMask(1)},
    {1'500'000'001ns, InputEvent::pointer(0, 199)},
    {1'525'000'000ns, InputEvent::buttonMask(3)},
    {1'550'000'000ns, InputEvent::buttonMask(0)},
    {2s, InputEvent::key(0x1B, 0x01)},       // esc
    {2s + 1ns, InputEvent::key('E', 0x12)},  // a shifted letter
    {3s, InputEvent::key('!', 0x02)},        // a shifted symbol: no name gives it
    {4s, InputEvent::key(0, 0x2D)},          // Alt+X
    {5s, InputEvent::key(0x0D, 0x1C)},       // enter
    {14400s, InputEvent::pointer(319, 0)},
};

// 23:59:59 is the last second of a day, and 7 hundredths have to keep their leading zero, since a
// clock ending in .5 reads as 50. The parameters hold a blank, a # and a backslash, which would
// mean something to the reader if written as they are, and an empty one, which must not vanish
// from the list.
MachineConfig unusualMachine() {
  MachineConfig config;
  config.clockSeconds = 23 * 3600 + 59 * 60 + 59;
  config.clockHundredths = 7;
  config.soundBase = 0x260;
  config.freeMemory = 131072;
  config.mousePresent = false;
  config.parameters = {"setup", "a b#c\\d", ""};
  return config;
}

// Builds the text in the order of a session: the header, the inputs by rising time, then the two
// pictures at the time of the last input.
std::string recorded(const MachineConfig& config) {
  RecordingWriter writer;
  std::string text = writer.header(config, "made by a test");
  for (const Taken& t : Session)
    text += writer.input(t.time, t.event);
  text += writer.snapshot(14400s, "zarn0001");
  text += writer.screenshot(14400s, "zarn0002");
  return text;
}

// Turns a parsed event back into the input it was written from, so that it can be compared with
// Session. Whatever is not a move or buttons is read as a key, so a Snapshot must not be passed
// in.
InputEvent eventOf(const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::Move:
      return InputEvent::pointer(e.x, e.y);
    case ScriptEvent::Buttons:
      return InputEvent::buttonMask(e.buttons);
    default:
      return InputEvent::key(e.key.ascii, e.key.scan);
  }
}
}  // namespace

TEST(Recording, ReadsBackAsTheSameMachineAndInputsAtTheSameTimes) {
  for (const MachineConfig& config : {MachineConfig{}, unusualMachine()}) {
    const std::string text = recorded(config);
    // The text opens with the fixed first line, and the note given to header follows it as a
    // comment.
    ASSERT_TRUE(text.starts_with(std::string(RecordingFirstLine) + "\n# made by a test\n"));
    Script script = parseScript(text, "r.zsim");
    ASSERT_TRUE(script.ok()) << script.error << "\n" << text;
    // Starts from the defaults, so a field that is not default in config can match below only if a
    // line brought it.
    MachineConfig replayed;
    applyScriptSettings(script.settings, replayed);
    EXPECT_EQ(replayed.clockSeconds, config.clockSeconds);
    EXPECT_EQ(replayed.clockHundredths, config.clockHundredths);
    EXPECT_EQ(replayed.soundBase, config.soundBase);
    EXPECT_EQ(replayed.freeMemory, config.freeMemory);
    EXPECT_EQ(replayed.mousePresent, config.mousePresent);
    EXPECT_EQ(replayed.parameters, config.parameters);

    // The snapshot and the screenshot are the two events beyond the inputs.
    ASSERT_EQ(script.events.size(), std::size(Session) + 2) << text;
    for (size_t i = 0; i < std::size(Session); ++i) {
      // Exact to the nanosecond: 1'500'000'001 ns must not come back as 1500 ms.
      EXPECT_EQ(script.events[i].time, Session[i].time) << i;
      EXPECT_EQ(eventOf(script.events[i]), Session[i].event) << i << "\n" << text;
    }
    const ScriptEvent& snapshot = script.events[std::size(Session)];
    EXPECT_EQ(snapshot.kind, ScriptEvent::Snapshot);
    EXPECT_EQ(snapshot.name, "zarn0001");
    // Both pictures are Snapshot events; pointerDrawn is what tells them apart, true for the
    // snapshot and false for the screenshot.
    EXPECT_TRUE(snapshot.pointerDrawn);
    EXPECT_EQ(snapshot.time, 14400s);
    const ScriptEvent& screenshot = script.events.back();
    EXPECT_EQ(screenshot.kind, ScriptEvent::Snapshot);
    EXPECT_EQ(screenshot.name, "zarn0002");
    EXPECT_FALSE(screenshot.pointerDrawn);
  }
}

TEST(Recording, KeysByNameWhereANameGivesThemElseByTheirCodes) {
  struct Case {
    InputEvent::Kind kind;
    uint8_t ascii, scan;
    const char* line;
  };
  // A name is written where it gives back both the character and the scan code. '!' has none, so
  // it becomes the scan code and then the character in hex, 02 and 21. In the last case the letter
  // has a name, but key a would bring back scan code 0x1E instead of 0x30.
  const Case cases[] = {
      {InputEvent::Key, 'a', 0x1E, "key a\n"},
      {InputEvent::Key, 'A', 0x1E, "key A\n"},
      {InputEvent::Key, '7', 0x08, "key 7\n"},
      {InputEvent::Key, 0x1B, 0x01, "key esc\n"},
      {InputEvent::Key, ' ', 0x39, "key space\n"},
      {InputEvent::Key, 0, 0x48, "key up\n"},
      {InputEvent::Key, 0, 0x3B, "key f1\n"},
      {InputEvent::Key, '!', 0x02, "keycode 0221\n"},
      {InputEvent::Key, 0x01, 0x1E, "keycode 1E01\n"},  // Ctrl+A
      {InputEvent::Key, 'a', 0x30, "keycode 3061\n"},   // a letter from another key's place
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyLine(c.ascii, c.scan), c.line);
}

TEST(Recording, AParameterKeepsThePrintableBytesAsThemselvesAndWritesTheRestAsHex) {
  struct Case {
    std::string parameter;
    const char* word;
  };
  // The edges of the printable range: '!' and '~' stand for themselves, the blank below them
  // and DEL above them do not; nor do the bytes the reader gives a meaning.
  const Case cases[] = {
      {"!", "!"},         {"~", "~"},         {" ", "\\x20"},  {"\x7F", "\\x7F"}, {"\x80", "\\x80"},
      {"\xFF", "\\xFF"},  {"#", "\\x23"},     {"\\", "\\x5C"}, {"\"", "\\x22"},   {"", "\"\""},
      {"setup", "setup"}, {"a b", "a\\x20b"}, {"\t", "\\x09"}, {"/q", "/q"},
  };
  // Each word is checked as text and then read back through an arg line. The empty parameter shows
  // why it needs its quotes: it has to come back as one empty string, not as no parameter.
  for (const Case& c : cases) {
    EXPECT_EQ(parameterWord(c.parameter), c.word) << c.word;
    Script script = parseScript("arg " + parameterWord(c.parameter) + "\n", "r");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_TRUE(script.settings.parameters) << c.word;
    EXPECT_EQ(*script.settings.parameters, std::vector<std::string>{c.parameter}) << c.word;
  }
}

// Stands for a recording that stopped early: the part up to any newline must still parse, with the
// same times and line numbers as in the whole.
TEST(Recording, EveryCutAtALineEndReadsAsTheInputsBeforeIt) {
  const std::string text = recorded(unusualMachine());
  const Script whole = parseScript(text, "r.zsim");
  ASSERT_TRUE(whole.ok()) << whole.error;
  size_t lines = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1)) {
    // Counts the lines kept so far, the current one included, to match the line numbers of the
    // events, which start at 1.
    ++lines;
    // end + 1 takes the newline along, so the last line of the cut is complete.
    Script cut = parseScript(std::string_view(text).substr(0, end + 1), "r.zsim");
    ASSERT_TRUE(cut.ok()) << cut.error;
    ASSERT_LE(cut.events.size(), whole.events.size());
    for (size_t i = 0; i < cut.events.size(); ++i) {
      EXPECT_EQ(cut.events[i].time, whole.events[i].time);
      EXPECT_EQ(cut.events[i].line, whole.events[i].line);
    }
    // Every input written before the cut is in it.
    size_t before = 0;
    // Counted by line number in the whole text, so an input lost from the cut or added to it shows
    // as a difference.
    for (const ScriptEvent& e : whole.events)
      before += e.line <= lines ? 1 : 0;
    EXPECT_EQ(cut.events.size(), before);
  }
}

TEST(Recording, TheSoundSettingFileReadsBackAsItWas) {
  // No file and an empty file are two cases: an optional without a value, and an empty string. The
  // last content mixes bytes the reader gives a meaning, such as # and the backslash, with bytes
  // that do not print.
  for (const std::optional<std::string>& content :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("2\r\n"), std::optional<std::string>("# \\ \"x\"\x01\xFF")}) {
    RecordingWriter writer;
    std::string text = writer.header(MachineConfig{}) + settingsFileLine(content) + "key a\n";
    Script script = parseScript(text, "r");
    ASSERT_TRUE(script.ok()) << script.error << "\n" << text;
    // Two levels: settingsFile is set when the recording had the line, and its content when there
    // was a file. The first case therefore passes here and still compares as no content below.
    ASSERT_TRUE(script.settings.settingsFile) << text;
    EXPECT_EQ(script.settings.settingsFile->content, content) << text;
  }
}

TEST(Recording, ZarnSimOptionsWinOverTheLines) {
  Script script = parseScript(
      "clock 08:06:59.5\nsound-port 240\nfree-memory 200000\nno-mouse\narg a\narg b\n", "r");
  ASSERT_TRUE(script.ok()) << script.error;
  // A command line with nothing but the script's name, so the script's lines decide.
  SimOptionsParse lines = parseSimOptions({"r"});
  ASSERT_TRUE(lines.ok());
  MachineConfig fromLines = simMachine(lines.options, script.settings);
  EXPECT_EQ(fromLines.clockSeconds, 8u * 3600 + 6 * 60 + 59);
  // .5 is a fraction of a second: 50 hundredths, not 5.
  EXPECT_EQ(fromLines.clockHundredths, 50);
  // sound-port is read as hex, so 240 is 0x240.
  EXPECT_EQ(fromLines.soundBase, uint16_t{0x240});
  EXPECT_EQ(fromLines.freeMemory, 200000u);
  EXPECT_FALSE(fromLines.mousePresent);
  EXPECT_EQ(fromLines.parameters, (std::vector<std::string>{"a", "b"}));

  // Gives an option against the clock, the sound card, the memory and the parameters of the same
  // script, and none for the mouse.
  SimOptionsParse given = parseSimOptions(
      {"--clock", "01:02:03.04", "--no-sound-card", "--free-memory", "1000", "--arg", "c", "r"});
  ASSERT_TRUE(given.ok()) << given.error;
  MachineConfig fromOptions = simMachine(given.options, script.settings);
  // 1 * 3600 + 2 * 60 + 3 = 3723.
  EXPECT_EQ(fromOptions.clockSeconds, 3723u);
  EXPECT_EQ(fromOptions.clockHundredths, 4);
  // --no-sound-card takes away the card the script put at 240.
  EXPECT_FALSE(fromOptions.soundBase.has_value());
  EXPECT_EQ(fromOptions.freeMemory, 1000u);
  EXPECT_FALSE(fromOptions.mousePresent);  // --no-mouse cannot give a mouse back
  // --arg replaces the script's a and b instead of adding to them.
  EXPECT_EQ(fromOptions.parameters, (std::vector<std::string>{"c"}));

  // With neither lines nor options for the machine, the stock one is left: a card at 0x220, a
  // mouse and no parameters.
  Script none = parseScript("key a\n", "r");
  MachineConfig stock = simMachine(lines.options, none.settings);
  EXPECT_EQ(stock.soundBase, uint16_t{0x220});
  EXPECT_TRUE(stock.mousePresent);
  EXPECT_TRUE(stock.parameters.empty());
}
