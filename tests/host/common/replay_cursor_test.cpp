// A replay hands over every event due at the machine's asking, in order, its pictures to the
// host on the way, and nothing once the player has taken the game over.
#include "host/common/replay_cursor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
ReplayCursor cursorOf(const char* text) {
  Script script = parseScript(text, "r.zsim");
  EXPECT_TRUE(script.ok()) << script.error;
  return ReplayCursor(std::move(script.events));
}
}  // namespace

TEST(ReplayCursor, EveryEventDueIsHandedOverAtOneAsking) {
  ReplayCursor cursor =
      cursorOf("at 10\nmove 1 2\nbuttons left\nsnapshot a\nkey a\nat 20\nkey b\n");
  std::vector<std::string> pictures;
  auto picture = [&](const ScriptEvent& event) { pictures.push_back(event.name); };
  EXPECT_EQ(cursor.nextTime(), 10ms);
  EXPECT_EQ(cursor.nextInput(9ms, picture), std::nullopt);
  EXPECT_EQ(cursor.nextInput(12ms, picture), InputEvent::pointer(1, 2));
  EXPECT_EQ(cursor.nextInput(12ms, picture), InputEvent::buttonMask(1));
  EXPECT_TRUE(pictures.empty());
  EXPECT_EQ(cursor.nextInput(12ms, picture), InputEvent::key('a', 0x1E));
  EXPECT_EQ(pictures, std::vector<std::string>{"a"});
  EXPECT_EQ(cursor.nextInput(12ms, picture), std::nullopt);
  EXPECT_FALSE(cursor.over());
  EXPECT_EQ(cursor.nextInput(20ms, picture), InputEvent::key('b', 0x30));
  EXPECT_TRUE(cursor.over());
  EXPECT_EQ(cursor.nextTime(), MachineTime::max());
}

TEST(ReplayCursor, AfterTheEndNothingMoreIsHandedOver) {
  ReplayCursor cursor = cursorOf("at 10\nkey a\nscreenshot s\n");
  cursor.end();
  EXPECT_TRUE(cursor.over());
  bool pictured = false;
  EXPECT_EQ(cursor.nextInput(1h, [&](const ScriptEvent&) { pictured = true; }), std::nullopt);
  EXPECT_FALSE(pictured);
}
