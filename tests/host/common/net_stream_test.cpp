// A follower of a room: the recording's first lines become the machine's setup at the first
// mark, inputs are handed over as a replay would, the machine may run only up to the last mark,
// control lines go to the host, and anything broken ends the stream with the reason.
#include "host/common/net_stream.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

// The head of a recording: lines that describe the machine and carry no input. sound-port is in
// hex, so 220 is 0x220.
const std::string Header =
    "# zarn recording: replay it with \"zarn-sim FILE\" in the game's folder, or with "
    "\"ZARN_REPLAY=FILE zarn\"\n"
    "clock 20:17:03.41\nsound-port 220\nfree-memory 573440\nno-settings-file\narg setup\n";

// The deadline for waits that are expected to run out, short so that the test loses little time.
NetStream::Clock::time_point soon() {
  return NetStream::Clock::now() + 10ms;
}

// Long enough for any machine: a wait that should end at once fails the test, not hang it.
NetStream::Clock::time_point patience() {
  return NetStream::Clock::now() + 60s;
}

}  // namespace

TEST(NetStream, TheSetupIsKnownAtTheFirstMark) {
  NetStream stream;
  stream.receive("seat 1 0123456789abcdef0123456789abcdef\n" + Header);
  // More setup lines could follow until a mark closes them, so the settings are not given out yet
  // and not even time 0 may run.
  EXPECT_EQ(stream.settings(), std::nullopt);
  EXPECT_FALSE(stream.mayRun(0ms));
  stream.receive("mark 0.000000\n");
  std::optional<ScriptSettings> settings = stream.settings();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(settings->soundCard && settings->soundCard->base);
  EXPECT_EQ(*settings->soundCard->base, 0x220);
  EXPECT_EQ(settings->parameters, std::vector<std::string>{"setup"});
  EXPECT_TRUE(stream.mayRun(0ms));
  // The mark itself is included: 0 may run, one nanosecond more may not.
  EXPECT_FALSE(stream.mayRun(1ns));
  std::vector<ServerLine> control = stream.takeControl();
  ASSERT_EQ(control.size(), 1u);
  EXPECT_EQ(control[0].kind, ServerLine::Seat);
  // Taking the control lines empties the list, so the seat line is not handed over twice.
  EXPECT_TRUE(stream.takeControl().empty());
}

TEST(NetStream, InputsComeAsAReplayHandsThemOverUpToTheMark) {
  NetStream stream;
  // at sets the time of the inputs after it: move and buttons both fall at 10.5 ms.
  stream.receive(Header + "mark 5.000000\nat 10.5\nmove 1 2\nbuttons left\n");
  stream.receive("mark 20.000000\nat 25\nkeycode 2D00\nmark 30.000000\n");
  EXPECT_TRUE(stream.mayRun(30ms));
  EXPECT_FALSE(stream.mayRun(30ms + 1ns));
  // 30 - 10 = 20 ms. Past the mark the answer is 0, not a negative time.
  EXPECT_EQ(stream.behindBy(10ms), 20ms);
  EXPECT_EQ(stream.behindBy(40ms), 0ms);
  EXPECT_FALSE(stream.catchingUp(0ms));
  EXPECT_EQ(stream.nextTime(), 10500us);
  EXPECT_EQ(stream.nextInput(10ms), std::nullopt);
  // One input a call, and none before its time. The key of 25 ms is still handed over at 30 ms, so
  // a late caller loses nothing.
  EXPECT_EQ(stream.nextInput(10500us), InputEvent::pointer(1, 2));
  EXPECT_EQ(stream.nextInput(11ms), InputEvent::buttonMask(1));
  EXPECT_EQ(stream.nextInput(11ms), std::nullopt);
  EXPECT_EQ(stream.nextInput(30ms), InputEvent::key(0x00, 0x2D));
  // max says that no input is waiting, not that none will come.
  EXPECT_EQ(stream.nextTime(), MachineTime::max());
  stream.receive("mark 1000\n");
  // Exactly LiveWithin behind the mark still counts as live; one nanosecond more is catching up.
  EXPECT_TRUE(stream.catchingUp(1000ms - NetStream::LiveWithin - 1ns));
  EXPECT_FALSE(stream.catchingUp(1000ms - NetStream::LiveWithin));
  EXPECT_EQ(stream.failed(), "");
}

