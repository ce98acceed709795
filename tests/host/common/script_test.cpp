/*
 * Gives small script texts to the parser and checks its two outcomes: events laid on a clock that
 * starts at zero, or one message that names the file and the line. Tests of good scripts follow
 * the clock, the button mask and the key codes from line to line. A long table of bad scripts then
 * pins down how each message begins and that no events come with it. Random bytes check that the
 * outcome is one of the two whatever the input. Each parse stands alone, so the tests share no
 * state and can run in any order.
 */
#include "host/common/script.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::chrono_literals;

namespace {

// The fixed file name is what puts "s.zsim:" at the head of the expected messages. Tests that need
// another name or another first line number call `parseScript` themselves.
Script parsed(std::string_view text) {
  return parseScript(text, "s.zsim");
}
}  // namespace

// "#wait x" shows that a comment needs no blank after its '#' and that its words are not read: as
// a command, `wait x` would be refused. With no wait taken, the end time stays at zero.
TEST(Script, EmptyAndCommentOnlyScriptsHaveNoEvents) {
  for (std::string_view text : {"", "\n\n", "# just a note\n   \t\n#wait x\n", "\r\n"}) {
    Script script = parsed(text);
    EXPECT_TRUE(script.ok()) << script.error;
    EXPECT_TRUE(script.events.empty());
    EXPECT_EQ(script.endTime, 0ms);
  }
}

// The clock moves only at the waits: 100 ms for both keys, then 2 s more puts the move at 2100.
// `wait 0` leaves the snapshot at that same moment. The "\r\n" end, the leading tab and the
// comment after `key b` must not change what is read.
TEST(Script, WaitsLayEventsOnTheClockAndEventsWithoutWaitShareTheirMoment) {
  Script script = parsed(
      "wait 100\n"
      "key a\n"
      "key b   # same moment, in order\n"
      "wait 2s\r\n"
      "\tmove 319 199\n"
      "wait 0\n"
      "snapshot after-move.1\n"
      "wait 30\n");
  ASSERT_TRUE(script.ok()) << script.error;
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[0].time, 100ms);
  EXPECT_EQ(script.events[0].key.ascii, 'a');
  EXPECT_EQ(script.events[0].line, 2);
  EXPECT_EQ(script.events[1].time, 100ms);
  EXPECT_EQ(script.events[1].key.ascii, 'b');
  EXPECT_EQ(script.events[2].kind, ScriptEvent::Move);
  EXPECT_EQ(script.events[2].time, 2100ms);
  EXPECT_EQ(script.events[2].x, 319);
  EXPECT_EQ(script.events[2].y, 199);
  EXPECT_EQ(script.events[3].kind, ScriptEvent::Snapshot);
  EXPECT_EQ(script.events[3].name, "after-move.1");
  EXPECT_EQ(script.events[3].line, 7);
  // The last wait has no event after it, yet it still lengthens the script: 2100 + 30 = 2130.
  EXPECT_EQ(script.endTime, 2130ms);
}

// Left is bit 1 and right is bit 2, and each event carries the state of both after the change: 1,
// then 1 + 2 = 3, then 2 once left is let go, then 0.
TEST(Script, ButtonsCarryTheWholeMask) {
  Script script = parsed("press left\npress right\nrelease left\nrelease right\n");
  ASSERT_TRUE(script.ok()) << script.error;
  std::vector<uint16_t> masks;
  for (const ScriptEvent& event : script.events) {
    EXPECT_EQ(event.kind, ScriptEvent::Buttons);
    masks.push_back(event.buttons);
  }
  EXPECT_EQ(masks, (std::vector<uint16_t>{1, 3, 2, 0}));
}

// One click line becomes three events: the move and the press at the same moment, here 10 ms, and
// the release at 60. The right button differs only in its mask, 2 in place of 1.
TEST(Script, ClicksMovePressHoldFiftyMillisecondsAndRelease) {
  struct Case {
    const char* text;
    uint16_t down;
  };
  for (Case c :
       {Case{"wait 10\nclick 12 34\nkey x\n", 1}, Case{"wait 10\nrightclick 12 34\nkey x\n", 2}}) {
    Script script = parsed(c.text);
    ASSERT_TRUE(script.ok()) << script.error;
    // Three events from the click and one from the key after it.
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[0].kind, ScriptEvent::Move);
    EXPECT_EQ(script.events[0].x, 12);
    EXPECT_EQ(script.events[0].y, 34);
    EXPECT_EQ(script.events[0].time, 10ms);
    EXPECT_EQ(script.events[1].buttons, c.down);
    EXPECT_EQ(script.events[1].time, 10ms);
    EXPECT_EQ(script.events[2].buttons, 0);
    EXPECT_EQ(script.events[2].time, 60ms);
    // The click takes its 50 ms: what follows comes after the release.
    EXPECT_EQ(script.events[3].time, 60ms);
  }
}

