/*
 * Runs the shell's wait for a click or key on an emulated PC, with input scheduled on machine time
 * before the wait starts. The wait must end by itself once input arrives, take a single key, and
 * go on for as long as nothing comes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/headless/headless_pc.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/program.h"

using namespace std::chrono_literals;

namespace {}

struct WaitCase {
  std::string name;
  std::function<void(Machine&)> input;
  bool keyLeftAfter;
};

class WaitForClickOrKey : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitForClickOrKey, EndsOnAnyButtonOrKeyAndLeavesTheBufferEmpty) {
  const WaitCase& c = GetParam();
  HeadlessPc pc;
  mouseCall(MouseReset);
  pc.at(30ms, c.input);
  auto code = pc.run(waitForClickOrKey);
  EXPECT_FALSE(code.has_value());
  EXPECT_FALSE(pc.stopped());  // it ended by itself
  // An earlier time would mean that the wait returned before the input was given.
  EXPECT_GE(pc.machine().now(), 30ms);
  EXPECT_EQ(keyPressed(), c.keyLeftAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, WaitForClickOrKey,
    testing::Values(WaitCase{"Letter", [](Machine& m) { m.keyStroke('z', 0x2C); }, false},
                    WaitCase{"ArrowKey", [](Machine& m) { m.keyStroke(0, 0x50); }, false},
                    WaitCase{"FunctionKey", [](Machine& m) { m.keyStroke(0, 0x3B); }, false},
                    WaitCase{"LeftButton", [](Machine& m) { m.buttonsChanged(1); }, false},
                    WaitCase{"RightButton", [](Machine& m) { m.buttonsChanged(2); }, false},
                    // Only the first of two keys is taken.
                    WaitCase{"TwoKeys",
                             [](Machine& m) {
                               // The arrow key has character 0 and only a scan code; it must be
                               // taken whole, while the q stays for the next reader.
                               m.keyStroke(0, 0x48);
                               m.keyStroke('q', 0x10);
                             },
                             true}),
    [](const testing::TestParamInfo<WaitCase>& param) { return param.param.name; });

TEST(WaitForClickOrKeyAlone, KeepsWaitingWithoutInput) {
  HeadlessPc pc;
  mouseCall(MouseReset);
  // Bounds a wait that has no end of its own; here being stopped is the pass.
  pc.host().idleLimit = 2'000ms;
  pc.run(waitForClickOrKey);
  EXPECT_TRUE(pc.stopped());
}
