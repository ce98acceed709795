#include "machine/sound_card.h"

#include "machine/machine.h"

SoundCard::SoundCard(Machine& machine) : machine_(machine) {}

void SoundCard::attach() {}
