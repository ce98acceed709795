// zarn-sim run in-process on small stand-in programs, so that each part of its contract can be
// seen on its own: the report, the final snapshot, the script's timing, the logs and files.
#include "host/headless/sim_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "graphics/display.h"
#include "host/headless/audio_track.h"
#include "machine/machine.h"
#include "platform/binding.h"
#include "platform/console.h"
#include "platform/delay.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "support/dos_text.h"
#include "support/sim_session.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {
// What one zarn-sim run gave back. The code starts at -1, which no run here expects: 0 is a run
// that went well, 1 one the host stopped, 2 refused input and 3 a game that ended with an error.
// The report is report.txt split into names and values.
struct SimRun {
  int code = -1;
  std::string out, err;
  std::map<std::string, std::string> report;
};

// Each test gets a fixture of its own and so a folder of its own, but two runs within one test
// share the out folder. The sound setting test relies on that, and the bad input test clears the
// folder between its cases.
class SimRunner : public testing::Test {
 protected:
  // Writes the script, puts the out folder and then the script's path after the caller's options,
  // and runs the program in this same process. That is why the lambdas can hand values back
  // through captured locals. The report is read from disk afterwards, so it shows what was really
  // written.
  SimRun run(const std::string& script, std::vector<std::string> options,
             const std::function<void()>& program) {
    writeFile(folder / "s.zsim", script);
    options.push_back("--out");
    options.push_back((folder / "out").string());
    options.push_back((folder / "s.zsim").string());
    std::ostringstream out, err;
    SimRun result;
    result.code = runZarnSim(options, out, err, program);
    result.out = out.str();
    result.err = err.str();
    result.report = parseReport(readFile(folder / "out" / "report.txt"));
    return result;
  }
  std::string outFile(const std::string& name) { return readFile(folder / "out" / name); }

  TempFolder folder;
};

// A file saved as the program saves one: created, written, closed.
void dosSave(const char* name, const std::string& text) {
  uint16_t handle = 0, written = 0;
  // A create that fails ends the save quietly; the test sees it in what it reads back.
  if (dosCreate(name, handle) != DosError::None) return;
  // The DOS call counts in 16 bits, so the text must stay within 65535 bytes.
  dosWrite(handle, reinterpret_cast<const uint8_t*>(text.data()),
           static_cast<uint16_t>(text.size()), written);
  dosClose(handle);
}

// Polls the mouse and the keyboard for ever, as a program waiting for input does.
[[noreturn]] void pollForEver() {
  // Nothing in here leaves the loop; the run is over only when the host ends it.
  while (true) {
    mouseCall(MouseRead);
    keyPressed();
  }
}
}  // namespace

TEST_F(SimRunner, AProgramThatEndsLeavesItsReportAndAFinalSnapshot) {
  SimRun r = run("wait 10\n", {}, [] {
    consoleTextMode();
    gotoXY(3, 4);
    setTextAttribute(0x4F);
    consoleWrite("Bye");
    exitProgram(5);
  });
  // The game stopped with an error: its screen's message on standard error too.
  EXPECT_EQ(r.code, SimGameStopped) << r.err;
  // Only the row with text is quoted: the blank rows above it and the blanks after it are left
  // out. The two spaces before Bye are the screen's own columns 1 and 2.
  EXPECT_EQ(r.err, "zarn-sim: the game stopped with exit code 5; its screen says:\n  Bye\n");
  EXPECT_EQ(r.report["exit"], "5");
  EXPECT_EQ(r.report["mode"], "text");
  // Writing started at column 3 and three letters moved the cursor on to column 6, still in row 4.
  EXPECT_EQ(r.report["cursor"], "6,4");
  EXPECT_EQ(r.report["attribute"], "0x4F");
  std::string text = outFile("final.txt");
  // A row of plain ASCII takes 80 characters and a line end, 81 bytes, so row 4 starts at 3 * 81 =
  // 243.
  EXPECT_EQ(text.substr(3 * 81, 6), "  Bye ");
  // 80 columns by 25 rows, with a character byte and an attribute byte for each cell.
  EXPECT_EQ(outFile("final.cells").size(), 4000u);
  EXPECT_TRUE(fs::exists(folder / "out" / "final.png"));
}

