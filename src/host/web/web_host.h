#pragma once
// The emulated PC in a browser tab: real time, a canvas, the page's mouse and keyboard, Web Audio.
//
// The machine keeps its clock; the page holds it to the wall clock (WallClockPace) so that it
// never runs ahead. A page has one thread, and the browser draws, plays and hands over input
// only while the program has given it its turn. So every wait of the program is a real sleep in
// which the page runs (the program's stack put aside meanwhile), and a program that keeps busy
// without waiting gives the page a turn every few milliseconds all the same.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/frame_rgba.h"
#include "host/common/input_queue.h"
#include "host/common/replay_cursor.h"
#include "host/common/session_recorder.h"
#include "host/common/wall_clock_pace.h"
#include "machine/host_interface.h"

class Machine;

class WebHost : public HostInterface {
 public:
  // The machine whose text screen the page can read.
  void attach(Machine& machine) { machine_ = &machine; }

  // --- from the page, between the program's turns -------------------------------------------
  // A page that plays over the net sends these to the room instead (WebNetHost).
  virtual void keyPressed(uint8_t ascii, uint8_t scan);
  virtual void pointerAt(int x, int y);
  virtual void buttonsAre(uint16_t mask);
  // The picture as the card shows it, without the driver's pointer, as RGBA bytes.
  const std::vector<uint8_t>& picture() const { return rgba_.picture(); }
  int pictureWidth() const { return rgba_.width(); }
  int pictureHeight() const { return rgba_.height(); }
  // The run starts on a PC set up so: the recording's first lines name it, and what the game's
  // zarn.inst held at power-on (soundSetting; none when there was none).
  void begin(const MachineConfig& config, const std::optional<std::string>& soundSetting);
  // A recording's inputs, played in real time instead of the player's until its end.
  void replay(ReplayCursor cursor);
  bool replaying() const { return replaying_; }
  // The player pressed Esc: the replay ends here and the player's input counts from now on.
  void stopReplay();
  // The session so far as a recording: every input at the machine time the program took it,
  // and a snapshot wherever the player saved a picture. zarn-sim replays it on its own PC.
  const std::string& recording() const { return recording_; }
  // The player asked for the picture (F12, the card's picture without the pointer) under this
  // name: taken at the machine's next asking for input, the moment the recording names, so
  // that a replay's screenshot line gives the same picture, mid-dissolve too.
  void pictureAsked(const std::string& name) { pictureAsked_ = name; }
  // The machine time of the program's last call, in milliseconds; while the tab sleeps through
  // a quiet stretch, the time the machine is sure to reach with nothing changed (a tap's hold
  // is counted in it).
  double machineMillis() const;
  // The text screen as UTF-8 lines while the display is in text mode; empty in mode 13h.
  std::string screenText() const;

  // --- the program's side --------------------------------------------------------------------
  void keepPace(MachineTime now) override;
  void waitUntil(MachineTime deadline) override;
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override;
  void quietUntil(MachineTime moment) override { quietUntil_ = moment; }
  std::optional<InputEvent> nextInput(MachineTime now) override;
  bool wantsFrames() const override { return true; }
  Frame& frameBuffer() override { return frame_; }
  void presentFrame(MachineTime now, const Frame& frame) override;
  void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) override;
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override;

 protected:
  // The input due by at from where this page takes it: the player's, or a recording's.
  virtual std::optional<InputEvent> inputDue(MachineTime at);
  // Hands the page its turn for about this long (zero: only what is waiting now).
  void sleep(MachineTime length, bool untilInput);

  WallClockPace pace_;
  MachineTime lastSeen_{0};  // the machine time of the program's last call here
  MachineTime lastTurn_{0};  // when the page last had its turn, by the wall clock
  Machine* machine_ = nullptr;

 private:
  void add(const InputEvent& event);
  // When the next input may be handed over: the replay's next event when it is at that time;
  // the player's when the page saw it and a button change's hold is over. Never before
  // inputFrom, the machine's own bound, so that the time it is handed over at places it in the
  // run.
  MachineTime nextReady(MachineTime inputFrom) const;
  std::optional<InputEvent> nextReplayed(MachineTime now);
  // The replay is over or the player ended it: the page says so.
  void endReplay(bool byThePlayer);
  MachineTime nextClockLook_{0};
  InputQueue inputs_;
  // Until when nothing the program can tell apart changes without input, as the machine said
  // before this idle: the tab sleeps through the ticks before it, the machine catching up after.
  MachineTime quietUntil_{0};
  // The longest sleep through a quiet stretch: a wake a second, and little to catch up on.
  static constexpr MachineTime LongestQuietSleep = std::chrono::seconds(1);
  std::optional<MachineTime> quietSleepEnd_;  // while the tab sleeps through one
  MachineTime readyAt_{0};  // the moment the page saw the first of the input waiting
  Frame frame_;             // the machine draws every frame into this one
  RgbaFrame rgba_;          // and the canvas takes it from here
  // The card's picture at a moment of its own (F12, a replay's snapshot), apart from the frames.
  const RgbaFrame& cardNow();
  Frame momentFrame_;
  RgbaFrame momentRgba_;
  std::optional<std::string> pictureAsked_;
  std::string recording_;
  SessionRecorder recorder_{[this](const std::string& lines) { recording_ += lines; }};
  ReplayCursor replay_;
  bool replaying_ = false;
};
