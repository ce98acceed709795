// A script on the timetable: its pictures go to the snapshot or the screenshot as written, and
// a screenshot falls back to the snapshot when the runner takes no other kind.
#include "host/headless/script_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/script.h"
#include "host/headless/virtual_host.h"

using namespace std::chrono_literals;

namespace {
std::vector<std::string> picturesTaken(const Script& script, bool withScreenshot) {
  std::vector<std::string> taken;
  VirtualHost host;
  auto snapshot = [&taken](const std::string& name) { taken.push_back("snapshot " + name); };
  auto screenshot = [&taken](const std::string& name) { taken.push_back("screenshot " + name); };
  scheduleScript(host, script, snapshot, withScreenshot ? SnapshotAction(screenshot) : nullptr);
  while (!host.timetableEmpty())
    host.nextInput(host.nextEventTime());
  return taken;
}
}  // namespace

TEST(ScriptSchedule, EachPictureGoesToItsOwnKind) {
  const Script script = parseScript("snapshot a\nscreenshot b\nwait 5\nsnapshot c\n", "s");
  ASSERT_TRUE(script.ok()) << script.error;
  EXPECT_EQ(picturesTaken(script, true),
            (std::vector<std::string>{"snapshot a", "screenshot b", "snapshot c"}));
  EXPECT_EQ(picturesTaken(script, false),
            (std::vector<std::string>{"snapshot a", "snapshot b", "snapshot c"}));
}
