// The script reader at its edges: a recording's times to the nanosecond whatever the number of
// decimals, a line of exactly the longest length, and every key name of the PC keyboard's table.
#include <gtest/gtest.h>

#include <string>

#include "host/common/script.h"

using namespace std::chrono_literals;

namespace {

// Decimals count by their place and not as a whole number: "1.05" is 50 microseconds past 1 ms,
// while "1.5" and "1.50" are both 500. The sixth decimal is one nanosecond, so "2.000001" is 2 ms
// and 1 ns. The 4 hour limit itself, 14400000 ms, is still taken, with or without decimals.
TEST(ScriptEdges, AtTakesMillisecondsWithUpToSixDecimals) {
  struct Case {
    const char* at;
    MachineTime time;
  };
  const Case cases[] = {
      {"7", 7ms},
      {"0", 0ns},
      {"1.5", 1ms + 500us},
      {"1.05", 1ms + 50us},
      {"1.50", 1ms + 500us},
      {"2.000001", 2ms + 1ns},
      {"0.000001", 1ns},
      {"12.345678", 12ms + 345678ns},
      {"3.999999", 3ms + 999999ns},
      {"120000.25", 120s + 250us},
      {"14400000", 4h},
      {"14400000.000000", 4h},
  };
  for (const Case& c : cases) {
    // An `at` line makes no event of its own; the key after it is there to carry the time, which
    // is why one event is expected and not two.
    Script script = parseScript(std::string("at ") + c.at + "\nkey a\n", "s.zsim");
    // ASSERT and not EXPECT: a refused script has no events, and reading `events[0]` below would
    // go past the end of the vector.
    ASSERT_TRUE(script.ok()) << c.at << ": " << script.error;
    ASSERT_EQ(script.events.size(), 1u) << c.at;
    EXPECT_EQ(script.events[0].time, c.time) << c.at;
  }
}

// A bare number is milliseconds and a trailing "s" makes it seconds, so "14400s" and "14400000"
// both give 4 hours. The clock starts at zero, so the key's time is the wait itself.
TEST(ScriptEdges, WaitTakesMillisecondsOrWholeSeconds) {
  struct Case {
    const char* wait;
    MachineTime time;
  };
  const Case cases[] = {{"0", 0ms},   {"1", 1ms},     {"250", 250ms},  {"1s", 1s},
                        {"90s", 90s}, {"14400s", 4h}, {"14400000", 4h}};
  for (const Case& c : cases) {
    Script script = parseScript(std::string("wait ") + c.wait + "\nkey a\n", "s.zsim");
    ASSERT_TRUE(script.ok()) << c.wait << ": " << script.error;
    ASSERT_EQ(script.events.size(), 1u) << c.wait;
    EXPECT_EQ(script.events[0].time, c.time) << c.wait;
  }
  // The first value past the limit in each unit: one second over 4 hours, then one millisecond
  // over.
  EXPECT_FALSE(parseScript("wait 14401s\n", "s.zsim").ok());
  EXPECT_FALSE(parseScript("wait 14400001\n", "s.zsim").ok());
}

TEST(ScriptEdges, ALineOfTheLongestLengthIsTakenAndOneByteMoreIsNot) {
  // A comment, and a key line padded with blanks: both whole lines of the longest length.
  const std::string comment = "# " + std::string(MaxScriptLineBytes - 2, 'c');
  // "key a" is 5 bytes, so the blanks fill the rest of the line. They count towards its length but
  // not as words, and the line still gives one key.
  const std::string padded = "key a" + std::string(MaxScriptLineBytes - 5, ' ');
  ASSERT_EQ(comment.size(), MaxScriptLineBytes);
  ASSERT_EQ(padded.size(), MaxScriptLineBytes);
  // The line end is not part of the length, or the first two lines would be one byte too long. The
  // last line has no line end at all and is held to the same limit. The two events are the two
  // padded key lines; the comment gives none.
  Script script = parseScript(comment + "\n" + padded + "\n" + padded, "s.zsim");
  EXPECT_TRUE(script.ok()) << script.error;
  EXPECT_EQ(script.events.size(), 2u);
  for (const std::string& longer : {comment + "c", padded + " "}) {
    Script refused = parseScript("key a\n" + longer + "\nkey b\n", "s.zsim");
    EXPECT_EQ(refused.error, "s.zsim:2: the line is longer than 4096 bytes");
  }
}

// Every name of the keyboard's table, with the scan code and the character the BIOS gives for
// it typed alone: the PC's own keys, not the table read back.
struct NamedKey {
  const char* name;
  // Not unique: "enter" and "kpenter" share 0x1C, and "kp7" and "home" share 0x47. Those last two
  // are told apart by the character, '7' against 0.
  uint8_t scan;
  // 0 for a key that gives no character, such as the function keys and the arrows.
  uint8_t ascii;
};
// The test walks this list and not the reader's own table, so a key name added to the reader is
// checked only once it has a row here.
constexpr NamedKey EveryKey[] = {
    {"esc", 0x01, 0x1B},
    {"1", 0x02, '1'},
    {"2", 0x03, '2'},
    {"3", 0x04, '3'},
    {"4", 0x05, '4'},
    {"5", 0x06, '5'},
    {"6", 0x07, '6'},
    {"7", 0x08, '7'},
    {"8", 0x09, '8'},
    {"9", 0x0A, '9'},
    {"0", 0x0B, '0'},
    {"minus", 0x0C, '-'},
    {"equals", 0x0D, '='},
    {"backspace", 0x0E, 0x08},
    {"tab", 0x0F, 0x09},
    {"q", 0x10, 'q'},
    {"w", 0x11, 'w'},
    {"e", 0x12, 'e'},
    {"r", 0x13, 'r'},
    {"t", 0x14, 't'},
    {"y", 0x15, 'y'},
    {"u", 0x16, 'u'},
    {"i", 0x17, 'i'},
    {"o", 0x18, 'o'},
    {"p", 0x19, 'p'},
    {"leftbracket", 0x1A, '['},
    {"rightbracket", 0x1B, ']'},
    {"enter", 0x1C, 0x0D},
    {"a", 0x1E, 'a'},
    {"s", 0x1F, 's'},
    {"d", 0x20, 'd'},
    {"f", 0x21, 'f'},
    {"g", 0x22, 'g'},
    {"h", 0x23, 'h'},
    {"j", 0x24, 'j'},
    {"k", 0x25, 'k'},
    {"l", 0x26, 'l'},
    {"semicolon", 0x27, ';'},
    {"apostrophe", 0x28, '\''},
    {"grave", 0x29, '`'},
    {"backslash", 0x2B, '\\'},
    {"z", 0x2C, 'z'},
    {"x", 0x2D, 'x'},
    {"c", 0x2E, 'c'},
    {"v", 0x2F, 'v'},
    {"b", 0x30, 'b'},
    {"n", 0x31, 'n'},
    {"m", 0x32, 'm'},
    {"comma", 0x33, ','},
    {"period", 0x34, '.'},
    {"slash", 0x35, '/'},
    {"kpmultiply", 0x37, '*'},
    {"space", 0x39, ' '},
    {"f1", 0x3B, 0},
    {"f2", 0x3C, 0},
    {"f3", 0x3D, 0},
    {"f4", 0x3E, 0},
    {"f5", 0x3F, 0},
    {"f6", 0x40, 0},
    {"f7", 0x41, 0},
    {"f8", 0x42, 0},
    {"f9", 0x43, 0},
    {"f10", 0x44, 0},
    {"kp7", 0x47, '7'},
    {"kp8", 0x48, '8'},
    {"kp9", 0x49, '9'},
    {"kpminus", 0x4A, '-'},
    {"kp4", 0x4B, '4'},
    {"kp5", 0x4C, '5'},
    {"kp6", 0x4D, '6'},
    {"kpplus", 0x4E, '+'},
    {"kp1", 0x4F, '1'},
    {"kp2", 0x50, '2'},
    {"kp3", 0x51, '3'},
    {"kp0", 0x52, '0'},
    {"kpperiod", 0x53, '.'},
    {"oem102", 0x56, '\\'},
    {"kpenter", 0x1C, 0x0D},
    {"kpdivide", 0x35, '/'},
    {"home", 0x47, 0},
    {"up", 0x48, 0},
    {"pageup", 0x49, 0},
    {"left", 0x4B, 0},
    {"right", 0x4D, 0},
    {"end", 0x4F, 0},
    {"down", 0x50, 0},
    {"pagedown", 0x51, 0},
    {"insert", 0x52, 0},
    {"delete", 0x53, 0},
};

// `std::toupper` is defined only for values an unsigned char can hold (and EOF), so each char is
// cast before the call, as a plain char may be negative.
std::string upper(const std::string& name) {
  std::string text = name;
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(ScriptEdges, EveryKeyNameOfTheTableGivesItsKey) {
  for (const NamedKey& key : EveryKey) {
    std::string name = key.name;
    // Names of more than one letter in any case; a single letter in upper case is Shift's.
    std::string spellings[] = {name, name.size() > 1 ? upper(name) : name};
    // For a one-character name both spellings are the same, and the name is simply read twice.
    for (const std::string& spelling : spellings) {
      Script script = parseScript("key " + spelling + "\n", "s.zsim");
      ASSERT_TRUE(script.ok()) << spelling << ": " << script.error;
      ASSERT_EQ(script.events.size(), 1u) << spelling;
      EXPECT_EQ(script.events[0].kind, ScriptEvent::Key) << spelling;
      // `BiosKey` takes the character first and the scan code second, the other way round from
      // `NamedKey`. The outer parentheses keep the macro from splitting its arguments at the comma
      // inside the braces.
      EXPECT_EQ(script.events[0].key, (BiosKey{key.ascii, key.scan})) << spelling;
    }
  }
  // A name past the table's is no key.
  for (const char* none : {"f11", "f12", "kp", "rightbrackets", "leftbracketx", "escape"})
    EXPECT_FALSE(parseScript(std::string("key ") + none + "\n", "s.zsim").ok()) << none;
}

}  // namespace
