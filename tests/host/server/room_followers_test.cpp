// Two machines that follow one room, one from the start and one that watched from half-way and
// caught up, run the same game: the same digests at the same machine times, the same end; and
// the room's saved recording replays in zarn-sim to that end. The room's clock and the network
// are the desk's: the room gets the players' inputs at their times, and each machine gets the
// room's messages only as its clock reaches the last mark.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/common/recording_writer.h"
#include "host/common/script_input.h"
#include "host/common/text_screen_text.h"
#include "host/common/time_text.h"
#include "host/server/lobby_desk.h"
#include "support/net_follower.h"
#include "support/sim_session.h"

namespace {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A session's inputs as a player's client sends them, each at its own machine time.
std::vector<std::pair<MachineTime, std::string>> clientLinesOf(const Script& script) {
  std::vector<std::pair<MachineTime, std::string>> lines;
  for (const ScriptEvent& event : script.events) {
    std::optional<InputEvent> input = scriptInput(event);
    if (!input) continue;
    ClientLine line;
    line.kind = input->kind == InputEvent::Key       ? ClientLine::Keycode
                : input->kind == InputEvent::Pointer ? ClientLine::Move
                                                     : ClientLine::Buttons;
    line.input = *input;
    lines.push_back({event.time, clientLineText(line)});
  }
  return lines;
}

double millisOf(MachineTime time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

}  // namespace

TEST(RoomFollowers, AFollowerFromTheStartAndALateWatcherRunTheSameGame) {
  const std::string sessionText = fileText(ZARN_SOURCE_DIR "/tests/sessions/game_over_esc.zsim");
  Script session = parseScript(sessionText, "game_over_esc.zsim");
  ASSERT_TRUE(session.ok()) << session.error;
  const auto inputs = clientLinesOf(session);
  ASSERT_GT(inputs.size(), 20u);

  MachineConfig config;
  const std::string header = RecordingWriter().header(config) + settingsFileLine("2\n");
  LobbyDesk desk;
  desk.open(1);
  desk.say(1, "create\n" + header);
  NetStream first;
  first.receive(desk.take(1));

  const double joinMillis = millisOf(inputs[inputs.size() / 2].first);
  const double lastMillis = millisOf(inputs.back().first) + 60'000;
  double clock = 0;
  size_t sent = 0;
  bool watching = false;
  std::vector<std::string> watcherMessages;
  // One mark interval of the room's clock: the inputs due in it, then the tick.
  auto network = [&] {
    clock += 20;
    while (sent < inputs.size() && millisOf(inputs[sent].first) <= clock) {
      desk.say(1, inputs[sent].second, millisOf(inputs[sent].first));
      ++sent;
    }
    if (!watching && clock >= joinMillis) {
      desk.open(3, "abcdef", clock);
      desk.say(3, "watch\n", clock);
      watching = true;
    }
    desk.tick(clock);
    if (std::string text = desk.take(1); !text.empty()) first.receive(text);
    if (std::string text = desk.take(3); !text.empty()) watcherMessages.push_back(text);
    return clock < lastMillis;
  };
  const FollowedRun one = followRoom(first, network, ZARN_DATA_DIR);
  ASSERT_EQ(one.exitCode, 0);
  EXPECT_FALSE(one.ranPastMark);
  EXPECT_EQ(sent, inputs.size());
  desk.say(1, "over " + timeText(one.endTime) + "\n", clock);
  watcherMessages.push_back(desk.take(3));
  ASSERT_EQ(desk.saved.size(), 1u);

  NetStream late;
  size_t next = 0;
  auto replayed = [&] {
    if (next == watcherMessages.size()) return false;
    late.receive(watcherMessages[next++]);
    return true;
  };
  const FollowedRun two = followRoom(late, replayed, ZARN_DATA_DIR);
  while (replayed()) {
  }
  EXPECT_EQ(late.overAt(), one.endTime);
  EXPECT_EQ(two.exitCode, one.exitCode);
  EXPECT_EQ(two.endTime, one.endTime);
  EXPECT_GT(one.digests.size(), 10u);
  EXPECT_EQ(two.digests, one.digests);
  EXPECT_EQ(two.finalDigest, one.finalDigest);
  EXPECT_EQ(two.textCells, one.textCells);
  EXPECT_FALSE(two.ranPastMark);

  // The saved game is a recording: zarn-sim replays it to the same end.
  const std::string& saved = desk.saved[0].second;
  EXPECT_TRUE(saved.starts_with(header));
  SimSession sim = runSimText(saved);
  EXPECT_EQ(sim.exitCode, 0) << sim.messages;
  EXPECT_EQ(sim.report["exit"], "0");
  EXPECT_EQ(
      sim.report["time"],
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(one.endTime).count()));
  EXPECT_EQ(sim.outFile("final.txt"), textScreenUtf8(one.textCells.data()));
}