TEST_F(SimRunner, AProgramThatOnlyPollsStopsOnceTheScriptAndItsLastWaitAreOver) {
  SimRun r = run("wait 7s\nsnapshot late\n", {}, [] {
    setGraphicsMode();
    pollForEver();
  });
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.report["exit"], "running");
  EXPECT_EQ(r.report["mode"], "graphics");
  // 320 * 200 = 64000 bytes of pixels and 256 * 3 = 768 bytes of palette.
  EXPECT_EQ(outFile("late.vga").size(), 64768u);
  EXPECT_EQ(outFile("final.vga").size(), 64768u);
  // The run goes on five seconds past the script's last moment, then stops for want of input.
  int ms = std::stoi(r.report["time"]);
  // The script's last moment is at 7000 ms, and 7000 + 5000 = 12000. The 100 ms above that leave
  // room for the last polls.
  EXPECT_GE(ms, 12000);
  EXPECT_LT(ms, 12100);
}

TEST_F(SimRunner, ATrailingWaitIsHonoured) {
  // No event follows the wait, yet its end still counts as the script's last moment: 20000 + 5000
  // = 25000 ms.
  SimRun r = run("wait 20s\n", {}, pollForEver);
  EXPECT_GE(std::stoi(r.report["time"]), 25000);
}

TEST_F(SimRunner, KeysAndPointerArriveAtTheirScriptTimes) {
  MachineTime keyTime{};
  MouseRecord mouse;
  SimRun r = run("move 12 34\nwait 300\nkey q\n", {}, [&] {
    // The read blocks until the key comes, so the time taken just after it is the time the key
    // arrived.
    uint8_t key = readKey();
    keyTime = boundMachine().now();
    mouseCall(MouseReset);
    mouseCall(MouseRead);
    mouse = MouseState;
    exitProgram(key);
  });
  // The program hands the key on as its exit code, and 113 is the ASCII code of q.
  EXPECT_EQ(r.report["exit"], "113");
  EXPECT_GE(keyTime, 300ms);
  EXPECT_LT(keyTime, 360ms);
  // The driver's reset centres the pointer; before it the move had put it at (12, 34).
  EXPECT_EQ(mouse.x, 320);
  // The driver counts 640 units across and 200 down, so the centre is at 320 and 100.
  EXPECT_EQ(mouse.y, 100);
}

TEST_F(SimRunner, AClickHoldsTheButtonFiftyMilliseconds) {
  MachineTime down{}, up{};
  MouseRecord atDown;
  SimRun r = run("wait 100\nclick 50 60\nwait 100\n", {}, [&] {
    // The reset runs before the click at 100 ms, so its centring of the pointer cannot disturb the
    // position the click sets.
    mouseCall(MouseReset);
    do
      mouseCall(MouseRead);
    while (MouseState.buttons == 0);
    down = boundMachine().now();
    // MouseState is shared and the next read overwrites it, so the position is copied before the
    // second loop starts.
    atDown = MouseState;
    do
      mouseCall(MouseRead);
    while (MouseState.buttons != 0);
    up = boundMachine().now();
    exitProgram(0);
  });
  EXPECT_EQ(r.report["exit"], "0");
  EXPECT_EQ(atDown.buttons, 1);
  EXPECT_EQ(atDown.x, 100);  // two units a pixel
  EXPECT_EQ(atDown.y, 60);
  EXPECT_GE(down, 100ms);
  EXPECT_GE(up - down, 50ms);
  EXPECT_LT(up - down, 60ms);
}

TEST_F(SimRunner, TheScreenFileIsWhatTheProgramFindsAtItsStart) {
  // The file mixes both kinds of line end, holds a line-drawing character as three bytes of UTF-8
  // and ends in an empty line, so that the cursor check covers how each of them is taken.
  writeFile(folder / "screen.txt", "Hello\r\n  there \xE2\x94\x82\n\n");
  SimRun r =
      run("wait 1\n", {"--screen", (folder / "screen.txt").string()}, [] { exitProgram(0); });
  EXPECT_EQ(r.code, 0) << r.err;
  // Row 2 holds nine characters, two blanks, five letters, a blank and the bar, so the cursor
  // stands at column 10. The empty line at the end does not move it down.
  EXPECT_EQ(r.report["cursor"], "10,2");
  EXPECT_EQ(r.report["attribute"], "0x07");
  std::string text = outFile("final.txt");
  EXPECT_EQ(text.substr(0, 6), "Hello ");
  // Twelve bytes for ten columns: eight of ASCII, three for the bar and one for the blank after
  // it.
  EXPECT_EQ(text.substr(81, 12), "  there \xE2\x94\x82 ");
  std::string cells = outFile("final.cells");
  // A row of cells is 160 bytes, so the bar in row 2, column 9 has its character at 160 + 2 * 8 =
  // 176. It is back to one byte there, 0xB3 in code page 437.
  EXPECT_EQ(static_cast<uint8_t>(cells[160 + 2 * 8]), 0xB3);
  // Attributes sit at the odd offsets; this one belongs to the first cell of row 2.
  EXPECT_EQ(cells[161], 0x07);
}

