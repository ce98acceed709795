// Random games on the headless PC with every pass checked (the soak of tests/game): games a
// second, the game-over screen and the new board of each included. bench/soak.sh plays ten
// thousand of them through the test program.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../tests/support/random_games.h"

namespace {
void SoakRandomGames(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(ZARN_DATA_DIR);  // the game's pictures, by plain name
  HeadlessPc pc;
  soak::RandomGames games(pc, 7);
  const auto perIteration = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    pc.run([&] { games.play(perIteration); });
    if (!games.failure.empty()) {
      state.SkipWithError(games.failure.c_str());
      break;
    }
  }
  std::filesystem::current_path(previous);
  state.counters["games"] =
      benchmark::Counter(static_cast<double>(games.counts.finished + games.counts.abandoned),
                         benchmark::Counter::kIsRate);
  state.counters["moves"] =
      benchmark::Counter(static_cast<double>(games.counts.moves), benchmark::Counter::kIsRate);
}
BENCHMARK(SoakRandomGames)->Arg(50)->Unit(benchmark::kMillisecond);
}  // namespace