// A click adds its own bit to what is held and takes only that bit away again: with right held (2)
// the mask goes to 3 and back to 2, not to 0.
TEST(Script, ClickKeepsTheOtherButtonHeld) {
  Script script = parsed("press right\nclick 1 1\n");
  ASSERT_TRUE(script.ok()) << script.error;
  // Event 0 is the press of the right button and event 1 the click's move, so the click's own
  // press and release are 2 and 3.
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[2].buttons, 3);
  EXPECT_EQ(script.events[3].buttons, 2);
}

// A capital letter keeps the scan code of its key and changes the character: "E" is 'E' with 0x12.
// Longer names are taken in any case, so "ESC" equals "esc". Keys without a character have 0 for
// it.
TEST(Script, KeysGiveTheirBiosCodes) {
  struct Case {
    const char* name;
    uint8_t ascii, scan;
  };
  const Case cases[] = {
      {"a", 'a', 0x1E},  {"z", 'z', 0x2C},  {"E", 'E', 0x12},    {"n", 'n', 0x31},
      {"q", 'q', 0x10},  {"1", '1', 0x02},  {"9", '9', 0x0A},    {"0", '0', 0x0B},
      {"esc", 27, 0x01}, {"ESC", 27, 0x01}, {"enter", 13, 0x1C}, {"space", ' ', 0x39},
      {"up", 0, 0x48},   {"down", 0, 0x50}, {"left", 0, 0x4B},   {"right", 0, 0x4D},
      {"f1", 0, 0x3B},   {"F5", 0, 0x3F},   {"f10", 0, 0x44},
  };
  for (const Case& c : cases) {
    // No line end here: a script, unlike a recording, may stop without one.
    Script script = parsed(std::string("key ") + c.name);
    ASSERT_TRUE(script.ok()) << c.name << ": " << script.error;
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].key.ascii, c.ascii) << c.name;
    EXPECT_EQ(script.events[0].key.scan, c.scan) << c.name;
  }
}

