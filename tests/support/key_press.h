#pragma once
// A key as SDL reports its press: the key's place on the keyboard, the symbol the layout gives
// it, and the modifiers held with it.
#include <SDL.h>

inline SDL_Keysym press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}
