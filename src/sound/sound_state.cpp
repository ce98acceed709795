/*
 * Holds the one shared sound state; a reset restores every default.
 */
#include "sound/sound_state.h"

SoundState sound;

void resetSoundState() {
  sound = SoundState{};
}
