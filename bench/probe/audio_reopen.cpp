// How long the sound device takes to open again after a rest, as the window does it: the block
// that wakes it, or a press ahead of it. Prints one line a round, "wake MICROSECONDS" or
// "play MICROSECONDS OPENING_MICROSECONDS", for bench/desktop_sound_idle.sh.
//   audio_reopen ROUNDS
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/desktop/desktop_audio.h"

namespace {
using Clock = std::chrono::steady_clock;

long long microsecondsSince(Clock::time_point begun) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
}

// Until the device has played the block out and gone to rest; false when it never does.
bool rest(DesktopAudio& audio) {
  auto end = Clock::now() + std::chrono::seconds(10);
  while (audio.playing()) {
    if (Clock::now() > end) return false;
    audio.restAfter(std::chrono::milliseconds(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  DesktopAudio audio;
  if (!audio.start()) {
    std::fprintf(stderr, "audio_reopen: no sound device (%s)\n", audio.problem().c_str());
    return 1;
  }
  // A twentieth of a second of a square wave at the card's usual rate.
  std::vector<uint8_t> block(555);
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = (i / 25) % 2 ? 0xC0 : 0x40;
  for (int round = 0; round < rounds; ++round) {
    audio.play(11111, block);
    if (!rest(audio)) {
      std::fprintf(stderr, "audio_reopen: the device never went silent\n");
      return 1;
    }
    auto begun = Clock::now();
    if (round % 2 == 0) {
      audio.play(11111, block);
      std::printf("play %lld %lld\n", microsecondsSince(begun),
                  static_cast<long long>(audio.lastOpening().count()));
    } else {
      audio.wake();
      std::printf("wake %lld\n", microsecondsSince(begun));
    }
  }
  return 0;
}
