// The one path every host writes its recording through: the same first lines, the settings
// line among them, F12 as a screenshot, and exactly what the input source handed over.
#include "host/common/session_recorder.h"

#include <gtest/gtest.h>

#include <deque>

#include "host/common/script.h"
#include "support/text_lines.h"

using namespace std::chrono_literals;

namespace {
// Gathers what the recorder writes into `text`. The callback holds `this`, so a `Written` must
// stay where it was made: a copy's recorder would go on writing to the first one's text. `text` is
// declared before `recorder` so that it exists before the callback can run and outlives it.
struct Written {
  std::string text;
  SessionRecorder recorder{[this](const std::string& lines) { text += lines; }};
};

}  // namespace

TEST(SessionRecorder, TheFirstLinesNameThePcAndTheSettingTheGameFound) {
  struct Case {
    std::optional<std::string> setting;
    const char* line;
  };
  // No file and an empty file are different settings: the empty one is written as "" because
  // `settings-file` without a word is refused when read back.
  const Case cases[] = {
      {std::nullopt, "no-settings-file"},
      {std::string("2\r\n"), "settings-file 2\\x0D\\x0A"},
      {std::string(), "settings-file \"\""},
  };
  for (const Case& c : cases) {
    Written written;
    MachineConfig config;
    // 28805 seconds after midnight is 08:00:05, and 3 hundredths must be padded to ".03".
    config.clockSeconds = 8 * 3600 + 5;
    config.clockHundredths = 3;
    written.recorder.begin(config, "made by a test", c.setting);
    const std::vector<std::string> lines = endedLinesOf(written.text);
    ASSERT_GE(lines.size(), 5u) << written.text;
    EXPECT_EQ(lines[0], RecordingFirstLine);
    EXPECT_EQ(lines[1], "# made by a test");
    EXPECT_EQ(lines[2], "clock 08:00:05.03");
    EXPECT_EQ(lines.back(), c.line) << written.text;
    // And it reads back as the setting the game found.
    Script script = parseScript(written.text, "r.zsim");
    ASSERT_TRUE(script.ok()) << script.error;
    // Set in all three cases, even for no file: that the recording names the setting is one fact,
    // and its `content` being empty of a value is another.
    ASSERT_TRUE(script.settings.settingsFile);
    EXPECT_EQ(script.settings.settingsFile->content, c.setting);
  }
}

TEST(SessionRecorder, FTwelveIsAScreenshotAndAReplayedPictureKeepsItsKind) {
  Written written;
  written.recorder.begin(MachineConfig{}, {}, std::nullopt);
  // Drops the first lines, so that the comparison below sees only the pictures.
  written.text.clear();
  written.recorder.screenshot(2s, "zarn0001");
  // The flag picks the word, true for `snapshot` and false for `screenshot`. Both pictures share
  // the moment 3 s, so one `at` line serves them.
  written.recorder.picture(3s, "shot", true);
  written.recorder.picture(3s, "card", false);
  EXPECT_EQ(
      written.text,
      "at 2000.000000\nscreenshot zarn0001\nat 3000.000000\nsnapshot shot\nscreenshot card\n");
}

TEST(SessionRecorder, WritesExactlyWhatTheSourceHandedOver) {
  Written written;
  written.recorder.begin(MachineConfig{}, {}, std::nullopt);
  written.text.clear();
  std::deque<std::optional<InputEvent>> answers = {InputEvent::pointer(10, 20),
                                                   InputEvent::buttonMask(1), std::nullopt,
                                                   InputEvent::key('a', 0x1E)};
  // Two askings at 1 ms share one `at` line, and the empty answer at 2 ms leaves no trace, not
  // even its time.
  const MachineTime asked[] = {1ms, 1ms, 2ms, 3ms};
  std::vector<std::optional<InputEvent>> passed;
  for (MachineTime now : asked) {
    passed.push_back(written.recorder.handOver(now, [&](MachineTime) {
      // Copied before the pop, which destroys the front element. There is one answer for each
      // asking, so `handOver` must call its source just once each time.
      std::optional<InputEvent> answer = answers.front();
      answers.pop_front();
      return answer;
    }));
  }
  ASSERT_EQ(passed.size(), 4u);
  EXPECT_EQ(passed[0], InputEvent::pointer(10, 20));
  EXPECT_EQ(passed[2], std::nullopt);
  EXPECT_EQ(written.text, "at 1.000000\nmove 10 20\nbuttons left\nat 3.000000\nkey a\n");
}
