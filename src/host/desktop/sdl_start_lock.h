#pragma once
// SDL keeps which of its parts are started, and the hints they read as they start, in plain
// globals: two threads must never start parts of it at once. Here they may: the window's thread
// starts the gamepads at the first picture, and the program's thread opens the sound device
// itself when the card plays a block before that picture (a net game catching up at full speed
// reaches its first sound at once). Whoever starts a part of SDL holds this lock meanwhile.
#include <mutex>

inline std::mutex& sdlStartLock() {
  static std::mutex lock;
  return lock;
}