TEST(Script, MalformedLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    // A `std::string` and not a plain literal, because one text has a NUL byte in it and is built
    // with its length, 9; as a C string it would stop after "move 1".
    std::string text;
    // Only the beginning of the expected message, so a row may leave out the tail, as "wait '-1'
    // is out of range" does.
    std::string message;
  };
  const Case cases[] = {
      {"jump 1 2", "s.zsim:1: unknown word 'jump'"},
      {"wait 1\n\n# note\nmove 1 1\nbogus", "s.zsim:5: unknown word 'bogus'"},
      {"Wait 10", "s.zsim:1: unknown word 'Wait'"},
      {"wait", "s.zsim:1: missing words: expected 'wait N'"},
      {"wait 10 20", "s.zsim:1: too many words: expected 'wait N'"},
      {"wait x", "s.zsim:1: wait 'x' is not a time"},
      {"wait 5ms", "s.zsim:1: wait '5ms' is not a time"},
      {"wait s", "s.zsim:1: wait 's' is not a time"},
      {"wait 1.5s", "s.zsim:1: wait '1.5s' is not a time"},
      {"wait -1", "s.zsim:1: wait '-1' is out of range"},
      {"wait 14400001", "s.zsim:1: wait '14400001' is out of range (at most 4 hours)"},
      {"wait 14401s", "s.zsim:1: wait '14401s' is out of range (at most 4 hours)"},
      {"wait 14400s\nwait 1", "s.zsim:2: the script runs longer than 4 hours"},
      {"wait 7200s\nclick 1 1\nwait 7200s", "s.zsim:3: the script runs longer than 4 hours"},
      {"move 1", "s.zsim:1: missing words: expected 'move X Y'"},
      {"move 1 2 3", "s.zsim:1: too many words: expected 'move X Y'"},
      {"move 320 0", "s.zsim:1: X '320' is out of range 0..319"},
      {"move -1 0", "s.zsim:1: X '-1' is out of range 0..319"},
      {"move 0 200", "s.zsim:1: Y '200' is out of range 0..199"},
      {"move 99999999999999999999999 0", "s.zsim:1: X '99999999999999999999999' is out of range"},
      {"move a 2", "s.zsim:1: X 'a' is not a number"},
      {"move 1 2x", "s.zsim:1: Y '2x' is not a number"},
      {"click 1", "s.zsim:1: missing words: expected 'click X Y'"},
      {"click 400 1", "s.zsim:1: X '400' is out of range 0..319"},
      {"rightclick 1 2 3", "s.zsim:1: too many words: expected 'rightclick X Y'"},
      {"press middle", "s.zsim:1: unknown button 'middle'"},
      {"press Left", "s.zsim:1: unknown button 'Left'"},
      {"release", "s.zsim:1: missing words: expected 'release left|right'"},
      {"key", "s.zsim:1: missing words: expected 'key NAME'"},
      {"key foo", "s.zsim:1: unknown key 'foo'"},
      {"key f11", "s.zsim:1: unknown key 'f11'"},
      {"key !", "s.zsim:1: unknown key '!'"},
      {"key a b", "s.zsim:1: too many words: expected 'key NAME'"},
      {"snapshot", "s.zsim:1: missing words: expected 'snapshot NAME'"},
      {"snapshot ../up", "s.zsim:1: bad snapshot name '../up'"},
      {"snapshot a/b", "s.zsim:1: bad snapshot name 'a/b'"},
      {"snapshot a\\b", "s.zsim:1: bad snapshot name 'a\\x5Cb'"},
      {"snapshot .hidden", "s.zsim:1: bad snapshot name '.hidden'"},
      {"snapshot -n", "s.zsim:1: bad snapshot name '-n'"},
      {"snapshot " + std::string(65, 'a'), "s.zsim:1: bad snapshot name '"},
      {"snapshot report", "s.zsim:1: the snapshot name 'report' is taken by report.txt"},
      {"wait 1\nsnapshot final",
       "s.zsim:2: the snapshot name 'final' is taken by the screen at the run's end"},
      {"snapshot a b", "s.zsim:1: too many words: expected 'snapshot NAME'"},
      {"\xFF\xFE", "s.zsim:1: unknown word '\\xFF\\xFE'"},
      // Not a text at all: a binary file, a picture given by mistake.
      {"\x01\xFF", "s.zsim:1: a control byte '\\x01' in column 1: not a text file"},
      {std::string("move 1\0 2", 9), "s.zsim:1: a control byte '\\x00' in column 7"},
      {"\x7F"
       "ELF\x02\x01\x01",
       "s.zsim:1: a control byte '\\x02' in column 5: not a text file"},
      {"wait 1\n# " + std::string(1 << 20, 'a') + "\nwait 1",
       "s.zsim:2: the line is longer than 4096 bytes"},
      // The machine's lines.
      {"clock 24:00:00", "s.zsim:1: clock '24:00:00' is not a time of day"},
      {"clock 12:00:00.100", "s.zsim:1: clock '12:00:00.100' is not a time of day"},
      {"clock 12:00:00.", "s.zsim:1: clock '12:00:00.' is not a time of day"},
      {"clock", "s.zsim:1: missing words: expected 'clock HH:MM:SS.cc'"},
      {"clock 1:2:3\nclock 1:2:3", "s.zsim:2: the PC's clock is given twice"},
      {"sound-port 221", "s.zsim:1: sound-port '221' is not a card's port"},
      {"sound-port 220\nno-sound-card", "s.zsim:2: the PC's sound-port is given twice"},
      {"no-sound-card 1", "s.zsim:1: too many words: expected 'no-sound-card'"},
      {"free-memory 655361", "s.zsim:1: free-memory '655361' is not a number of bytes"},
      {"free-memory -1", "s.zsim:1: free-memory '-1' is not a number of bytes"},
      {"no-mouse\nno-mouse", "s.zsim:2: the PC's no-mouse is given twice"},
      {"arg", "s.zsim:1: missing words: expected 'arg WORD'"},
      {"arg a\\x4", "s.zsim:1: arg 'a\\x5Cx4': a '\\' starts \\xNN"},
      {"arg \\q41", "s.zsim:1: arg '\\x5Cq41': a '\\' starts \\xNN"},
      {"key a\nclock 1:2:3", "s.zsim:2: 'clock' names the PC: it comes before the first event"},
      {"wait 1\narg x", "s.zsim:2: 'arg' names the PC: it comes before the first event or wait"},
      {"settings-file a\\x4", "s.zsim:1: settings-file 'a\\x5Cx4': a '\\' starts \\xNN"},
      {"no-settings-file\nsettings-file 2", "s.zsim:2: the PC's settings-file is given twice"},
      {"settings-file", "s.zsim:1: missing words: expected 'settings-file WORD'"},
      {"key a\nno-settings-file", "s.zsim:2: 'no-settings-file' names the PC"},
      // A recording's lines.
      {"at", "s.zsim:1: missing words: expected 'at MS'"},
      {"at x", "s.zsim:1: at 'x' is not a machine time"},
      {"at -1", "s.zsim:1: at '-1' is not a machine time"},
      {"at 1.", "s.zsim:1: at '1.' is not a machine time"},
      {"at .5", "s.zsim:1: at '.5' is not a machine time"},
      {"at 1.1234567", "s.zsim:1: at '1.1234567' is not a machine time"},
      {"at 1.-5", "s.zsim:1: at '1.-5' is not a machine time"},
      {"at 14400001", "s.zsim:1: at '14400001' is not a machine time"},
      {"at 14400000.000001", "s.zsim:1: the script runs longer than 4 hours"},
      {"at 10\nkey a\nat 9.999999",
       "s.zsim:3: at '9.999999' goes back in time: the script is "
       "at 10.000000 already"},
      {"wait 20\nat 19", "s.zsim:2: at '19' goes back in time"},
      {"buttons", "s.zsim:1: missing words: expected 'buttons none|left|right|left+right'"},
      {"buttons middle", "s.zsim:1: unknown buttons 'middle'"},
      {"buttons right+left", "s.zsim:1: unknown buttons 'right+left'"},
      {"keycode 1E6", "s.zsim:1: keycode '1E6' is not a BIOS key"},
      {"keycode 1E61a", "s.zsim:1: keycode '1E61a' is not a BIOS key"},
      {"keycode 1G61", "s.zsim:1: keycode '1G61' is not a BIOS key"},
      // A recording cut off in the middle of a line.
      {std::string(RecordingFirstLine) + "\nat 10\nmove 12 3",
       "s.zsim:3: the last line has no line end: the recording was cut off"},
  };
  for (const Case& c : cases) {
    Script script = parsed(c.text);
    EXPECT_FALSE(script.ok()) << c.text;
    // `rfind` with position 0 can match only at the start of the text, so this asks whether the
    // error begins with the message.
    EXPECT_EQ(script.error.rfind(c.message, 0), 0u)
        << "for '" << c.text << "' got: " << script.error;
    EXPECT_TRUE(script.events.empty());
  }
}