TEST(NetStream, ALineSplitOverMessagesIsReadWhole) {
  NetStream stream;
  // A message may break off in the middle of a word, as move and mark do here; the tail is kept
  // until the rest of its line comes.
  stream.receive(Header + "mark 1\nat 2\nmo");
  stream.receive("ve 3 4\nmar");
  stream.receive("k 2\n");
  EXPECT_EQ(stream.mark(), 2ms);
  EXPECT_EQ(stream.nextInput(2ms), InputEvent::pointer(3, 4));
}

TEST(NetStream, ABrokenStreamEndsWithTheReason) {
  // An input at 5 ms that follows mark 10 is too late, since the machine may already have run past
  // it. The last case has no newline: a line is refused for its length before it ends.
  const std::pair<std::string, const char*> cases[] = {
      {Header + "mark 10\nat 5\nkey a\n", "after the mark"},
      {Header + "mark 10\nmark 9\n", "back in time"},
      {Header + "mark 10\nmark ten\n", "the server sent"},
      {Header + "mark 1\nat 2\nfly away\n", "room's recording"},
      {Header + "mark 1\nrefused the room is full\n", "the room is full"},
      {Header + std::string(MaxScriptLineBytes + 1, 'x'), "too long"},
  };
  for (const auto& [text, why] : cases) {
    NetStream stream;
    stream.receive(text);
    EXPECT_TRUE(stream.ended()) << text;
    EXPECT_NE(stream.failed().find(why), std::string::npos) << stream.failed();
    EXPECT_FALSE(stream.waitForMark(1h, soon()));
  }
}

TEST(NetStream, OverEndsTheStreamButTheMachineRunsUpToTheMark) {
  NetStream stream;
  stream.receive(Header + "mark 100\nover 100\n");
  EXPECT_TRUE(stream.ended());
  EXPECT_EQ(stream.overAt(), 100ms);
  EXPECT_EQ(stream.failed(), "");
  // The mark still holds after the end, so 100 ms is granted; 101 ms can no longer come and is
  // turned down.
  EXPECT_TRUE(stream.waitForMark(100ms, patience()));
  EXPECT_FALSE(stream.waitForMark(101ms, patience()));
}

TEST(NetStream, AWaitEndsWhenTheMarkComesOrTheStreamCloses) {
  NetStream stream;
  stream.receive(Header + "mark 10\n");
  EXPECT_FALSE(stream.waitForMark(50ms, soon()));  // the deadline
  // The second thread plays the connection. It is declared after stream, so it is joined before
  // stream is destroyed on whatever path the test leaves.
  std::jthread server([&] { stream.receive("mark 60\n"); });
  EXPECT_TRUE(stream.waitForMark(50ms, patience()));
  server.join();
  std::jthread gone([&] { stream.close("the connection dropped"); });
  EXPECT_FALSE(stream.waitForMark(70ms, patience()));
  // Joined first, so that close has returned before the reason is read.
  gone.join();
  EXPECT_EQ(stream.failed(), "the connection dropped");
}

TEST(NetStream, TheSetupCanBeWaitedFor) {
  NetStream stream;
  EXPECT_FALSE(stream.waitForSettings(soon()));
  // Not joined by hand: the jthread joins in its destructor, which runs before the stream's
  // because it was declared later.
  std::jthread server([&] { stream.receive(Header + "mark 0\n"); });
  EXPECT_TRUE(stream.waitForSettings(patience()));
}
