/*
 * Checks how zarn-sim's command line becomes settings, and how a start screen file becomes rows of
 * text. parseSimOptions takes the words after the program's name and yields either options or an
 * error message. simMachine then combines those options with the settings of a parsed script into
 * the machine to run. readStartScreen returns its error as a string, empty on success, and fills
 * the caller's vector with the rows.
 */
#include "host/headless/sim_options.h"

#include <gtest/gtest.h>

#include "host/common/script.h"

TEST(SimOptions, DefaultsAreTheStockMachineInTheStartingFolder) {
  SimOptionsParse parsed = parseSimOptions({"play.zsim"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const SimOptions& o = parsed.options;
  EXPECT_EQ(o.script, "play.zsim");
  EXPECT_EQ(o.outDir, ".");
  EXPECT_TRUE(o.dataDir.empty());
  EXPECT_TRUE(o.wavFile.empty());
  EXPECT_TRUE(o.portsFile.empty());
  EXPECT_TRUE(o.machine.mousePresent);
  EXPECT_EQ(o.machine.soundBase, uint16_t{0x220});
  EXPECT_EQ(o.machine.clockSeconds, 12u * 3600);
  EXPECT_TRUE(o.machine.parameters.empty());
  EXPECT_TRUE(o.machine.startScreen.empty());
  EXPECT_EQ(o.machine.startAttribute, 0x07);
}

// Values come both as a separate word and after an equals sign, and the two forms mix freely.
// Repeated --arg words are kept in order, giving x and then /s. The screen colour is read as
// hexadecimal, so 1e is 0x1E, and 23:59:58 becomes 86,398 seconds.
TEST(SimOptions, EveryOptionReachesItsSetting) {
  SimOptionsParse parsed = parseSimOptions(
      {"--data",       "d",        "--out=o", "--free-memory",   "100000", "--no-mouse",
       "--sound-port", "0x240",    "--clock", "23:59:58",        "--arg",  "x",
       "--arg=/s",     "--wav",    "a.wav",   "--audio-log",     "a.log",  "--ports",
       "p.log",        "--screen", "s.txt",   "--screen-colour", "1e",     "script.zsim"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const SimOptions& o = parsed.options;
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.outDir, "o");
  EXPECT_EQ(o.machine.freeMemory, 100000u);
  EXPECT_FALSE(o.machine.mousePresent);
  EXPECT_EQ(o.machine.soundBase, uint16_t{0x240});
  EXPECT_EQ(o.machine.clockSeconds, 23u * 3600 + 59 * 60 + 58);
  EXPECT_EQ(o.machine.parameters, (std::vector<std::string>{"x", "/s"}));
  EXPECT_EQ(o.wavFile, "a.wav");
  EXPECT_EQ(o.audioLogFile, "a.log");
  EXPECT_EQ(o.portsFile, "p.log");
  EXPECT_EQ(o.screenFile, "s.txt");
  EXPECT_EQ(o.machine.startAttribute, 0x1E);
  EXPECT_EQ(o.script, "script.zsim");
}

// Plain digits are hexadecimal as well: 220 means 0x220, which is 544, not decimal 220. A 0x or 0X
// in front or an h behind changes nothing.
TEST(SimOptions, PortsReadAsHexadecimalInTheUsualSpellings) {
  struct Case {
    const char* text;
    uint16_t port;
  };
  for (Case c : {Case{"220", 0x220}, Case{"260", 0x260}, Case{"0x210", 0x210}, Case{"280h", 0x280},
                 Case{"0X250", 0x250}}) {
    SimOptionsParse parsed = parseSimOptions({"--sound-port", c.text, "s"});
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.options.machine.soundBase, c.port) << c.text;
  }
  // No card is an empty optional, not port 0, so code that uses soundBase has to test for a value
  // first.
  SimOptionsParse none = parseSimOptions({"--no-sound-card", "s"});
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.options.machine.soundBase.has_value());
}

// The parts are hours, minutes and seconds even when short: 0:5:9 is 5 * 60 + 9 = 309 seconds.
TEST(SimOptions, ClockAcceptsOneOrTwoDigitsAPart) {
  SimOptionsParse parsed = parseSimOptions({"--clock", "0:5:9", "s"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.machine.clockSeconds, 5u * 60 + 9);
}

TEST(SimOptions, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Several cases sit just past a limit: 655361 is one more than 640 * 1024, and 24:00:00 is one
  // second past the last time of day. Each clock part has its own range, since 12:60:00 would pass
  // as a mere total of 46,800 seconds. 22G starts with good digits, so the whole word has to be
  // read, not just its beginning.
  const Case cases[] = {
      {{}, "no script given"},
      {{"--no-mouse"}, "no script given"},
      {{"a", "b"}, "more than one script"},
      {{"--frobnicate", "s"}, "unknown option --frobnicate"},
      {{"-x", "s"}, "unknown option -x"},
      {{"s", "--out"}, "--out needs a value"},
      {{"--out=", "s"}, "--out needs a file or folder name"},
      {{"--free-memory", "lots", "s"}, "--free-memory wants"},
      {{"--free-memory", "655361", "s"}, "--free-memory wants"},
      {{"--free-memory", "-1", "s"}, "--free-memory wants"},
      {{"--sound-port", "22G", "s"}, "--sound-port wants"},
      {{"--sound-port", "FFFF", "s"}, "--sound-port wants"},
      {{"--sound-port", "", "s"}, "--sound-port wants"},
      // Only where a card of the day could be jumpered, clear of every other device.
      {{"--sound-port", "22A", "s"}, "--sound-port wants"},
      {{"--sound-port", "200", "s"}, "--sound-port wants"},
      {{"--sound-port", "290", "s"}, "--sound-port wants"},
      {{"--sound-port", "3C0", "s"}, "--sound-port wants"},
      {{"--sound-port", "A3D0", "s"}, "--sound-port wants"},
      {{"--sound-port", "FFF0", "s"}, "--sound-port wants"},
      {{"--sound-port", "0", "s"}, "--sound-port wants"},
      {{"--sound-port", "240", "--no-sound-card", "s"}, "exclude each other"},
      {{"--clock", "24:00:00", "s"}, "--clock wants"},
      {{"--clock", "12:60:00", "s"}, "--clock wants"},
      {{"--clock", "12:00", "s"}, "--clock wants"},
      {{"--clock", "12:00:00:00", "s"}, "--clock wants"},
      {{"--clock", "123:0:0", "s"}, "--clock wants"},
      {{"--screen-colour", "107", "s"}, "--screen-colour wants"},
      {{"--screen-colour", "G7", "s"}, "--screen-colour wants"},
      {{"--screen-colour", "", "s"}, "--screen-colour wants"},
      {{"--arg", "", "s"}, "--arg wants one word"},
      {{"--arg", "two words", "s"}, "--arg wants one word"},
      {{"--no-mouse=yes", "s"}, "--no-mouse takes no value"},
  };
  for (const Case& c : cases) {
    SimOptionsParse parsed = parseSimOptions(c.args);
    EXPECT_FALSE(parsed.ok());
    // Only a part of the message is looked for, so the rest of its wording may change without
    // breaking the test.
    EXPECT_NE(parsed.error.find(c.message), std::string::npos)
        << "wanted '" << c.message << "', got '" << parsed.error << "'";
  }
}

TEST(SimOptions, AfterTwoDashesTheNextWordIsTheScriptWhateverItLooksLike) {
  struct Case {
    std::vector<std::string> args;
    const char* script;  // nullptr: refused
  };
  // The two dashes are not a script themselves, so alone they leave the script missing. After a
  // script they are accepted with nothing behind them.
  const Case cases[] = {
      {{"--", "-x.zsim"}, "-x.zsim"},   {{"--", "--help"}, "--help"},
      {{"--no-mouse", "--", "-"}, "-"}, {{"--"}, nullptr},
      {{"a.zsim", "--"}, "a.zsim"},     {{"-"}, "-"},  // a lone dash is a name, not an option
  };
  for (const Case& c : cases) {
    SimOptionsParse parsed = parseSimOptions(c.args);
    if (!c.script) {
      EXPECT_EQ(parsed.error, "no script given") << c.args.size();
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.script, c.script);
    // Here --help came after the two dashes, so it names a file and must not ask for the help
    // text.
    EXPECT_FALSE(parsed.options.help);
  }
}

// An option takes the word after it as its value, so o is not counted as a second script. The
// script may therefore stand before the options.
TEST(SimOptions, AnOptionsValueMayBeTheLastWord) {
  SimOptionsParse parsed = parseSimOptions({"a.zsim", "--out", "o"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.script, "a.zsim");
  EXPECT_EQ(parsed.options.outDir, "o");
  EXPECT_EQ(parseSimOptions({"a.zsim", "--out"}).error, "--out needs a value");
}

// One script removes the card and the other moves it to 240; in both cases the 230 from the
// command line has to be what simMachine returns.
TEST(SimOptions, TheSoundPortOptionWinsOverTheScriptsCardLines) {
  for (const char* line : {"no-sound-card\n", "sound-port 240\n"}) {
    Script script = parseScript(line, "r");
    ASSERT_TRUE(script.ok()) << script.error;
    SimOptionsParse parsed = parseSimOptions({"--sound-port", "230", "r"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(simMachine(parsed.options, script.settings).soundBase, uint16_t{0x230}) << line;
  }
}

// Asking for help lifts the rule that a script must be named, which would otherwise give an error
// here.
TEST(SimOptions, HelpNeedsNoScript) {
  SimOptionsParse parsed = parseSimOptions({"--help"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_TRUE(parsed.options.help);
}

// Both CR LF and a bare LF end a line. A blank line between others stays as an empty row, but
// blank lines at the end are dropped, even one of spaces only: five lines go in and three come
// out.
TEST(StartScreenFile, LinesComeOutWithoutTheirLineEnds) {
  std::vector<std::string> lines;
  EXPECT_EQ(readStartScreen("C:\\>dir\r\n\r\n\xE2\x94\x82 box\n\n   \n", lines), "");
  EXPECT_EQ(lines, (std::vector<std::string>{"C:\\>dir", "", "\xE2\x94\x82 box"}));
}

// The start screen setting is an empty vector by default, so an empty file has to give one empty
// row to be told apart from no file at all.
TEST(StartScreenFile, AnEmptyFileIsABlankScreenNotThePrompt) {
  std::vector<std::string> lines;
  EXPECT_EQ(readStartScreen("", lines), "");
  EXPECT_EQ(lines, (std::vector<std::string>{""}));
}

TEST(StartScreenFile, RowsAndColumnsBeyondTheScreenAreRefused) {
  std::vector<std::string> lines;
  // The line end after row 25 does not begin a row 26, so 25 ended lines just fit.
  std::string full;
  for (int i = 0; i < 25; ++i)
    full += "x\n";
  EXPECT_EQ(readStartScreen(full, lines), "");
  EXPECT_EQ(lines.size(), 25u);
  EXPECT_NE(readStartScreen(full + "y\n", lines).find("line 26"), std::string::npos);
  // 80 characters fit, whatever their UTF-8 length; 81 do not.
  std::string boxes;
  // Each of these characters takes three bytes, so the row is 240 bytes long but 80 columns wide;
  // a limit counted in bytes would refuse it.
  for (int i = 0; i < 80; ++i)
    boxes += "\xE2\x95\x90";
  EXPECT_EQ(readStartScreen(boxes, lines), "");
  EXPECT_NE(readStartScreen("\n" + boxes + "=", lines).find("line 2 has 81 characters"),
            std::string::npos);
  EXPECT_NE(readStartScreen(boxes + "=", lines).find("line 1 has 81 characters"),
            std::string::npos);
}
