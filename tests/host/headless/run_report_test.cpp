/*
 * Checks the name=value report on a machine's state. The console calls take no machine, so a
 * HeadlessPc is set up first; they change its state, reportText writes that state out, and
 * parseReport turns the text back into values to look up by name.
 */
#include "host/headless/run_report.h"

#include <gtest/gtest.h>

#include "graphics/display.h"
#include "host/headless/headless_pc.h"
#include "platform/console.h"
#include "support/sim_session.h"

TEST(RunReport, TellsTheExitCodeModeCursorAndAttribute) {
  HeadlessPc pc;
  consoleTextMode();
  gotoXY(10, 7);
  setTextAttribute(0x1E);
  // Two characters written from column 10 leave the cursor in column 12 of the same row.
  consoleWrite("ab");
  auto report = parseReport(reportText(pc.machine(), 3));
  EXPECT_EQ(report["exit"], "3");
  EXPECT_EQ(report["mode"], "text");
  EXPECT_EQ(report["cursor"], "12,7");
  EXPECT_EQ(report["attribute"], "0x1E");
  EXPECT_TRUE(report.count("time"));
}

TEST(RunReport, ARunStillGoingIsRunningInGraphicsMode) {
  HeadlessPc pc;
  setGraphicsMode();
  auto report = parseReport(reportText(pc.machine(), std::nullopt));
  EXPECT_EQ(report["exit"], "running");
  EXPECT_EQ(report["mode"], "graphics");
  EXPECT_EQ(report["cursor"], "1,1");
  EXPECT_EQ(report["attribute"], "0x07");
}

TEST(RunReport, ItsLinesComeInTheOrderReadmeGives) {
  HeadlessPc pc;
  consoleTextMode();
  const std::string text = reportText(pc.machine(), 0);
  std::vector<std::string> names;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    // The last line needs its line end too: without one the search finds nothing and the test
    // stops here.
    ASSERT_NE(end, std::string::npos) << text;
    const std::string line = text.substr(start, end - start);
    names.push_back(line.substr(0, line.find('=')));
    start = end + 1;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"exit", "mode", "cursor", "attribute", "time"}));
}
