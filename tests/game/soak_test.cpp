// Hundreds of random games through the program's own main loop, every pass checked against the
// rules (see random_games.h). The count comes from ZARN_SOAK_GAMES when it is set: bench/soak.sh
// plays ten thousand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/random_games.h"

namespace {
// The game's own pictures, looked up by plain name.
class InDataFolder {
 public:
  InDataFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(ZARN_DATA_DIR);
  }
  ~InDataFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

uint64_t gamesToPlay() {
  const char* text = std::getenv("ZARN_SOAK_GAMES");
  return text ? std::stoull(text) : 300;
}
}  // namespace

TEST(RandomGames, KeepEveryRuleOfTheGameThroughout) {
  InDataFolder data;
  HeadlessPc pc;
  soak::RandomGames games(pc, 20240611);
  const uint64_t wanted = gamesToPlay();
  const auto start = std::chrono::steady_clock::now();
  auto ended = pc.run([&] { games.play(wanted); });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(games.failure, "");
  ASSERT_FALSE(ended.has_value()) << "the program ended with code " << *ended;
  ASSERT_FALSE(pc.stopped());

  const soak::Counts& c = games.counts;
  // What the hands did, for the reader: how often each road of the board screen was taken.
  std::printf(
      "%llu games played to the end and %llu abandoned in %.1f s (%.0f games/s): %llu "
      "moves, %llu by the computer, %llu refused clicks, %llu mode switches, the loop left and "
      "begun again %llu times\n",
      static_cast<unsigned long long>(c.finished), static_cast<unsigned long long>(c.abandoned),
      took.count(), static_cast<double>(c.finished + c.abandoned) / took.count(),
      static_cast<unsigned long long>(c.moves), static_cast<unsigned long long>(c.computerMoves),
      static_cast<unsigned long long>(c.refusedClicks),
      static_cast<unsigned long long>(c.modeSwitches), static_cast<unsigned long long>(c.loopEnds));
}
