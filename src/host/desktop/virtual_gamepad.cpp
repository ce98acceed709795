/*
 * Works a virtual SDL joystick from text commands, read line by line on a detached thread. The
 * pad's state is a local of that thread, and a stick that is not null marks it as attached;
 * buttons and axes are refused until then. When the input ends, the pad is detached.
 */
#include "host/desktop/virtual_gamepad.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {
struct VirtualPad {
  int index = -1;
  SDL_Joystick* stick = nullptr;

  void attach() {
    // A second attach is ignored; it would otherwise overwrite the open stick, which could then no
    // longer be closed.
    if (stick != nullptr) return;
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index >= 0) stick = SDL_JoystickOpen(index);
  }
  void detach() {
    // Does nothing without a pad, so the reader can call it at the end of input whatever the last
    // command was.
    if (stick == nullptr) return;
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    stick = nullptr;
    index = -1;
  }
  // False for a line it does not know.
  bool take(const std::string& line) {
    std::istringstream words(line);
    std::string word, name;
    int value = 0;
    words >> word;
    if (word == "attach" || word == "detach") {
      word == "attach" ? attach() : detach();
      return true;
    }
    // attach and detach are dealt with above because they carry no name or value; the other
    // commands need all three words.
    if (!(words >> name >> value) || stick == nullptr) return false;
    if (word == "button") {
      SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
      // The value is checked before it is narrowed to Uint8, where 256 would turn into 0 and let
      // the button go.
      if (button == SDL_CONTROLLER_BUTTON_INVALID || (value != 0 && value != 1)) return false;
      return SDL_JoystickSetVirtualButton(stick, button, static_cast<Uint8>(value)) == 0;
    }
    if (word == "axis") {
      SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
      if (axis == SDL_CONTROLLER_AXIS_INVALID || value < -32768 || value > 32767) return false;
      return SDL_JoystickSetVirtualAxis(stick, axis, static_cast<Sint16>(value)) == 0;
    }
    return false;
  }
};
}  // namespace

void feedVirtualGamepad(const std::filesystem::path& path) {
  // The path is captured by copy because the thread outlives this call.
  std::thread([path] {
    VirtualPad pad;
    // Opening a FIFO waits for its writer; the window goes on meanwhile.
    std::ifstream lines(path);
    if (!lines) {
      std::fprintf(stderr, "zarn: ZARN_VIRTUAL_GAMEPAD: cannot read %s\n", path.c_str());
      return;
    }
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && !pad.take(line))
        std::fprintf(stderr, "zarn: ZARN_VIRTUAL_GAMEPAD: cannot do \"%.60s\"\n", line.c_str());
    }
    pad.detach();
  }).detach();
}
