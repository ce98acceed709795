#ifdef ZARN_DESKTOP_PROGRAM
// One clock in every host: the real program in the desktop host (SDL's dummy drivers) and in
// virtual time, with the same inputs at the same machine times, must show the same frames at
// the same machine times, play the same audio blocks and make the same port accesses. Once with
// a script's events handed to both at their script times, and once with input coming through
// the desktop window's events in real time, the input the desktop handed over then played
// again in virtual time at the machine times it was handed over.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/common/program_start.h"
#include "host/common/script.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/picture_placement.h"
#include "host/headless/script_schedule.h"
#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "platform/binding.h"
#include "shell/program.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The title, a click on the mode button and one on a point, a click quicker than the button
// hold on the stone just played, Esc on the board, the closing message and a key for it.
constexpr const char* Session =
    "wait 2s\n"
    "key space\n"
    "wait 6s\n"
    "click 30 190\n"
    "wait 500\n"
    "click 147 15\n"
    "wait 1000\n"
    "press left\n"
    "release left\n"
    "wait 500\n"
    "key esc\n"
    "wait 8s\n"
    "key enter\n";

uint64_t fnv(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}
constexpr uint64_t FnvStart = 0xCBF29CE484222325ull;

// Stands between a host and the machine and writes down what passes: every input handed over,
// every frame, every audio block, a digest of the port log; it always wants frames, so that a
// headless host behind it runs as the desktop does.
class RecordingHost : public HostInterface {
 public:
  explicit RecordingHost(HostInterface& inner) : inner_(inner) {}
  Machine* machine = nullptr;
  std::string record;

  void keepPace(MachineTime now) override {
    digestPorts();
    inner_.keepPace(now);
  }
  void waitUntil(MachineTime deadline) override { inner_.waitUntil(deadline); }
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override {
    return inner_.idle(now, deadline, inputFrom);
  }
  void quietUntil(MachineTime moment) override { inner_.quietUntil(moment); }
  std::optional<InputEvent> nextInput(MachineTime now) override {
    std::optional<InputEvent> input = inner_.nextInput(now);
    if (input) {
      record += "in " + std::to_string(now.count()) + " " + std::to_string(input->kind) + " " +
                std::to_string(input->ascii) + " " + std::to_string(input->scan) + " " +
                std::to_string(input->x) + " " + std::to_string(input->y) + " " +
                std::to_string(input->buttons) + "\n";
    }
    return input;
  }
  bool wantsFrames() const override { return true; }
  Frame& frameBuffer() override { return inner_.wantsFrames() ? inner_.frameBuffer() : frame_; }
  void presentFrame(MachineTime now, const Frame& frame) override {
    uint64_t hash = fnv(FnvStart, frame.pixels.data(), frame.pixels.size() * 4);
    int pointer[3] = {frame.pointerVisible ? 1 : 0, frame.pointerX, frame.pointerY};
    hash = fnv(hash, pointer, sizeof pointer);
    record += "frame " + std::to_string(now.count()) + " " + std::to_string(hash) + "\n";
    if (inner_.wantsFrames()) inner_.presentFrame(now, frame);
  }
  void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) override {
    record += "audio " + std::to_string(now.count()) + " " + std::to_string(rate) + " " +
              std::to_string(samples.size()) + " " +
              std::to_string(fnv(FnvStart, samples.data(), samples.size())) + "\n";
    inner_.playAudioBlock(now, rate, samples);
  }
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override {
    digestPorts();
    record += "ports " + std::to_string(portAccesses_) + " " + std::to_string(portDigest_) +
              "\nexit " + std::to_string(code) + "\n";
    if (onExit) onExit(record);
    inner_.programExit(code, textCells);
    std::abort();  // a host never returns from the end
  }
  std::function<void(const std::string&)> onExit;

 private:
  void digestPorts() {
    if (machine == nullptr) return;
    for (const PortLogEntry& e : machine->portLog.entries) {
      uint64_t fields[4] = {static_cast<uint64_t>(e.time.count()), e.kind, e.port, e.value};
      portDigest_ = fnv(portDigest_, fields, sizeof fields);
      ++portAccesses_;
    }
    machine->portLog.clear();
  }

  HostInterface& inner_;
  Frame frame_;  // when the host behind shows no frames
  uint64_t portDigest_ = FnvStart;
  uint64_t portAccesses_ = 0;
};