TEST(Script, LinesAreCountedPastTwoToTheThirtyFirst) {
  // A script of more lines than a 32-bit count holds, from its last good lines on.
  const uint64_t first = (uint64_t{1} << 31) - 1;
  Script good = parseScript("wait 1\nkey a\n\nkey b", "s.zsim", first);
  ASSERT_TRUE(good.ok()) << good.error;
  ASSERT_EQ(good.events.size(), 2u);
  EXPECT_EQ(good.events[0].line, first + 1);
  EXPECT_EQ(good.events[1].line, first + 3);
  // Here the first line is 4294967295 and the bad one 4294967296, which an unsigned 32-bit count
  // would wrap to 0.
  Script bad = parseScript("key a\nbogus", "s.zsim", (uint64_t{1} << 32) - 1);
  // The whole message is compared here, with its list of known words, so a word added to the
  // language changes this text as well.
  EXPECT_EQ(bad.error,
            "s.zsim:4294967296: unknown word 'bogus' (wait, at, move, press, release, buttons, "
            "click, rightclick, key, keycode, snapshot, screenshot; before them clock, sound-port, "
            "no-sound-card, free-memory, no-mouse, settings-file, no-settings-file, arg)");
}

TEST(Script, LongWordsAreCutShortInMessages) {
  // 4000 bytes is within the line limit, so the fault is the unknown word and not the length. The
  // message lists the known words too and must still stay under 300 characters.
  Script script = parsed(std::string(4000, 'x'));
  ASSERT_FALSE(script.ok());
  EXPECT_LT(script.error.size(), 300u);
}

TEST(Script, AnyBytesGiveAScriptOrAMessageWithItsFileAndLine) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(2024);
  const std::string alphabet = "waitmovekeysnapshotclickpressleft 0123456789s#\n\t\r\x01\xFF/.-";
  // Odd rounds draw from the alphabet, whose letters, blanks and line ends come closer to real
  // lines; even rounds take any byte value at all. Lengths run from 0 to 59.
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i)
      text += round % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
    Script script = parseScript(text, "fuzz");
    if (!script.ok()) {
      EXPECT_EQ(script.error.rfind("fuzz:", 0), 0u) << script.error;
    }
    // After an error there are no events and the loop does nothing. In a good script no event may
    // lie past the end time.
    for (const ScriptEvent& event : script.events)
      EXPECT_LE(event.time, script.endTime);
  }
}

// A dot or a dash may stand inside a name but not first, which also rules out "." and "..". Only
// the form is judged: "final" passes here although the `snapshot` line refuses it as taken. 64
// characters is the longest name.
TEST(Script, SnapshotNamesAreSafeFileNames) {
  for (std::string_view good : {"a", "final", "board_2", "A-1.b", "_x", "9"})
    EXPECT_TRUE(isSnapshotName(good)) << good;
  for (std::string_view bad : {"", ".", "..", "a/b", "-a", ".a", "a b", "a:b", "\xC3\xA9", "a*"})
    EXPECT_FALSE(isSnapshotName(bad)) << bad;
  EXPECT_TRUE(isSnapshotName(std::string(64, 'n')));
  EXPECT_FALSE(isSnapshotName(std::string(65, 'n')));
}
