/*
 * Answers the parameters that ask for information instead of a game, in two separate steps:
 * commandLineAnswer picks the text, and answerOnStandardOutput writes it and reports whether it
 * got out. The two share no state, so the caller carries the text from one to the other.
 */
#include "host/desktop/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/common/version_text.h"

namespace {
// The literals join into one string, so each line needs its own \n. The defaults and ranges named
// here, such as port 8417, 300 seconds and scale 1 to 12, are plain text: changing one where it is
// used means changing it here as well.
constexpr const char* Usage =
    "usage: zarn [--help | --version] [PARAMETER...]\n"
    "       zarn --host [PORT] [PARAMETER...]\n"
    "       zarn --join HOST:PORT/ROOM [--watch | --token TOKEN]\n"
    "A board game for two on an eight-pointed star, as it ran on a DOS PC.\n"
    "Any parameter opens the game's sound setup screen (zarn setup).\n"
    "\n"
    "Over the net:\n"
    "  --host [PORT]          start a game server in this window (port 8417 unless\n"
    "                         PORT is given) and a room on it; the terminal and the\n"
    "                         title say the address the other player joins with\n"
    "  --join HOST:PORT/ROOM  take a seat in that room; after a drop the window takes\n"
    "                         it back by itself, and started again with the same\n"
    "                         address it uses the seat's token kept in\n"
    "                         ~/.local/state/zarn/seats\n"
    "  --watch                with --join: watch the game, without a seat\n"
    "  --token TOKEN          with --join: take back the seat this token was given for\n"
    "\n"
    "Keys:\n"
    "  Esc                    end the game; leave the sound setup screen\n"
    "  E, N                   the closing message in English or in Dutch\n"
    "  Alt+Enter, F11         full screen on and off\n"
    "  F12                    save the picture as zarnNNNN.png\n"
    "  Ctrl+Minus, Ctrl+Plus  sound softer, louder\n"
    "  Ctrl+M                 sound off and on\n"
    "  F1                     help over the picture; the game stands still meanwhile\n"
    "  Pause                  stop the game, and go on\n"
    "  Ctrl+K                 keyboard pointer on and off: the arrows move the\n"
    "                         pointer, Space is the left button, Enter the right\n"
    "\n"
    "Gamepad (plugged in at any time): the left stick or the d-pad moves the pointer,\n"
    "A is the left button, B the right, Start is Esc.\n"
    "\n"
    "Environment:\n"
    "  ZARN_SCALE=N           window size at start, N times 320 x 240 (1 to 12;\n"
    "                         default: the largest the desktop holds)\n"
    "  ZARN_INTEGER_SCALE=1   whole multiples of 320 x 240 only, with black borders\n"
    "  ZARN_RENDERER=KIND     software or accelerated drawing; by default software when\n"
    "                         the machine's GL runs on the processor (no GPU, llvmpipe)\n"
    "  ZARN_VOLUME=N          the sound's volume at start, 0 to 100\n"
    "  ZARN_PAUSE_UNFOCUSED=1 the game stands still while the window is not in front\n"
    "  ZARN_MUTE_UNFOCUSED=1  no sound while the window is not in front\n"
    "  ZARN_DATA=DIR          the game's pictures and sounds, instead of the installed ones\n"
    "  BLASTER=A220           the sound card's port, from the A field\n"
    "  ZARN_RECORD=FILE       record the game as it is played, to replay with zarn-sim\n"
    "  ZARN_REPLAY=FILE       play a recording in the window (Esc: the game is yours)\n"
    "  ZARN_NET_LOG=FILE      over the net: a line for every input sent and taken\n"
    "  ZARN_REJOIN_SECS=N     over the net: how long a dropped connection is tried\n"
    "                         again before the window gives up (default 300)\n"
    "  ZARN_SITE=DIR          with --host: serve the page's site too (build-web/site),\n"
    "                         so that a browser can join the room\n"
    "\n"
    "Started in a folder that holds the game's files, the game runs there and keeps its\n"
    "setting (zarn.inst) and screenshots there. Otherwise it reads the installed files, keeps\n"
    "zarn.inst in $XDG_CONFIG_HOME/zarn (~/.config/zarn) and saves screenshots in\n"
    "$XDG_PICTURES_DIR (~/Pictures). The window's size, full screen and the volume are\n"
    "kept in ~/.config/zarn/window.ini. The games a --host window's server saw to their\n"
    "end are kept as recordings in ~/.local/state/zarn/games.\n";

}  // namespace

// Looks at the parameters from left to right and stops at the first match, so "--version --help"
// prints the version. The match is exact but may stand anywhere: "--host 9000 --help" prints the
// usage text and hosts nothing.
std::optional<std::string> commandLineAnswer(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (parameter == "--help") return std::string(Usage);
    if (parameter == "--version") return versionText("zarn");
  }
  // Reached for an empty list as well as for unknown or misspelt words, which are not refused
  // here.
  return std::nullopt;
}

int answerOnStandardOutput(const std::string& answer) {
  // Library calls leave errno alone when they succeed, so an old value from before this call could
  // otherwise be reported as the reason.
  errno = 0;
  // With an item size of 1 the result counts bytes, and a short count means failure. An empty
  // answer compares 0 with 0 and passes. The outcome is kept, not returned at once, so that the
  // flush below still runs and sends what did reach the buffer.
  bool written = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
  // The answer may sit in the buffer yet: only the flush meets a full disk or a closed output.
  written = std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0;
  // Success takes all three: a full count, a flush that worked and a clear error flag on the
  // stream, which also remembers a failure of an earlier write.
  if (written) return 0;
  // Copied before fprintf, which may change errno itself. It can still be 0 here, as when only the
  // stream's error flag was set from before; EIO then keeps the message from naming success as the
  // reason.
  int reason = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "zarn: cannot write to standard output: %s\n", std::strerror(reason));
  return 1;
}
