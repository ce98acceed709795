#include "host/desktop/desktop_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/desktop/bios_keys.h"
#include "host/desktop/text_screen_report.h"
#include "machine/machine.h"

namespace {
constexpr const char* NoDisplay =
    "no display to open a window on: neither DISPLAY (X11) nor WAYLAND_DISPLAY is set. "
    "Start the game from a graphical desktop session.";
constexpr uint64_t Millisecond = 1'000'000;
// Every platform call passes through the host; looking at the window's queue about once a
// millisecond is plenty for a mouse and a keyboard and keeps the drawing loops fast.
constexpr uint64_t EventLookInterval = Millisecond;

bool pressedAlone(const SDL_Keysym& key, SDL_Keycode sym) {
  return key.sym == sym && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
}
// The program sees the buttons only when it reads the driver. A mouse of the day sent a few
// dozen reports a second (a serial mouse at 1200 baud about 40), so a button state lasted at
// least a report's time; a click made in no time at all would otherwise pass unseen.
constexpr uint64_t ButtonHold = 25 * Millisecond;
}  // namespace

DesktopHost::DesktopHost(const DesktopSettings& settings)
    : start_(std::chrono::steady_clock::now()) {
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (wanted == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    problem_ = NoDisplay;
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    problem_ = std::string("cannot start the display: ") + SDL_GetError();
    return;
  }
  // With no display to be had SDL quietly draws into memory; nobody would see the game.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver != nullptr &&
                   (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && (wanted == nullptr || std::strcmp(wanted, driver) != 0)) {
    problem_ = NoDisplay;
    return;
  }
  video_ = std::make_unique<DesktopVideo>(settings.scale, settings.integerScale);
  if (!video_->opened()) {
    problem_ = video_->problem();
    return;
  }
  audio_ = std::make_unique<DesktopAudio>();
  if (!audio_->open()) {
    std::fprintf(stderr, "zarn: no sound device (%s); playing without sound\n",
                 audio_->problem().c_str());
  }
  if (const char* path = std::getenv("ZARN_FRAME_LOG")) frameLog_ = std::fopen(path, "w");
}

DesktopHost::~DesktopHost() {
  if (frameLog_ != nullptr) std::fclose(frameLog_);
  audio_.reset();
  video_.reset();
  SDL_Quit();
}

uint64_t DesktopHost::now() {
  auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void DesktopHost::waitFor(uint64_t deadline, bool wakeOnInput) {
  while (true) {
    takeEvents();
    uint64_t time = now();
    if (time >= deadline) return;
    uint64_t until = deadline;
    if (wakeOnInput && !inputs_.empty()) {
      if (time >= heldUntil_) return;
      until = std::min(until, heldUntil_);
    }
    uint64_t left = until - time;
    if (left >= 2 * Millisecond) {
      // Wakes as soon as the window has an event; the last millisecond is slept exactly below.
      SDL_WaitEventTimeout(nullptr,
                           static_cast<int>(std::min<uint64_t>(left / Millisecond - 1, 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    }
  }
}

void DesktopHost::waitUntil(uint64_t deadline) {
  waitFor(deadline, false);
}

void DesktopHost::idle(uint64_t deadline) {
  waitFor(deadline, true);
}

void DesktopHost::pumpInput(Machine& machine) {
  if (now() - lastTaken_ >= EventLookInterval) takeEvents();
  while (!inputs_.empty() && now() >= heldUntil_) {
    Input input = inputs_.front();
    inputs_.pop_front();
    switch (input.kind) {
      case Input::Key:
        machine.keyStroke(static_cast<uint8_t>(input.a), static_cast<uint8_t>(input.b));
        break;
      case Input::Pointer:
        machine.pointerMoved(input.a, input.b);
        break;
      case Input::Buttons:
        machine.buttonsChanged(static_cast<uint16_t>(input.a));
        heldUntil_ = now() + ButtonHold;
        break;
    }
  }
}

void DesktopHost::takeEvents() {
  lastTaken_ = now();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    takeEvent(event);
}

void DesktopHost::takeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      end(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) end(0);
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        video_->redraw();
      }
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && !systemPointerShown_) {
        SDL_ShowCursor(SDL_ENABLE);
        systemPointerShown_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      // The host's own keys: the game never sees them.
      bool altEnter =
          (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
      if (altEnter || pressedAlone(key, SDLK_F11)) {
        if (event.key.repeat == 0) video_->toggleFullscreen();
        break;
      }
      if (pressedAlone(key, SDLK_F12)) {
        if (event.key.repeat == 0) {
          std::string name = video_->saveScreenshot();
          if (name.empty()) {
            std::fprintf(stderr, "zarn: could not save a screenshot here\n");
          } else {
            std::printf("zarn: screenshot saved as %s\n", name.c_str());
            std::fflush(stdout);
          }
        }
        break;
      }
      pressedScan_ = pcScanCode(key.scancode);
      if (auto bios = biosKeyForPress(key))
        inputs_.push_back({Input::Key, bios->ascii, bios->scan});
      break;
    }
    case SDL_TEXTINPUT:
      // Ctrl and Alt keys were given as codes already when they went down.
      if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) != 0) break;
      if (auto bios = biosKeyForText(event.text.text, pressedScan_)) {
        inputs_.push_back({Input::Key, bios->ascii, bios->scan});
      }
      break;
    case SDL_MOUSEMOTION:
      pointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                     : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                               : 0;
      if (bit == 0) break;
      pointerAt(event.button.x, event.button.y);
      buttons_ = static_cast<uint16_t>(event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit
                                                                         : buttons_ & ~bit);
      inputs_.push_back({Input::Buttons, buttons_, 0});
      break;
    }
    default:
      break;
  }
}

void DesktopHost::pointerAt(int windowX, int windowY) {
  PicturePoint point = video_->pictureUnder(windowX, windowY);
  inputs_.push_back({Input::Pointer, point.x, point.y});
  // Over the picture only the driver's pointer shows; over the bars the desktop's own.
  bool over = video_->overPicture(windowX, windowY);
  if (over == systemPointerShown_) {
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
    systemPointerShown_ = !over;
  }
}

void DesktopHost::presentFrame(const Frame& frame) {
  uint64_t begun = now();
  video_->present(frame);
  if (frameLog_ != nullptr) {
    std::fprintf(frameLog_, "%llu %llu %d\n", static_cast<unsigned long long>(begun),
                 static_cast<unsigned long long>(now() - begun), frame.textMode ? 1 : 0);
    std::fflush(frameLog_);
  }
}

void DesktopHost::playAudioBlock(uint32_t rate, std::span<const uint8_t> samples) {
  if (audio_) audio_->play(rate, samples);
}

void DesktopHost::programExit(uint8_t code) {
  // A program that stops with an error leaves its reason on the text screen; the window goes,
  // so the terminal it was started from gets the text.
  std::string report;
  if (code != 0 && machine_ != nullptr && machine_->vga.textMode()) {
    uint8_t cells[4000];
    machine_->vga.copyTextCells(cells);
    report = textScreenReport(cells);
  }
  end(code, report);
}

void DesktopHost::end(int code, const std::string& report) {
  if (frameLog_ != nullptr) std::fclose(frameLog_);
  frameLog_ = nullptr;
  if (audio_) audio_->close();
  if (video_) video_->close();
  SDL_Quit();
  std::fflush(stdout);
  std::fputs(report.c_str(), stderr);
  std::exit(code);
}
