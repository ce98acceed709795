#include "game/random.h"

#include "game/game_state.h"
#include "platform/dos.h"

namespace {
// A permuted congruential generator: a 64-bit linear congruential step, of which a rotated and
// folded 32-bit word is given out, so that even the low bits of every draw are good.
constexpr uint64_t Multiplier = 6364136223846793005ull;
constexpr uint64_t Increment = 1442695040888963407ull;

uint32_t nextWord() {
  uint64_t old = game.randomState;
  game.randomState = old * Multiplier + Increment;
  auto folded = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  auto rotation = static_cast<uint32_t>(old >> 59);
  return (folded >> rotation) | (folded << ((32 - rotation) & 31));
}
}  // namespace

void seedRandomFromClock() {
  // The time of day is the only source: the same clock gives the same game.
  TimeOfDay t = timeOfDay();
  uint64_t hundredths = ((uint64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
  game.randomState = 0;
  nextWord();
  game.randomState += hundredths;
  nextWord();
}

uint16_t randomBelow(uint16_t n) {
  if (n == 0) return 0;
  // Scale a 32-bit draw by n and keep the high word; the few draws whose low word falls in the
  // short last stretch are drawn again, so every result is exactly equally likely.
  uint64_t product = uint64_t{nextWord()} * n;
  auto low = static_cast<uint32_t>(product);
  if (low < n) {
    uint32_t threshold = static_cast<uint32_t>(0u - n) % n;
    while (low < threshold) {
      product = uint64_t{nextWord()} * n;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint16_t>(product >> 32);
}