// The desktop's pacing in real time, with input from a timetable instead of the window: the
// script's events at their machine times, as zarn-sim hands them over.
class DesktopOnATimetable : public HostInterface {
 public:
  DesktopOnATimetable(DesktopHost& desktop, const Script& script) : desktop_(desktop) {
    scheduleScript(timetable_, script, [](const std::string&) {});
  }
  void keepPace(MachineTime now) override { desktop_.keepPace(now); }
  void waitUntil(MachineTime deadline) override { desktop_.waitUntil(deadline); }
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override {
    return desktop_.idle(now, std::min(deadline, std::max(now, timetable_.nextEventTime())),
                         inputFrom);
  }
  // The timetable's next event is input: the quiet ends there too.
  void quietUntil(MachineTime moment) override {
    desktop_.quietUntil(std::min(moment, timetable_.nextEventTime()));
  }
  std::optional<InputEvent> nextInput(MachineTime now) override {
    return timetable_.nextInput(now);
  }
  bool wantsFrames() const override { return true; }
  Frame& frameBuffer() override { return desktop_.frameBuffer(); }
  void presentFrame(MachineTime now, const Frame& frame) override {
    desktop_.presentFrame(now, frame);
  }
  void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) override {
    desktop_.playAudioBlock(now, rate, samples);
  }
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override {
    desktop_.programExit(code, textCells);
    std::abort();  // a host never returns from the end
  }

 private:
  DesktopHost& desktop_;
  VirtualHost timetable_;
};

void copyGameData(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR)) {
    if (entry.is_regular_file()) fs::copy(entry.path(), folder / entry.path().filename());
  }
  std::ofstream(folder / "zarn.inst", std::ios::binary) << "2\r\n";
}

// The window's events for the script's input, pushed as a person would make them: at the
// script's times on the wall clock, the pointer in window coordinates of a 320 x 240 window.
void playIntoTheWindow(const Script& script, std::chrono::steady_clock::time_point start) {
  PictureArea area = placePicture(320, 240, false);
  auto windowX = [&](int x) { return area.x + (2 * x + 1) * area.width / 640; };
  auto windowY = [&](int y) { return area.y + (2 * y + 1) * area.height / 400; };
  uint16_t buttons = 0;
  int x = 0, y = 0;
  auto key = [](SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
  };
  for (const ScriptEvent& e : script.events) {
    std::this_thread::sleep_until(start + e.time);
    SDL_Event event{};
    if (e.kind == ScriptEvent::Move) {
      x = windowX(e.x);
      y = windowY(e.y);
      event.type = SDL_MOUSEMOTION;
      event.motion.x = x;
      event.motion.y = y;
      SDL_PushEvent(&event);
    } else if (e.kind == ScriptEvent::Buttons) {
      bool down = (e.buttons & 1) != 0;
      if (down == ((buttons & 1) != 0)) continue;
      buttons = e.buttons;
      event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = x;
      event.button.y = y;
      SDL_PushEvent(&event);
    } else if (e.kind == ScriptEvent::Key) {
      if (e.key.scan == 0x39) {
        // A key that types text comes as its press and then its text.
        key(SDL_SCANCODE_SPACE, SDLK_SPACE);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.text[0] = ' ';
        SDL_PushEvent(&text);
      }
      if (e.key.scan == 0x01) key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      if (e.key.scan == 0x1C) key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    }
  }
  // Should the program still run, Enter now and then brings it to its end.
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(2s);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  }
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

enum class Input { ThroughTheWindow, AtScriptTimes };

// The program in the desktop host, in a child process (the host ends the process at the
// program's end). Writes its record into folder/desktop.txt.
void runOnTheDesktop(const fs::path& folder, const Script& script, Input input) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(errors, 2);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("BLASTER");
  DesktopSettings settings;
  settings.scale = 1;
  DesktopHost host(settings);
  if (!host.ready()) _exit(125);
  DesktopOnATimetable timetabled(host, script);
  RecordingHost recording(input == Input::AtScriptTimes ? static_cast<HostInterface&>(timetabled)
                                                        : host);
  recording.onExit = [](const std::string& record) {
    std::ofstream("desktop.txt", std::ios::binary) << record;
  };
  Machine machine(MachineConfig{}, recording);
  recording.machine = &machine;
  machine.portLog.enabled = true;
  if (input == Input::ThroughTheWindow) {
    auto start = std::chrono::steady_clock::now();
    std::thread hand([&script, start] { playIntoTheWindow(script, start); });
    hand.detach();
  }
  host.run([&machine] { startProgram(machine); });
}

