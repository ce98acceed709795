// A recording read from a file as its lines come: only a regular file, each line's limits
// checked as it comes, the same script as the whole text gives.
#include "host/common/script_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Lines of every length up to the longest allowed, so that lines fall across every place where
// the file is read in pieces.
std::string longScript() {
  std::string text = std::string(RecordingFirstLine) + "\n";
  for (int i = 0; text.size() < 300'000; ++i) {
    text += "move " + std::to_string(i % 320) + " 7 #";
    text += std::string(static_cast<size_t>(i * 37) % (MaxScriptLineBytes - 20), '.') + "\n";
    text += "at " + std::to_string(i + 1) + "\n";
  }
  return text + "key a # " + std::string(MaxScriptLineBytes - 8, '-') + "\n";
}
}  // namespace

TEST(ScriptFile, ReadsAsTheWholeTextReads) {
  TempFolder temp;
  const std::string texts[] = {
      longScript(),
      "wait 1s\nkey a",  // a script's last line needs no line end
      "",
      "key a\nhop\n",
      std::string(RecordingFirstLine) + "\nat 10\nmove 12 3",
  };
  for (const std::string& text : texts) {
    writeFile(temp / "r.zsim", text);
    std::string problem;
    Script read = readScriptFile(temp / "r.zsim", "the recording", problem);
    Script whole = parseScript(text, (temp / "r.zsim").string());
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.error, whole.error);
    ASSERT_EQ(read.events.size(), whole.events.size());
    for (size_t i = 0; i < read.events.size(); ++i) {
      EXPECT_EQ(read.events[i].time, whole.events[i].time) << i;
      EXPECT_EQ(read.events[i].line, whole.events[i].line) << i;
      EXPECT_EQ(read.events[i].x, whole.events[i].x) << i;
    }
    EXPECT_EQ(read.endTime, whole.endTime);
  }
}

TEST(ScriptFile, OnlyARegularFileIsReadAndTheOthersAreNamed) {
  TempFolder temp;
  fs::create_directory(temp / "folder");
  ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path file;
    const char* reason;
  };
  const Case cases[] = {
      {temp / "missing.zsim", "No such file or directory"},
      {temp / "folder", "it is a folder"},
      {temp / "fifo", "it is a FIFO (a named pipe), not a file"},
      {"/dev/zero", "it is a device, not a file"},
      {"/dev/null", "it is a device, not a file"},
  };
  for (const Case& c : cases) {
    std::string problem;
    Script script = readScriptFile(c.file, "the recording", problem);
    EXPECT_EQ(problem, "cannot read the recording " + c.file.string() + ": " + c.reason);
    EXPECT_TRUE(script.events.empty());
  }
}

TEST(ScriptFile, TheLimitsAreCheckedAsTheLinesCome) {
  TempFolder temp;
  struct Case {
    std::string name;
    off_t zeros;       // the file's size, all NUL bytes (made without writing them)
    std::string text;  // else its text
    std::string message;
  };
  const std::string longest(MaxScriptLineBytes, ' ');
  const Case cases[] = {
      {"gigabyte", off_t{1} << 30, "", ":1: the line is longer than 4096 bytes"},
      {"nul", 0, std::string("key a\n\0\n", 8), ":2: a control byte"},
      {"longest", 0, "key a\n" + longest + "\nkey b\n", ""},
      {"longer", 0, "key a\n" + longest + "x\nkey b\n", ":2: the line is longer than 4096 bytes"},
      {"unended", 0, std::string(RecordingFirstLine) + "\nat 1\nmove 1",
       ":3: the last line has no line end"},
  };
  for (const Case& c : cases) {
    const fs::path file = temp / (c.name + ".zsim");
    if (c.zeros > 0) {
      int made = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(made, 0);
      ASSERT_EQ(ftruncate(made, c.zeros), 0);
      close(made);
    } else {
      writeFile(file, c.text);
    }
    const long before = peakKilobytes();
    std::string problem;
    Script script = readScriptFile(file, "the recording", problem);
    EXPECT_EQ(problem, "") << c.name;
    if (c.message.empty()) {
      EXPECT_TRUE(script.ok()) << c.name << ": " << script.error;
    } else {
      EXPECT_NE(script.error.find(file.string() + c.message), std::string::npos)
          << c.name << ": " << script.error;
    }
    // Refused at its first line, not read whole.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << c.name;
  }
}
