// The real zarn-sim binary, as acceptance checks and session scripts run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/sim_session.h"

namespace {
// Runs a command through the shell and collects its standard output; standard error is not caught.
// A failing exit code adds a note to the text, so that it no longer equals a good answer. If the
// command cannot be started the result is empty.
std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char piece[256];
    while (size_t got = std::fread(piece, 1, sizeof piece, pipe))
      output.append(piece, got);
    if (pclose(pipe) != 0) output += "(exit code not 0)";
  }
  return output;
}
}  // namespace

TEST(ZarnSimBinary, AMalformedLineExitsTwoNamingTheFileAndTheLine) {
  SimSession session = runSimText("wait 10\n# fine so far\nmove 400 10\n");
  EXPECT_EQ(session.exitCode, 2);
  EXPECT_NE(session.messages.find("script.zsim:3: X '400' is out of range 0..319"),
            std::string::npos)
      << session.messages;
  EXPECT_TRUE(session.report.empty());
}

TEST(ZarnSimBinary, ABadCommandLineExitsTwo) {
  SimSetup setup;
  // The hour is out of range, and the message must name the option at fault.
  setup.options = {"--clock", "25:00:00"};
  SimSession session = runSimText("wait 10\n", setup);
  EXPECT_EQ(session.exitCode, 2);
  EXPECT_NE(session.messages.find("--clock"), std::string::npos) << session.messages;
  EXPECT_TRUE(session.report.empty());
}

TEST(ZarnSimBinary, TheProgramStartsInGraphicsModeAndEscEndsIt) {
  SimSession session = runSimText("wait 500\nsnapshot started\nkey esc\nwait 1s\n");
  // Two codes are in play: 3 is zarn-sim's own, for a game that stopped with an error, and 1 below
  // is the game's.
  ASSERT_EQ(session.exitCode, 3) << session.messages;
  // With no zarn.inst the setup screen comes first, and Esc there ends the program with 1.
  EXPECT_EQ(session.report["exit"], "1");
  EXPECT_EQ(session.report["mode"], "text");
  // Taken at 500 ms, before Esc, and in graphics mode, while the final snapshot is in text mode:
  // the program switched back on its way out.
  EXPECT_EQ(session.outFile("started.vga").size(), 64000u + 768);
  EXPECT_EQ(session.outFile("final.cells").size(), 4000u);
  // A lower bound, as characters outside ASCII take more than one byte: 25 rows of 80 and a line
  // end are 2025 bytes at least.
  EXPECT_GE(session.outFile("final.txt").size(), 25u * 81);
}

TEST(ZarnSimBinary, WithoutAMouseTheProgramStopsWithItsMessage) {
  SimSetup setup;
  setup.options = {"--no-mouse"};
  SimSession session = runSimText("wait 1s\n", setup);
  ASSERT_EQ(session.exitCode, 3) << session.messages;
  EXPECT_EQ(session.report["exit"], "1");
  EXPECT_EQ(session.report["mode"], "text");
  // Found at position 0, so the message starts at the screen's top left corner.
  EXPECT_EQ(session.outFile("final.txt").rfind("Mouse not found", 0), 0u);
}

// Outside a folder with the game's files the game stops at once: zarn-sim says why, and fails.
TEST(ZarnSimBinary, AGameThatStopsWithAMessageSaysItAndExitsThree) {
  struct Case {
    std::vector<std::string> removed;
    const char* message;
  };
  const Case cases[] = {
      {{"zarn.pc5"}, "Unable to find pcx \"zarn.pc5\""},
      {{"zarn.vo6"}, "Unable to find voc \"zarn.vo6\""},
  };
  for (const Case& c : cases) {
    SimSetup setup;
    setup.removedFiles = c.removed;
    // With a sound setting in place the setup screen does not come up, and the game goes on to
    // look for the file that was removed.
    setup.dataFiles = {{"zarn.inst", "2\r\n"}};
    SimSession session = runSimText("wait 3s\n", setup);
    EXPECT_EQ(session.exitCode, 3) << c.message << ": " << session.messages;
    EXPECT_EQ(session.report["exit"], "1");
    EXPECT_NE(session.messages.find("zarn-sim: the game stopped with exit code 1; its screen "
                                    "says:\n" +
                                    std::string(c.message)),
              std::string::npos)
        << session.messages;
  }
}

TEST(ZarnSimBinary, VersionGivesTheBuildAsZarnDoes) {
  // The quotes keep a path with spaces in one piece for the shell.
  const std::string answer = commandOutput(std::string("'") + ZARN_SIM + "' --version");
  EXPECT_TRUE(answer.starts_with("zarn-sim 1.")) << answer;
  EXPECT_NE(answer.find(" (build "), std::string::npos) << answer;
#ifdef ZARN_DESKTOP_PROGRAM
  const std::string zarn = commandOutput(std::string("'") + ZARN_DESKTOP_PROGRAM + "' --version");
  // Cutting the four letters of zarn leaves the version and the build, which must be the same in
  // both programs.
  EXPECT_EQ(answer, "zarn-sim" + zarn.substr(4)) << zarn;
#endif
}
