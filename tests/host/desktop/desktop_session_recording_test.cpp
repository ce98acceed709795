// ZARN_RECORD's file: only a regular file is written, and a write that fails on the way leaves a
// recording that replays up to its last input.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "host/common/script.h"
#include "host/desktop/session_recording.h"
#include "support/pipe_text.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(SessionRecording, WritesOnlyARegularFileAndNeverWaitsForOne) {
  TempFolder temp;
  fs::path fifo = temp / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(temp / "folder");
  for (const fs::path& file :
       {fifo, temp / "folder", fs::path("/dev/full"), fs::path("/dev/null")}) {
    SessionRecording recording;
    std::string problem;
    // A FIFO nobody reads would block the open for ever: the test would hang, not fail.
    EXPECT_FALSE(recording.start(file, MachineConfig{}, "a note", std::nullopt, problem)) << file;
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
  }
  SessionRecording recording;
  std::string problem;
  writeFile(temp / "old.zsim", std::string(100000, 'x'));
  ASSERT_TRUE(recording.start(temp / "old.zsim", MachineConfig{}, "a note", "2\r\n", problem))
      << problem;
  Script written = parseScript(readFile(temp / "old.zsim"), "old.zsim");
  EXPECT_TRUE(written.ok()) << written.error;
}

TEST(SessionRecording, AWriteThatFailsCutsTheFileBackToItsLastWholeLine) {
  TempFolder temp;
  const fs::path file = temp / "game.zsim";
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], 2);
    // A disk that fills up at 705 bytes, in the middle of a line: the write past it fails half-way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{705, 705};
    setrlimit(RLIMIT_FSIZE, &limit);
    SessionRecording recording;
    std::string problem;
    if (!recording.start(file, MachineConfig{}, "a note", std::nullopt, problem)) _exit(3);
    for (int i = 0; i < 200; ++i)
      recording.recorder().handOver(MachineTime(std::chrono::milliseconds(10 * i)),
                                    [i](MachineTime) { return InputEvent::pointer(i % 320, 7); });
    _exit(0);
  }
  close(errors[1]);
  std::string told = readToEnd(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << told;
  const std::string text = readFile(file);
  EXPECT_LT(text.size(), 705u) << text.size();
  EXPECT_GT(text.size(), 100u);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  Script replayed = parseScript(text, "game.zsim");
  EXPECT_TRUE(replayed.ok()) << replayed.error;
  EXPECT_FALSE(replayed.events.empty());
  // Said once, however many inputs came after.
  EXPECT_EQ(told.find("could not be written"), told.rfind("could not be written")) << told;
  EXPECT_NE(told.find("ends at the last input written whole"), std::string::npos) << told;
}

TEST(SessionRecording, TheSameFileIsSeenWhateverItsName) {
  TempFolder temp;
  writeFile(temp / "game.zsim", "x\n");
  fs::create_symlink(temp / "game.zsim", temp / "link.zsim");
  EXPECT_TRUE(sameFile(temp / "game.zsim", temp / "link.zsim"));
  EXPECT_TRUE(sameFile(temp / "game.zsim", temp / "." / "game.zsim"));
  EXPECT_TRUE(sameFile(temp / "new.zsim", temp / "sub" / ".." / "new.zsim"));
  EXPECT_FALSE(sameFile(temp / "game.zsim", temp / "other.zsim"));
}

}  // namespace
#endif

#ifdef ZARN_DESKTOP_PROGRAM
namespace {

// zarn run in folder with only the given environment; its exit code and standard error.
std::pair<int, std::string> runZarn(const fs::path& folder, const std::string& environment) {
  std::string command = "cd '" + folder.string() + "' && env -i HOME='" + folder.string() + "' " +
                        environment + " '" ZARN_DESKTOP_PROGRAM "' 2>errors.txt";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "errors.txt")};
}

TEST(SessionRecording, TheProgramRecordsOnlyWhenTheWindowIsUpAndNeverOverItsReplay) {
  TempFolder temp;
  // No display to show the game on: no recording is made either.
  auto [code, told] = runZarn(temp.path(), "ZARN_RECORD=new.zsim");
  EXPECT_EQ(code, 2) << told;
  EXPECT_NE(told.find("no display"), std::string::npos) << told;
  EXPECT_FALSE(fs::exists(temp / "new.zsim"));

  // Recording over the recording it replays would lose it, under any of its names.
  const std::string recording = std::string(RecordingFirstLine) + "\nwait 10\nmove 1 1\n";
  writeFile(temp / "game.zsim", recording);
  for (const char* names : {"ZARN_REPLAY=game.zsim ZARN_RECORD=game.zsim",
                            "ZARN_REPLAY=game.zsim ZARN_RECORD=./game.zsim"}) {
    auto [sameCode, sameTold] = runZarn(temp.path(), std::string(names) + " DISPLAY=:4711");
    EXPECT_EQ(sameCode, 2) << names << ": " << sameTold;
    EXPECT_NE(sameTold.find("name the same file"), std::string::npos) << sameTold;
    EXPECT_EQ(readFile(temp / "game.zsim"), recording);
  }
}

}  // namespace
#endif
