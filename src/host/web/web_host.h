#pragma once
// The emulated PC in a browser tab: real time, a canvas, the page's mouse and keyboard, Web Audio.
//
// Machine time moves by what the program spends on its calls into the PC and by its waits, as in
// every host; here it is held back so that it never runs ahead of the wall clock. A page has one
// thread, and the browser draws, plays and hands over input only while the
// program has given it its turn. So every wait of the program is a real sleep in which the
// page runs (the program's stack put aside meanwhile), and a program that keeps busy without
// waiting gives the page a turn every few milliseconds all the same.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/host_interface.h"

class WebHost : public HostInterface {
 public:
  WebHost();

  // The machine whose final text screen the page shows when the program ends.
  void attach(Machine& machine) { machine_ = &machine; }

  // --- from the page, between the program's turns -------------------------------------------
  void keyPressed(uint8_t ascii, uint8_t scan);
  void pointerAt(int x, int y);
  void buttonsAre(uint16_t mask);
  // The picture as the card shows it, without the driver's pointer, as RGBA bytes.
  const std::vector<uint8_t>& picture() const { return picture_; }
  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }
  // The text screen as UTF-8 lines while the display is in text mode; empty in mode 13h.
  std::string screenText() const;

  // --- the program's side --------------------------------------------------------------------
  uint64_t now() override;
  void spend(uint64_t nanoseconds) override;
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
  void add(const Input& input);
  // Hands the page its turn for about this long (0: only what is waiting now).
  void sleep(uint64_t nanoseconds, bool untilInput);
  // Nanoseconds of real time since the page started the machine.
  uint64_t wallClock() const;
  void catchUp();

  double startMillis_ = 0;
  // Machine time: what the program spent and waited. The wall clock only holds it back.
  uint64_t time_ = 0;
  uint64_t nextClockLook_ = 0;
  uint64_t lastTurn_ = 0;  // when the page last had its turn, by the wall clock
  std::deque<Input> inputs_;
  uint64_t heldUntil_ = 0;  // input after a button change waits until then
  Machine* machine_ = nullptr;
  std::vector<uint8_t> shown_, picture_;
  int pictureWidth_ = 0, pictureHeight_ = 0;
};
