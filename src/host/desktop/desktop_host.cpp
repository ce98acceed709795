#include "host/desktop/desktop_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "host/common/text_screen_text.h"
#include "host/desktop/compose_table.h"
#include "host/desktop/net_session.h"
#include "host/desktop/sdl_start_lock.h"
#include "host/desktop/sdl_start_lock.h"
#include "host/desktop/session_bus.h"
#include "host/desktop/stop_signals.h"
#include "host/desktop/virtual_gamepad.h"
#include "host/desktop/window_settings.h"
#include "machine/machine.h"

namespace {
constexpr const char* NoDisplay =
    "no display to open a window on: neither DISPLAY (X11) nor WAYLAND_DISPLAY is set. "
    "Start the game from a graphical desktop session.";

// What to tell a player whose display could not be had: which one the environment names, and
// SDL's reason when it gave one.
std::string displayProblem(const std::string& reason = {}) {
  const char* x11 = environmentSetting("DISPLAY");
  const char* wayland = environmentSetting("WAYLAND_DISPLAY");
  if (x11 == nullptr && wayland == nullptr) return NoDisplay;
  std::string x11Named = x11 ? "the X11 display '" + std::string(x11) + "' (DISPLAY)" : "";
  std::string waylandNamed =
      wayland ? "the Wayland display '" + std::string(wayland) + "' (WAYLAND_DISPLAY)" : "";
  std::string unopened = x11 && wayland
                             ? "neither " + x11Named + " nor " + waylandNamed + " could be opened"
                             : x11Named + waylandNamed + " could not be opened";
  if (!reason.empty()) unopened += " (" + reason + ")";
  return "no display to open a window on: " + unopened +
         ". Is the desktop session running, and may this user reach it?";
}

// SIGINT and SIGTERM, taken on a thread of their own. While the window's thread takes events it
// ends the process, the window closed first, as for a close; before that, or once the host is
// gone, there is nothing to close well.
std::atomic<Uint32> wakeOnSignal = 0;  // the event that wakes the window's thread, once it runs
std::atomic<int> signalExitCode = 0;
void stopBySignal(int code) {
  signalExitCode.store(code);
  Uint32 wake = wakeOnSignal.load();
  if (wake == 0) std::_Exit(code);
  SDL_Event event{};
  event.type = wake;
  SDL_PushEvent(&event);
}
}  // namespace

DesktopHost::DesktopHost(const DesktopSettings& settings)
    : start_(std::chrono::steady_clock::now()),
      picturesFolder_(settings.picturesFolder),
      windowFile_(settings.windowFile) {
  volume_.level = settings.volume;
  volume_.muted = settings.muted;
  // Before SDL starts a thread of its own; SDL's own handlers would make both signals a close.
  watchStopSignals(stopBySignal);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* wanted = environmentSetting("SDL_VIDEODRIVER");
  if (wanted == nullptr && environmentSetting("DISPLAY") == nullptr &&
      environmentSetting("WAYLAND_DISPLAY") == nullptr) {
    problem_ = NoDisplay;
    return;
  }
  leaveComposeTableUnread();
  leaveSessionBusUnlaunched();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::string why = SDL_GetError();
    bool named = environmentSetting("DISPLAY") != nullptr ||
                 environmentSetting("WAYLAND_DISPLAY") != nullptr;
    problem_ = named ? displayProblem(why) : "cannot start the display: " + why;
    return;
  }
  // With no display to be had SDL quietly draws into memory; nobody would see the game.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver != nullptr &&
                   (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && (wanted == nullptr || std::strcmp(wanted, driver) != 0)) {
    problem_ = displayProblem();
    return;
  }
  video_ = std::make_unique<DesktopVideo>(settings);
  if (!video_->opened()) {
    problem_ = video_->problem();
    return;
  }
  // The device itself opens once the first picture is up (see startAfterFirstPicture).
  audio_ = std::make_unique<DesktopAudio>();
  audio_->setVolume(volume_.heard());
  wakeEvent_ = SDL_RegisterEvents(2);
  if (wakeEvent_ == static_cast<Uint32>(-1)) wakeEvent_ = SDL_USEREVENT;
  glideEvent_ = wakeEvent_ + 1;
  pauseUnfocused_ = settings.pauseUnfocused;
  muteUnfocused_ = settings.muteUnfocused;
  if (const char* path = environmentSetting("ZARN_FRAME_LOG")) frameLog_ = std::fopen(path, "w");
  if (const char* path = environmentSetting("ZARN_AUDIO_LOG")) audioLog_ = std::fopen(path, "w");
  if (const char* path = environmentSetting("ZARN_FINAL_SCREEN")) finalScreenFile_ = path;
}

DesktopHost::~DesktopHost() {
  wakeOnSignal.store(0);
  net_.reset();
  if (frameLog_ != nullptr) std::fclose(frameLog_);
  gamepads_.reset();
  audio_.reset();
  video_.reset();
  SDL_Quit();
}