// The desktop run in a child process: its record, or empty with the failure noted.
std::string desktopRecord(const fs::path& folder, const Script& script, Input input) {
  pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "cannot fork";
    return {};
  }
  if (child == 0) runOnTheDesktop(folder, script, input);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + 240s;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the desktop run did not end: " << readText(folder / "stderr.txt");
      return {};
    }
    std::this_thread::sleep_for(100ms);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the desktop run failed: " << readText(folder / "stderr.txt");
    return {};
  }
  return readText(folder / "desktop.txt");
}

// The same program in virtual time, with host's timetable for its input.
std::string virtualRecord(const fs::path& folder, VirtualHost& host) {
  RecordingHost recording(host);
  std::string record;
  recording.onExit = [&record](const std::string& text) { record = text; };
  fs::path previous = fs::current_path();
  fs::current_path(folder);
  {
    Machine machine(MachineConfig{}, recording);
    recording.machine = &machine;
    machine.portLog.enabled = true;
    runProgramToItsEnd(machine);
  }
  fs::current_path(previous);
  return record;
}

// The input lines of a record as a timetable for the virtual host.
void scheduleRecordedInput(VirtualHost& host, const std::string& record) {
  std::istringstream lines(record);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what != "in") continue;
    long long time = 0;
    int kind = 0, ascii = 0, scan = 0, x = 0, y = 0, buttons = 0;
    words >> time >> kind >> ascii >> scan >> x >> y >> buttons;
    InputEvent event;
    event.kind = static_cast<InputEvent::Kind>(kind);
    event.ascii = static_cast<uint8_t>(ascii);
    event.scan = static_cast<uint8_t>(scan);
    event.x = x;
    event.y = y;
    event.buttons = static_cast<uint16_t>(buttons);
    host.at(MachineTime(time), event);
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

int count(const std::vector<std::string>& lines, const std::string& what) {
  int n = 0;
  for (const std::string& line : lines)
    n += line.rfind(what + " ", 0) == 0;
  return n;
}

void expectTheSameRecords(const std::string& desktop, const std::string& headless) {
  const std::vector<std::string> desktopLines = linesOf(desktop), headlessLines = linesOf(headless);
  ASSERT_GE(count(desktopLines, "in"), 6) << "the keys and clicks reached the program";
  ASSERT_GE(count(desktopLines, "frame"), 100);
  ASSERT_GE(count(desktopLines, "audio"), 3);
  ASSERT_FALSE(headlessLines.empty()) << "the program did not end in virtual time";
  for (size_t i = 0; i < std::min(desktopLines.size(), headlessLines.size()); ++i)
    ASSERT_EQ(headlessLines[i], desktopLines[i]) << "line " << i + 1 << " of the records";
  EXPECT_EQ(headlessLines.size(), desktopLines.size());
}

TEST(DesktopReplay, AScriptAtItsTimesRunsTheSameOnTheDesktopAsInVirtualTime) {
  Script script = parseScript(Session, "session.zsim");
  ASSERT_TRUE(script.ok()) << script.error;
  TempFolder desktopFolder, headlessFolder;
  copyGameData(desktopFolder.path());
  copyGameData(headlessFolder.path());
  VirtualHost virtualHost;
  scheduleScript(virtualHost, script, [](const std::string&) {});
  const std::string headless = virtualRecord(headlessFolder.path(), virtualHost);
  const std::string desktop = desktopRecord(desktopFolder.path(), script, Input::AtScriptTimes);
  if (HasFailure()) return;
  expectTheSameRecords(desktop, headless);
}

TEST(DesktopReplay, TheDesktopsInputAtItsMachineTimesRunsTheSameInVirtualTime) {
  Script script = parseScript(Session, "session.zsim");
  ASSERT_TRUE(script.ok()) << script.error;
  TempFolder desktopFolder, headlessFolder;
  copyGameData(desktopFolder.path());
  copyGameData(headlessFolder.path());
  const std::string desktop = desktopRecord(desktopFolder.path(), script, Input::ThroughTheWindow);
  if (HasFailure()) return;
  VirtualHost virtualHost;
  scheduleRecordedInput(virtualHost, desktop);
  expectTheSameRecords(desktop, virtualRecord(headlessFolder.path(), virtualHost));
}
}  // namespace
#endif
