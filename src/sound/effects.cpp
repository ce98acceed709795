#include "sound/effects.h"

#include "sound/sound_state.h"

// Sound off: no file is touched and nothing waits. The card's road follows.
void playEffect(char) {
  if (!sound.soundEnabled) return;
}

void waitEffectEnd() {
  if (!sound.soundEnabled) return;
}