TEST_F(SimRunner, TheProgramReadsTheDataFolderAndWritesIntoTheOutFolder) {
  fs::create_directories(folder / "data");
  writeFile(folder / "data" / "zarn.inst", "3\n");
  writeFile(folder / "data" / "zarn.pc1", "picture");
  const fs::path before = fs::current_path();
  std::string seen, picture, readBack;
  fs::path whereItRan;
  // The two folders act as one to the program. A name is looked up in the out folder before the
  // data folder, and a save goes to the out folder, so the same name gives 3 before the save and 5
  // after it.
  SimRun r = run("wait 1\n", {"--data", (folder / "data").string()}, [&] {
    // Taken while the program runs, since a change of folder that was undone before the end would
    // not show in the check afterwards.
    whereItRan = fs::current_path();
    seen = dosText("zarn.inst");
    picture = dosText("zarn.pc1");
    dosSave("zarn.inst", "5\r\n");
    readBack = dosText("zarn.inst");
    exitProgram(0);
  });
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(seen, "3\n");
  EXPECT_EQ(picture, "picture");
  EXPECT_EQ(readBack, "5\r\n") << "what the game wrote is what it reads back";
  EXPECT_EQ(readFile(folder / "data" / "zarn.inst"), "3\n") << "the data folder is never written";
  EXPECT_EQ(outFile("zarn.inst"), "5\r\n");
  EXPECT_EQ(whereItRan, before) << "zarn-sim never changes its folder";
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(SimRunner, MachineSettingsReachTheProgram) {
  uint32_t free = 0;
  uint16_t params = 0;
  TimeOfDay time;
  // Starts at 1 so that the 0 checked below must come from the driver's answer to the reset, not
  // from a variable nobody set.
  uint16_t mouseFound = 1;
  SimRun r = run(
      "wait 1\n",
      {"--free-memory", "100000", "--arg", "a", "--arg", "b", "--clock", "23:59:30", "--no-mouse"},
      [&] {
        free = freeMemory();
        params = paramCount();
        time = timeOfDay();
        mouseCall(MouseReset);
        mouseFound = MouseState.result;
        exitProgram(0);
      });
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(free, 100000u);
  EXPECT_EQ(params, 2);
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_NEAR(time.second, 30, 1);  // the clock is kept in whole timer ticks
  EXPECT_EQ(mouseFound, 0);
}

TEST_F(SimRunner, ThePortLogHasEveryAccessHoweverMany) {
  fs::path ports = folder / "ports.txt";
  SimRun r = run("wait 1\n", {"--ports", ports.string()}, [] {
    portOut(0x3C8, 5);
    portIn(0x3DA);
    // Enough accesses that a log keeping just the latest ones would have lost the two lines
    // written before the loop.
    for (int i = 0; i < 100000; ++i)
      portOut(0x80, static_cast<uint8_t>(i));
    portOutWord(0x3C4, 0x0402);
    exitProgram(0);
  });
  EXPECT_EQ(r.code, 0) << r.err;
  std::string log = readFile(ports);
  EXPECT_NE(log.find(" out 03C8 05\n"), std::string::npos);
  EXPECT_NE(log.find(" in 03DA "), std::string::npos);
  EXPECT_NE(log.find(" outw 03C4 0402\n"), std::string::npos);
  size_t lines = 0;
  for (char c : log)
    lines += c == '\n';
  // One line for an access: two before the loop, 100000 in it and one for the word write, which is
  // logged as a single outw and not as two bytes.
  EXPECT_EQ(lines, 100003u);
}

TEST_F(SimRunner, WhatTheCardPlayedGoesToTheWavAndTheAudioLog) {
  fs::path wav = folder / "a.wav", log = folder / "a.log";
  SimRun r = run("wait 1\n", {"--wav", wav.string(), "--audio-log", log.string()}, [] {
    // 1102 samples at 11025 a second last about 100 ms, half of the run's 200, so the track must
    // hold sound first and silence after it.
    std::vector<uint8_t> samples(1102, 0xC0);
    boundMachine().host().playAudioBlock(boundMachine().now(), 11025, samples);
    delayMs(200);
    exitProgram(0);
  });
  EXPECT_EQ(r.code, 0) << r.err;
  std::string track = readFile(wav);
  // Has to stop the test here: with a shorter file the subtraction below would wrap round to a
  // huge count.
  ASSERT_GT(track.size(), 44u);
  const size_t samples = track.size() - 44;  // an odd count has a pad byte more
  EXPECT_GE(samples, TrackRate / 5);         // the whole run, 200 ms and a little
  EXPECT_LT(samples, TrackRate / 4);
  EXPECT_EQ(static_cast<uint8_t>(track[44 + 10]), 0xC0);
  // The last byte may be the pad, but the one before it is a sample in either case. By then the
  // block has long ended.
  EXPECT_EQ(static_cast<uint8_t>(track[44 + samples - 2]), TrackSilence);
  std::string lines = readFile(log);
  EXPECT_NE(lines.find(" rate=11025 samples=1102 fnv="), std::string::npos) << lines;
  EXPECT_NE(lines.find(" first=C0 C0"), std::string::npos) << lines;
}

TEST_F(SimRunner, TheLongestScriptRunsToItsEnd) {
  // 14400 seconds are exactly the four hours a script may last; one millisecond more is refused in
  // the bad input test.
  SimRun r = run("wait 14400s\n", {}, pollForEver);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.report["exit"], "running");
  // The report counts in milliseconds, and the division drops what the last polls added.
  EXPECT_EQ(std::stoll(r.report["time"]) / 1000, 14400 + 5);
}

