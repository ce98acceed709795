#pragma once
// The emulated PC in front of a person: real time, a window, the mouse and keyboard, speakers.
//
// The program runs on a thread of its own and the window on the main thread. The program's
// waits are then real waits, whatever a frame costs to draw: a fade takes its scan lines'
// time even when the desktop is slow to show a picture, and the window answers (a close, a
// resize) while the program is busy.
//
// The machine keeps its own clock, as in every host; this one sleeps until the wall clock has
// caught up with it (WallClockPace). Input is handed over at the machine time the program
// next asks for it, so a run here can be replayed exactly by a host in virtual time.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/input_queue.h"
#include "host/common/session_replay.h"
#include "host/common/wall_clock_pace.h"
#include "host/desktop/desktop_audio.h"
#include "host/desktop/desktop_settings.h"
#include "host/desktop/desktop_video.h"
#include "host/desktop/gamepad.h"
#include "host/desktop/keyboard_pointer.h"
#include "host/desktop/pause.h"
#include "host/desktop/pointer_glide.h"
#include "host/desktop/session_recording.h"
#include "host/desktop/volume.h"
#include "machine/host_interface.h"

class Machine;
class NetSession;

class DesktopHost : public HostInterface {
 public:
  explicit DesktopHost(const DesktopSettings& settings);
  ~DesktopHost() override;

  // Whether the window opened; otherwise problem() says what is missing.
  bool ready() const { return video_ && video_->opened(); }
  const std::string& problem() const { return problem_; }
  // The window's SDL id (0 without one): what its events and its title belong to.
  Uint32 windowId() const { return video_ ? video_->windowId() : 0; }
  // The machine whose pictures F12 saves: on the program's thread, at a machine time, so that
  // a recording can name the moment and a replay make the same picture.
  void attach(Machine& machine) { machine_ = &machine; }
  // ZARN_RECORD: every input handed over and every F12 is written to the recording.
  void recordTo(std::unique_ptr<SessionRecording> recording) { recording_ = std::move(recording); }
  // ZARN_REPLAY: the recording's inputs instead of the player's until it is over, or until the
  // player presses Esc; the game is the player's from then on. The title says which.
  void replayFrom(std::unique_ptr<SessionReplay> replay);
  // A game over the net (desktop_net.cpp): the room's stream is the machine's input, the
  // player's mouse and keys go to the server, and the machine never runs past the last mark.
  void playOverNet(std::unique_ptr<NetSession> session);
  // Starts the program on its thread and keeps the window until the program or the player
  // ends it; the process ends there.
  [[noreturn]] void run(const std::function<void()>& program);
  // The first start's setup screen: the title tells where the card is until the game has kept
  // a setting in the folders.
  void noteSetupPort(const std::string& title, const FolderMap& folders);
  // In a net game the other PC's clock runs on: F1's page shows without stopping this one.
  void helpStopsClock(bool stops) { helpStopsClock_ = stops; }

  // --- the window's thread -------------------------------------------------------------------
  // One of the window's events, as run() takes them: the host's own keys at once, the game's
  // input queued for the program's next turn.
  void takeEvent(const SDL_Event& event);
  // What follows each batch of events: the frame waiting is drawn, the title and the line over
  // the picture are brought up to date with what the program's thread asked for.
  void windowTurn();
  // Ctrl+Minus, Ctrl+Plus and Ctrl+M: the host's volume keys; false for any other key.
  bool volumeKey(const SDL_Keysym& key);
  // What the player hears, 0 to 100: the volume the sound device plays at.
  int heardVolume() const { return audio_ ? audio_->volume() : 0; }

