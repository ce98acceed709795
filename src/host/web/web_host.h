#pragma once
// The emulated PC in a browser tab: real time, a canvas, the page's mouse and keyboard, Web Audio.
//
// The machine keeps its clock; the page holds it to the wall clock (WallClockPace) so that it
// never runs ahead. A page has one thread, and the browser draws, plays and hands over input
// only while the program has given it its turn. So every wait of the program is a real sleep in
// which the page runs (the program's stack put aside meanwhile), and a program that keeps busy
// without waiting gives the page a turn every few milliseconds all the same.
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/input_queue.h"
#include "host/common/wall_clock_pace.h"
#include "machine/host_interface.h"

class Machine;

class WebHost : public HostInterface {
 public:
  // The machine whose text screen the page can read.
  void attach(Machine& machine) { machine_ = &machine; }

  // --- from the page, between the program's turns -------------------------------------------
  void keyPressed(uint8_t ascii, uint8_t scan);
  void pointerAt(int x, int y);
  void buttonsAre(uint16_t mask);
  // The picture as the card shows it, without the driver's pointer, as RGBA bytes.
  const std::vector<uint8_t>& picture() const { return picture_; }
  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }
  // The session so far as a zarn-sim script: every input at the machine time the program got
  // it, and a snapshot wherever the player saved a picture. zarn-sim replays it on its own PC.
  const std::string& sessionScript() const { return script_; }
  // The player saved a picture now: the script takes a snapshot of that name here.
  void pictureSaved(const std::string& name);
  // The text screen as UTF-8 lines while the display is in text mode; empty in mode 13h.
  std::string screenText() const;

  // --- the program's side --------------------------------------------------------------------
  void keepPace(MachineTime now) override;
  void waitUntil(MachineTime deadline) override;
  MachineTime idle(MachineTime now, MachineTime deadline) override;
  std::optional<InputEvent> nextInput(MachineTime now) override;
  bool wantsFrames() const override { return true; }
  void presentFrame(MachineTime now, const Frame& frame) override;
  void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) override;
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override;

 private:
  void add(const InputEvent& event);
  // When the input waiting may be handed over: a whole millisecond, as a script counts, not
  // before the page saw it, and not before a button change's hold is over.
  MachineTime nextReady() const;
  // Hands the page its turn for about this long (zero: only what is waiting now).
  void sleep(MachineTime length, bool untilInput);
  void record(MachineTime time, const std::string& line);

  WallClockPace pace_;
  MachineTime lastSeen_{0};  // the machine time of the program's last call here
  MachineTime nextClockLook_{0};
  MachineTime lastTurn_{0};  // when the page last had its turn, by the wall clock
  InputQueue inputs_;
  MachineTime readyAt_{0};  // the moment the page saw the first of the input waiting
  Machine* machine_ = nullptr;
  std::vector<uint8_t> shown_, picture_;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  std::string script_;
  MachineTime scriptTime_{0};  // the script's last moment
  uint16_t buttons_ = 0;       // the mask the program last got
};