unsigned long long DesktopHost::wallNanoseconds() const {
  auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<unsigned long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void DesktopHost::run(const std::function<void()>& program) {
  std::thread programThread([this, &program] {
    program();
    // The program ends only through its exit; should it ever return, it ended well.
    programExit(0, {});
  });
  programThread.detach();
  wakeOnSignal.store(wakeEvent_);
  SDL_Event event;
  while (true) {
    if (SDL_WaitEvent(&event) != 0) {
      takeEvent(event);
      while (SDL_PollEvent(&event) != 0)
        takeEvent(event);
    }
    if (int code = signalExitCode.load(); code != 0) finish(code, {});
    windowTurn();
  }
}

void DesktopHost::windowTurn() {
  drawPendingFrame();
  if (titleChanged_.exchange(false) && !titleBackAt_) video_->setTitle(title());
  restoreTitleWhenDue();
  if (net_) netWindowTurn();
  showAnnouncement();
}

// --- the program's thread --------------------------------------------------------------------

void DesktopHost::keepPace(MachineTime now) {
  if (net_) return netPace(now, true);
  standStillWhilePaused();
  MachineTime sleep = pace_.sleepAfterCalls(now);
  if (sleep > MachineTime::zero()) std::this_thread::sleep_for(sleep);
}

void DesktopHost::waitUntil(MachineTime deadline) {
  if (net_) return netPace(deadline, false);
  // A pause that comes during the wait stops it there: the rest is waited once it is over.
  do {
    standStillWhilePaused();
    MachineTime sleep = pace_.sleepUntil(deadline);
    if (sleep <= MachineTime::zero()) return;
  } while (pause_.sleepFor(pace_.sleepUntil(deadline)));
}

MachineTime DesktopHost::idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) {
  if (deadline <= now) return now;
  if (audio_) audio_->restAfter(SilenceBeforeRest);
  if (net_) return netIdle(now, deadline);
  if (replay_) return replayIdleEnd(now, deadline);
  std::unique_lock lock(mutex_);
  MachineTime reached = now;
  // After a sleep through ticks the machine catches up with the wall clock tick by tick, as it
  // would have gone had it woken at each; input that came meanwhile is handed over at the
  // moment it came, not earlier.
  if (now < pace_.catchingUpTo()) {
    if (deadline <= pace_.catchingUpTo()) return deadline;
    reached = pace_.catchingUpTo();
  }
  while (inputs_.empty()) {
    if (pace_.wallTime() >= deadline) return deadline;
    if (pause_.held()) {
      // The machine's clock stops where it was, short of the deadline; the wait goes on after
      // the pause.
      lock.unlock();
      standStillWhilePaused();
      lock.lock();
      continue;
    }
    // Until the next tick, or through the ticks the program is not looking at. An idle ends
    // only at its deadline or where input is handed over, as in zarn-sim: F12 cuts a sleep
    // through ticks short, and is taken at the next tick.
    MachineTime wakeAt = screenshotAsked_.load()
                             ? deadline
                             : std::max(deadline, std::min(quietUntil_, now + LongestQuietSleep));
    inputArrived_.wait_until(lock, pace_.wallAt(wakeAt));
    MachineTime woke = pace_.wallTime();
    if (woke > deadline) {
      // A stop of the process past the wake is let go as any other lag.
      pace_.catchUpTo(std::min(woke, wakeAt));
      return deadline;
    }
    reached = std::clamp(woke, reached, deadline);
  }
  // Input is waiting. The idle ends when the machine can take it (so that the time it is handed
  // over at places it in the run), and not before a button change's hold is over.
  MachineTime end = std::min(deadline, std::max({reached, inputFrom, inputs_.heldUntil()}));
  lock.unlock();
  waitUntil(end);
  return end;
}

std::optional<InputEvent> DesktopHost::nextInput(MachineTime now) {
  // Plain looks first: this runs at every call of the program.
  if (screenshotAsked_.load(std::memory_order_relaxed) && screenshotAsked_.exchange(false))
    saveScreenshot(now);
  if (replayEndAsked_.load(std::memory_order_relaxed) && replayEndAsked_.exchange(false))
    endReplay("the replay was ended with Esc");
  auto source = [this](MachineTime at) {
    return net_ ? netInput(at) : replay_ ? replayedInput(at) : playerInput(at);
  };
  return recording_ ? recording_->recorder().handOver(now, source) : source(now);
}

std::optional<InputEvent> DesktopHost::playerInput(MachineTime now) {
  if (!inputWaiting_.load(std::memory_order_acquire)) return std::nullopt;
  // Input that came while the program slept through ticks is the program's once the machine
  // has caught up with the moment it came; before, it would run ahead of the wall clock.
  if (!pace_.caughtUp(now)) return std::nullopt;
  std::lock_guard lock(mutex_);
  std::optional<InputEvent> input = inputs_.next(now);
  inputWaiting_.store(!inputs_.empty(), std::memory_order_release);
  return input;
}

