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