  // --- the program's thread ------------------------------------------------------------------
  void keepPace(MachineTime now) override;
  void waitUntil(MachineTime deadline) override;
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override;
  void quietUntil(MachineTime moment) override { quietUntil_ = moment; }
  std::optional<InputEvent> nextInput(MachineTime now) override;
  bool wantsFrames() const override { return true; }
  Frame& frameBuffer() override;
  void presentFrame(MachineTime now, const Frame& frame) override;
  void playAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) override;
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override;

 private:
  // --- a game over the net (desktop_net.cpp) -------------------------------------------------
  // The program's thread: waits for the room's mark to reach until, then for the wall clock
  // unless the machine is catching up with the room.
  void netPace(MachineTime until, bool afterCalls);
  MachineTime netIdle(MachineTime now, MachineTime deadline);
  std::optional<InputEvent> netInput(MachineTime now);
  // The window's thread: the title, the other pointers and the session's messages.
  void netWindowTurn();

  // Wall-clock nanoseconds since the window opened, for the frame log.
  unsigned long long wallNanoseconds() const;

  // --- the window's thread -------------------------------------------------------------------
  void keyDown(const SDL_KeyboardEvent& key);
  // --- the pause and F1's page (desktop_pause.cpp) -------------------------------------------
  // F1, and Esc while the page is up, Pause: false for any other key.
  bool pauseKey(const SDL_KeyboardEvent& key);
  void focusChanged(bool focused);
  // The page in the middle of the picture and the title, as the pause and the help now are.
  void showPauseState();
  // The game takes none of the player's input while the page is up or the machine stands.
  bool inputHeld() const;
  // The hold is over: the game is handed the pointer and the buttons as they are now.
  void handBackPointer();
  // The first setup's title goes once the game has kept its setting.
  void lookForKeptSetting();
  // The program's thread: stands while the pause is held, and moves the pace on by as long.
  void standStillWhilePaused();
  // A hold came: an idle waiting for input is woken to stand still.
  void wakeIdle();
  // --- the keyboard pointer and gamepads (desktop_glide.cpp) ---------------------------------
  // Ctrl+K, and while it is on the arrows, Space and Enter, down or up: false for other keys.
  bool keyboardPointerKey(const SDL_KeyboardEvent& key);
  void takeGamepadEvent(const SDL_Event& event);
  // The pointer one step on while a direction is held; the ticks stop once none is.
  void glideTick();

 public:
  // SDL's timer thread: pushes the next tick while a direction is held; false once none is.
  bool glideTickDue();

 private:
  void glideIfHeld();
  GlideDirection heldDirection() const;
  // The mouse's, the keyboard pointer's and the pads' buttons together.
  uint16_t allButtons() const;
  // --- the program's thread: recordings and pictures (desktop_recording.cpp) ----------------
  // The picture at machine time now into a PNG: as F12 names it, or by the recording's name.
  void saveScreenshot(MachineTime now, std::string_view recordedName = {},
                      bool pointerDrawn = false);
  // The recording's next input due by now; its snapshots on the way are taken.
  std::optional<InputEvent> replayedInput(MachineTime now);
  // The player's next input due by now.
  std::optional<InputEvent> playerInput(MachineTime now);
  // The replay is over, or the player ended it: the game is the player's.
  void endReplay(const char* why);
  // Where the recording's next event, or its end, stops an idle.
  MachineTime replayIdleEnd(MachineTime now, MachineTime deadline);
  // The session's logs for comparing runs: ZARN_AUDIO_LOG and ZARN_FINAL_SCREEN.
  void logAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples);
  void logFinalScreen(std::span<const uint8_t> textCells);

  // Puts the plain title back once the volume has been shown long enough.
  void restoreTitleWhenDue();
  // A line over the picture for a moment (desktop_messages.cpp): asked for from either thread,
  // shown and taken away again by the window's.
  void announce(const std::string& text);
  // How long a line over the picture, or the volume in the title, stays.
  static constexpr std::chrono::milliseconds MomentShown{1500};
  // Wakes the window's thread a little after delay, to take down what was shown for a moment.
  void wakeWindowAfter(std::chrono::milliseconds delay);
  void showAnnouncement();
  // The title that stays: the game's name, and while a replay runs or once it ended, that.
  std::string title() const;
  void pointerAt(int windowX, int windowY);
  void add(const InputEvent& input);
  void drawPendingFrame();
  // What the first picture need not wait for: opening the sound device (the sound server's
  // connection takes as long as a frame) and looking for gamepads (the system's whole list of
  // input devices). Neither is wanted before the game has been seen.
  void startAfterFirstPicture();
  // Opens the sound device once, saying on the terminal if there is none.
  void startSound();
  [[noreturn]] void finish(int code, const std::string& report);

  std::chrono::steady_clock::time_point start_;
  WallClockPace pace_;  // the program's thread only
  // Nothing the program can tell apart changes before this without input (the program's thread).
  MachineTime quietUntil_{0};
  // The longest sleep through a quiet stretch: a wake a second, and little to catch up on.
  static constexpr MachineTime LongestQuietSleep = std::chrono::seconds(1);
  // How long the card plays nothing before the sound device rests: a game's sounds come
  // closer together than this, the title's silence does not.
  static constexpr std::chrono::milliseconds SilenceBeforeRest{2000};
  std::unique_ptr<DesktopVideo> video_;
  std::unique_ptr<DesktopAudio> audio_;
  bool startedAfterFirstPicture_ = false;  // the window's thread only
  std::atomic<bool> soundNoted_ = false;   // the device tried, and its absence said
  std::string problem_;
  Uint32 wakeEvent_ = 0;  // tells the window's thread that a frame or the end is waiting

  // Shared by the two threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable inputArrived_;
  InputQueue inputs_;
  std::atomic<bool> inputWaiting_ = false;     // inputs_ is not empty: a look without the lock
  std::atomic<bool> screenshotAsked_ = false;  // F12: the program's thread takes it
  std::atomic<bool> replaying_ = false;        // the player's input is not the game's yet
  std::atomic<bool> replayEndAsked_ = false;   // Esc: the program's thread ends the replay
  std::atomic<bool> replayEnded_ = false;      // there was a replay; the game is the player's
  std::atomic<bool> titleChanged_ = false;     // the window's thread puts title() up
  std::atomic<bool> netChanged_ = false;       // the net game's state changed
  Frame pendingFrame_;
  bool framePending_ = false;
  unsigned long long pendingSince_ = 0;
  unsigned long long pendingRenderNanos_ = 0;  // how long the machine took to bring it up to date
  int framesReplaced_ = 0;  // frames the window had no time to show before the next came
  std::optional<int> exitCode_;
  std::string exitReport_;
  std::optional<std::string> announcement_;  // the next line over the picture

  // The program's thread only.
  Machine* machine_ = nullptr;
  std::unique_ptr<SessionRecording> recording_;
  std::unique_ptr<SessionReplay> replay_;
  std::unique_ptr<NetSession> net_;  // set before the program starts, then only read
  bool catchingUp_ = false;          // far behind the room's mark: no sleeping for the wall clock
  FILE* audioLog_ = nullptr;         // ZARN_AUDIO_LOG=path: a line for every block the card played
  std::string finalScreenFile_;      // ZARN_FINAL_SCREEN=path: the text screen the program left
  Frame staging_;                    // the frame the machine brings up to date next
  unsigned long long renderBegun_ = 0;  // when the machine was given it

  // The window's thread only.
  Frame drawing_;
  uint16_t buttons_ = 0;
  uint8_t pressedScan_ = 0;  // the scan code of the key whose text comes next
  bool systemPointerShown_ = true;
  std::filesystem::path picturesFolder_;  // where F12 saves; empty: the current directory
  std::filesystem::path windowFile_;      // where the window's size is kept; empty: nowhere
  Volume volume_;
  // When the title stops showing the volume (the window's clock).
  std::optional<std::chrono::steady_clock::time_point> titleBackAt_;
  // When the line over the picture goes (the window's clock).
  std::optional<std::chrono::steady_clock::time_point> announcementOffAt_;
  // The pause and F1's page. helpShown_ is read by the program's thread too.
  Pause pause_;
  std::atomic<bool> helpShown_ = false;
  bool helpStopsClock_ = true;
  bool pauseUnfocused_ = false, muteUnfocused_ = false;
  bool unfocused_ = false;
  bool inputMissed_ = false;  // the player moved or pressed while the input was held
  // The title while the first setup screen is up (empty once a setting is kept), and where the
  // setting will be.
  std::string setupTitle_;
  FolderMap setupFolders_;
  // The pointer without a mouse.
  KeyboardPointer keyboardPointer_;
  bool textSwallowed_ = false;  // the text of the key just taken is not the game's either
  std::unique_ptr<Gamepads> gamepads_;
  PointerGlide glide_;
  Uint32 glideEvent_ = 0;              // a tick of the glide, from SDL's timer thread
  std::atomic<bool> gliding_ = false;  // the timer ticks
  SDL_TimerID glideTimer_ = 0;
  // ZARN_FRAME_LOG=path: a line for every frame drawn, and one for every button press, for
  // bench/desktop_frames.sh.
  FILE* frameLog_ = nullptr;
};