Frame& DesktopHost::frameBuffer() {
  renderBegun_ = wallNanoseconds();
  return staging_;
}

void DesktopHost::presentFrame(MachineTime, const Frame&) {
  unsigned long long handed = wallNanoseconds();
  // Three frames take turns: the machine draws into staging_, the window's thread draws from
  // drawing_, and pendingFrame_ passes between them. Each keeps its picture, so a frame that
  // comes back round with the card unchanged needs only its pointer brought up to date. The
  // frame presented is staging_, the one frameBuffer() gave.
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (framePending_) ++framesReplaced_;
    wake = !framePending_;
    std::swap(pendingFrame_, staging_);
    pendingSince_ = handed;
    pendingRenderNanos_ = handed - renderBegun_;
    framePending_ = true;
  }
  if (wake) {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }
}

void DesktopHost::playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) {
  if (audioLog_ != nullptr) logAudioBlock(now, rate, samples);
  if (audio_) {
    // A block before the first picture opens the device itself; the note comes with it.
    startSound();
    audio_->play(rate, samples);
  }
}

void DesktopHost::startSound() {
  // The program's thread (a block before the first picture) or the window's (the first
  // picture) opens the device: whichever comes first says whether there is one, once.
  if (soundNoted_.exchange(true)) return;
  if (!audio_->start()) {
    std::fprintf(stderr, "zarn: no sound device (%s); playing without sound\n",
                 audio_->problem().c_str());
  }
}

void DesktopHost::programExit(uint8_t code, std::span<const uint8_t> textCells) {
  // A program that stops with an error leaves its reason on the text screen; the window goes,
  // so the terminal it was started from gets the text.
  logFinalScreen(textCells);
  if (net_ && machine_ != nullptr) net_->programOver(machine_->now());
  std::string report;
  if (code != 0 && textCells.size() == TextScreenColumns * TextScreenRows * 2)
    report = textScreenReport(textCells.data());
  {
    std::lock_guard lock(mutex_);
    exitCode_ = code;
    exitReport_ = std::move(report);
  }
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
  // The window's thread ends the process; the program has nothing more to do.
  while (true)
    std::this_thread::sleep_for(std::chrono::hours(1));
}

// --- the window's thread ---------------------------------------------------------------------

void DesktopHost::drawPendingFrame() {
  bool draw = false;
  int replaced = 0;
  unsigned long long handed = 0, rendering = 0;
  std::optional<int> code;
  std::string report;
  {
    std::lock_guard lock(mutex_);
    if (framePending_) {
      std::swap(drawing_, pendingFrame_);
      framePending_ = false;
      draw = true;
      replaced = std::exchange(framesReplaced_, 0);
      handed = pendingSince_;
      rendering = pendingRenderNanos_;
    }
    code = exitCode_;
    report = exitReport_;
  }
  if (code) finish(*code, report);
  if (!draw) return;
  unsigned long long begun = wallNanoseconds();
  video_->present(drawing_);
  if (!startedAfterFirstPicture_) startAfterFirstPicture();
  if (frameLog_ != nullptr) {
    // When the machine handed the frame over, when drawing began, how long it took; and how
    // long the machine took to bring the frame up to date before it handed it over.
    std::fprintf(frameLog_, "%llu %llu %llu %d %d %llu\n", handed, begun, wallNanoseconds() - begun,
                 drawing_.textMode ? 1 : 0, replaced, rendering);
    std::fflush(frameLog_);
  }
}

void DesktopHost::startAfterFirstPicture() {
  startedAfterFirstPicture_ = true;
  // Had the card played a block already, the program's thread opened the device for it.
  if (audio_) startSound();
  // Pads plugged in now, and later, come as added events; without the subsystem there are none.
  bool padsStarted = false;
  {
    std::lock_guard starting(sdlStartLock());
    padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (padsStarted) {
    gamepads_ = std::make_unique<Gamepads>();
    if (const char* path = environmentSetting("ZARN_VIRTUAL_GAMEPAD")) feedVirtualGamepad(path);
  }
}

void DesktopHost::finish(int code, const std::string& report) {
  // The window goes first, then the program's last words reach the terminal. The program's
  // thread may be anywhere; the process ends under it without running anything more.
  if (frameLog_ != nullptr) std::fclose(frameLog_);
  frameLog_ = nullptr;
  if (video_ && !windowFile_.empty()) {
    WindowSettings kept = video_->placement();
    kept.volume = volume_.level;
    kept.muted = volume_.muted;
    writeWindowSettings(windowFile_, kept);
  }
  if (video_) video_->close();
  std::fflush(stdout);
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(code);
}
