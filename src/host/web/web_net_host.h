#pragma once
// The page's PC in a game over the net: the room's server orders and stamps every input, and
// this page's machine runs from that stream as a replay would, never past the server's last mark
// (every input up to a mark has come before it), so that it sees each input at the same machine
// time as every other machine of the room. What the player does here goes to the server, not to
// the machine; the machine takes it back from the stream once the server has stamped it.
//
// The page has one thread: where the machine would pass the mark, the program sleeps and the
// page runs until the next message comes. A machine far behind the mark (a watcher who came
// late, a player back after a reload) runs at full speed, giving the page its turns, until it is
// within NetStream::LiveWithin of it; then it keeps the wall clock again.
#include <optional>
#include <string>
#include <string_view>

#include "host/common/frame_digest.h"
#include "host/common/net_stream.h"
#include "host/web/web_host.h"

class WebNetHost : public WebHost {
 public:
  // One message from the server, as the page's socket got it.
  void receive(std::string_view message);
  // The connection is gone: the machine stops at the last mark.
  void connectionLost(const std::string& reason) { stream_.close(reason); }

  // Sets config up as the room's recording names the PC: a page that makes the room first sends
  // its own PC's lines (creating); every page then waits for the room's own lines to come back.
  // What the game finds as its setting is the room's; the game's writes stay out of this
  // browser's storage. Gives the setting the room's game found (for the page's recording), or
  // nothing when the stream ended first.
  std::optional<ScriptSettings> setUp(MachineConfig& config, bool creating);

  // The player's mouse and keys: to the room.
  void keyPressed(uint8_t ascii, uint8_t scan) override;
  void pointerAt(int x, int y) override;
  void buttonsAre(uint16_t mask) override;

  void keepPace(MachineTime now) override;
  void waitUntil(MachineTime deadline) override;
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override;
  std::optional<InputEvent> nextInput(MachineTime now) override;
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override;

 protected:
  std::optional<InputEvent> inputDue(MachineTime at) override;

 private:
  // Whether the machine may be at time: every input up to it is here, or no more will come.
  bool mayRun(MachineTime time);
  // Sleeps (the page runs) until the machine may be at time.
  void awaitStream(MachineTime time);
  // Until the next message from the server, or a while.
  void sleepForMessage();
  // Far behind the mark: no sleep for the wall clock, only the page's turns, and the wall clock
  // set to follow from here once the machine is live again.
  bool catchingUp(MachineTime now);
  void send(const std::string& lines);

  NetStream stream_;
  DigestTimes digests_;
  MachineTime markSeen_{-1};       // the last mark known to be at or after the machine's time
  MachineTime nextFollowLook_{0};  // when to look again whether the machine is far behind
  bool following_ = false;         // whether it was far behind at the last look
  WallClockPace::Clock::time_point lastFollowTurn_{};
};
