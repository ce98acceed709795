#pragma once
// The emulated PC in front of a person: real time, a window, the mouse and keyboard, speakers.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "host/desktop/desktop_audio.h"
#include "host/desktop/desktop_settings.h"
#include "host/desktop/desktop_video.h"
#include "machine/host_interface.h"

class DesktopHost : public HostInterface {
 public:
  explicit DesktopHost(const DesktopSettings& settings);
  ~DesktopHost() override;

  // Whether the window opened; otherwise problem() says what is missing.
  bool ready() const { return video_ && video_->opened(); }
  const std::string& problem() const { return problem_; }
  // The machine whose text screen is reported when the program ends with an error.
  void attach(Machine& machine) { machine_ = &machine; }

  uint64_t now() override;
  void spend(uint64_t) override {}  // real time passes by itself
  void waitUntil(uint64_t deadline) override;
  void idle(uint64_t deadline) override;
  void pumpInput(Machine& machine) override;
  bool wantsFrames() const override { return true; }
  void presentFrame(const Frame& frame) override;
  void playAudioBlock(uint32_t rate, std::span<const uint8_t> samples) override;
  [[noreturn]] void programExit(uint8_t code) override;

 private:
  struct Input {
    enum Kind { Key, Pointer, Buttons } kind;
    int a = 0, b = 0;
  };
  // Takes every event SDL has: the host's own keys and the window are dealt with at once, the
  // game's input is kept for the next pumpInput.
  void takeEvents();
  void takeEvent(const SDL_Event& event);
  void pointerAt(int windowX, int windowY);
  // Waits until deadline; with wakeOnInput, only until input for the game is due.
  void waitFor(uint64_t deadline, bool wakeOnInput);
  [[noreturn]] void end(int code, const std::string& report = {});

  std::chrono::steady_clock::time_point start_;
  std::unique_ptr<DesktopVideo> video_;
  std::unique_ptr<DesktopAudio> audio_;
  Machine* machine_ = nullptr;
  std::deque<Input> inputs_;
  uint64_t heldUntil_ = 0;  // input after a button change waits until then
  uint16_t buttons_ = 0;
  uint8_t pressedScan_ = 0;  // the scan code of the key whose text comes next
  bool systemPointerShown_ = true;
  uint64_t lastTaken_ = 0;
  std::string problem_;
  FILE* frameLog_ = nullptr;
};