// A run the host stops itself, not for want of input, is a failure that says why; what the
// run left is written all the same.
TEST_F(SimRunner, AProgramSpinningAfterTheScriptIsStoppedWithAReason) {
  SimRun r = run("wait 10\n", {}, [] {
    while (portIn(0x2FF) == 0xFF) {  // no card there: the bus reads all ones
    }
  });
  // A run stopped for want of input gives 0; this one was cut off by the host, which gives 1.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("zarn-sim: the program spun"), std::string::npos) << r.err;
  EXPECT_EQ(r.report["exit"], "running");
  EXPECT_TRUE(fs::exists(folder / "out" / "final.png"));
}

TEST_F(SimRunner, ARunPastTheMachineTimeLimitIsStoppedWithAReason) {
  // The script is over after 10 ms, but a stop for want of input needs a program that polls. This
  // one just lets machine time pass, so the time limit has to end it.
  SimRun r = run("wait 10\n", {}, [] {
    while (true)
      delayMs(1000);  // waits, so never a spin, and never a poll for input
  });
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("zarn-sim: the run reached its machine-time limit"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.report["exit"], "running");
}

TEST_F(SimRunner, BadInputIsRefusedWithExitCodeTwoAndNoReport) {
  writeFile(folder / "plain", "x");
  std::string rows;
  for (int i = 0; i < 26; ++i)
    rows += "row\n";
  writeFile(folder / "tall.txt", rows);
  struct Case {
    std::string script;
    std::vector<std::string> options;
    std::string message;
  };
  // The second case is one millisecond over the four hours, and the line that crosses the limit is
  // the one named. In the last case the WAV file's folder is a plain file, so the path cannot be
  // opened.
  const Case cases[] = {
      {"wait 1\nwiggle\n", {}, "s.zsim:2: unknown word 'wiggle'"},
      {"wait 14400s\nwait 1\n", {}, "s.zsim:2: the script runs longer than 4 hours"},
      {"wait 1\n", {"--no-such-option"}, "unknown option --no-such-option"},
      {"wait 1\n", {"--data", (folder / "nowhere").string()}, "cannot enter the data folder"},
      {"wait 1\n", {"--screen", (folder / "nothing.txt").string()}, "cannot read screen"},
      {"wait 1\n", {"--screen", (folder / "tall.txt").string()}, "line 26"},
      {"wait 1\n", {"--wav", (folder / "plain" / "a.wav").string()}, "cannot write"},
  };
  for (const Case& c : cases) {
    // Without this a report left by one case would be taken for the next one's.
    fs::remove_all(folder / "out");
    // The program would end with 0, so a bad input that got through would show as a wrong code.
    SimRun r = run(c.script, c.options, [] { exitProgram(0); });
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos)
        << "wanted " << c.message << ", got " << r.err;
    EXPECT_FALSE(fs::exists(folder / "out" / "report.txt")) << c.message;
  }
}

TEST_F(SimRunner, AnOutFolderThatCannotBeMadeIsABadCommandLine) {
  // The out folder's name is taken by a plain file, so no folder can be made there. The runner is
  // called directly because run() adds an out folder of its own.
  writeFile(folder / "plain", "x");
  writeFile(folder / "s.zsim", "wait 1\n");
  std::ostringstream out, err;
  int code = runZarnSim({"--out", (folder / "plain").string(), (folder / "s.zsim").string()}, out,
                        err, [] { exitProgram(0); });
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.str().find("cannot make the out folder"), std::string::npos) << err.str();
}

