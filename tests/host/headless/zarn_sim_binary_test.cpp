// The real zarn-sim binary, as acceptance checks and session scripts run it.
#include <gtest/gtest.h>

#include "support/sim_session.h"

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
  setup.options = {"--clock", "25:00:00"};
  SimSession session = runSimText("wait 10\n", setup);
  EXPECT_EQ(session.exitCode, 2);
  EXPECT_NE(session.messages.find("--clock"), std::string::npos) << session.messages;
  EXPECT_TRUE(session.report.empty());
}

TEST(ZarnSimBinary, TheProgramStartsInGraphicsModeAndEscEndsIt) {
  SimSession session = runSimText("wait 500\nsnapshot started\nkey esc\nwait 1s\n");
  ASSERT_EQ(session.exitCode, 0) << session.messages;
  // With no zarn.inst the setup screen comes first, and Esc there ends the program with 1.
  EXPECT_EQ(session.report["exit"], "1");
  EXPECT_EQ(session.report["mode"], "text");
  EXPECT_EQ(session.outFile("started.vga").size(), 64000u + 768);
  EXPECT_EQ(session.outFile("final.cells").size(), 4000u);
  EXPECT_GE(session.outFile("final.txt").size(), 25u * 81);
}

TEST(ZarnSimBinary, WithoutAMouseTheProgramStopsWithItsMessage) {
  SimSetup setup;
  setup.options = {"--no-mouse"};
  SimSession session = runSimText("wait 1s\n", setup);
  ASSERT_EQ(session.exitCode, 0) << session.messages;
  EXPECT_EQ(session.report["exit"], "1");
  EXPECT_EQ(session.report["mode"], "text");
  EXPECT_EQ(session.outFile("final.txt").rfind("Mouse not found", 0), 0u);
}