TEST_F(SimRunner, AMissingScriptIsABadCommandLine) {
  // Called directly too, since run() would write the script first.
  std::ostringstream out, err;
  int code = runZarnSim({(folder / "absent.zsim").string()}, out, err, [] { exitProgram(0); });
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.str().find("cannot read script"), std::string::npos);
}

TEST_F(SimRunner, HelpListsTheOptions) {
  std::ostringstream out, err;
  EXPECT_EQ(runZarnSim({"--help"}, out, err, [] { exitProgram(0); }), 0);
  // The list is kept by hand: a new option is not checked here until its name is added.
  for (const char* option : {"--data", "--out", "--free-memory", "--no-mouse", "--sound-port",
                             "--no-sound-card", "--clock", "--arg", "--wav", "--ports", "--screen"})
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
}

TEST_F(SimRunner, AScriptThatNamesTheSoundSettingHasItInFrontOfTheFolders) {
  // The data folder: a picture and a setting of its own, which the run must not touch, and a
  // file of the player's own that the old copy of the game's folder took away.
  const fs::path data = folder / "data";
  fs::create_directories(data / "notes");
  writeFile(data / "zarn.pc1", "picture");
  writeFile(data / "zarn.inst", "2\r\n");
  writeFile(data / "notes" / "mine.txt", "not the game's");
  struct Case {
    const char* line;
    // No value means the program could not open the file; an empty string means the file was there
    // with nothing in it.
    std::optional<std::string> seen;
  };
  // The script's escapes \x0D\x0A reach the program as a real carriage return and line feed, and
  // the quoted empty text makes a file of no bytes, not an absent one.
  for (const Case& c : {Case{"no-settings-file\n", std::nullopt},
                        Case{"settings-file 3\\x0D\\x0A\n", std::string("3\r\n")},
                        Case{"settings-file \"\"\n", std::string()}}) {
    // The out folder holds a setting of an earlier run: the recorded one stands in front of it.
    fs::create_directories(folder / "out" / "game" / "notes");
    // Written again on each pass, because the pass before left its saved 5 here.
    writeFile(folder / "out" / "zarn.inst", "6\r\n");
    writeFile(folder / "out" / "game" / "notes" / "kept.txt", "kept");
    std::optional<std::string> seen;
    std::string picture, afterSave;
    SimRun r = run(c.line, {"--data", data.string()}, [&] {
      uint16_t handle = 0;
      // The open comes first to tell an absent file from an empty one, and the whole look comes
      // before the save, which changes what the name finds.
      if (dosOpen("zarn.inst", handle) == DosError::None) {
        dosClose(handle);
        seen = dosText("zarn.inst");
      }
      picture = dosText("zarn.pc1");
      dosSave("zarn.inst", "5\r\n");  // the setup screen saves
      // The program's own save now stands in front of the recorded setting, even where the script
      // said there was no file.
      afterSave = dosText("zarn.inst");
      exitProgram(0);
    });
    ASSERT_EQ(r.code, SimRan) << c.line << r.err;
    EXPECT_EQ(seen, c.seen) << c.line;
    EXPECT_EQ(picture, "picture") << c.line;
    EXPECT_EQ(afterSave, "5\r\n") << c.line;
    EXPECT_EQ(outFile("zarn.inst"), "5\r\n") << c.line;
    EXPECT_EQ(readFile(data / "zarn.inst"), "2\r\n") << c.line;
    EXPECT_EQ(readFile(data / "notes" / "mine.txt"), "not the game's") << c.line;
    EXPECT_EQ(outFile("game/notes/kept.txt"), "kept") << c.line;
  }
  // Without the line the game finds what the folders hold: the out folder's first.
  SimRun plain = run("wait 1\n", {"--data", data.string()}, [&] {
    // The last pass left 5 in the out folder. The program saves 6 only if it read that 5; had it
    // read the data folder's 2, it would have saved 0.
    dosSave("zarn.inst", dosText("zarn.inst") == "5\r\n" ? "6\r\n" : "0\r\n");
    exitProgram(0);
  });
  ASSERT_EQ(plain.code, SimRan) << plain.err;
  EXPECT_EQ(outFile("zarn.inst"), "6\r\n");
  EXPECT_EQ(readFile(data / "zarn.inst"), "2\r\n");
}
