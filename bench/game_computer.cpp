// The computer's search: up to 63,775 trial placements a move, with no time limit.
#include <benchmark/benchmark.h>

#include "game/board.h"
#include "game/computer.h"
#include "game/game_state.h"
#include "game/random.h"
#include "host/headless/headless_pc.h"
#include "shell/shell_state.h"

namespace {
using Owners = std::array<uint16_t, PointCount + 1>;

// FirstSide has opened at the centre.
Owners afterTheFirstMove() {
  Owners o{};
  o[11] = FirstSide;
  return o;
}

// Twelve stones down, six each, and a take open to either side.
Owners halfFull() {
  Owners o{};
  for (int p : {1, 3, 11, 14, 19, 23})
    o[p] = FirstSide;
  for (int p : {2, 4, 8, 12, 16, 25})
    o[p] = SecondSide;
  return o;
}

// Twenty stones down and takes open to both sides: fewer placements, more of them takes.
Owners lateGame() {
  Owners o{};
  for (int p : {1, 3, 5, 9, 11, 13, 17, 18, 21, 24})
    o[p] = FirstSide;
  for (int p : {2, 4, 6, 10, 12, 14, 16, 19, 20, 25})
    o[p] = SecondSide;
  return o;
}

void setUp(const Owners& o, uint8_t lastPoint) {
  resetProgramState();
  initBoard();
  for (uint8_t p = 1; p <= PointCount; ++p)
    game.board[p].owner = o[p];
  game.sideToMove = SecondSide;
  game.lastPoint = lastPoint;
  game.firstScore = game.secondScore = 0;
}

void BM_ComputerChoice(benchmark::State& state, Owners owners, uint8_t lastPoint) {
  HeadlessPc pc;
  setUp(owners, lastPoint);
  seedRandomFromClock();
  for (auto _ : state) {
    benchmark::DoNotOptimize(computerChoice());
  }
}

// The whole move: the search, then the stone drawn on the headless PC (its waits cost no real
// time there) and the board put back for the next round.
void BM_ComputerMove(benchmark::State& state, Owners owners, uint8_t lastPoint) {
  HeadlessPc pc;
  pc.host().timeLimit = MachineTime::max();
  setUp(owners, lastPoint);
  seedRandomFromClock();
  Board start = game.board;
  for (auto _ : state) {
    game.board = start;
    game.sideToMove = SecondSide;
    game.lastPoint = lastPoint;
    computerMove();
  }
}

void BM_SearchScore(benchmark::State& state, Owners owners) {
  HeadlessPc pc;
  setUp(owners, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(searchScore(SearchDepth));
}
}  // namespace

BENCHMARK_CAPTURE(BM_ComputerChoice, after_first_move, afterTheFirstMove(), 11);
BENCHMARK_CAPTURE(BM_ComputerChoice, half_full, halfFull(), 23);
BENCHMARK_CAPTURE(BM_ComputerChoice, late_game, lateGame(), 24);
BENCHMARK_CAPTURE(BM_ComputerMove, after_first_move, afterTheFirstMove(), 11);
BENCHMARK_CAPTURE(BM_ComputerMove, half_full, halfFull(), 23);
BENCHMARK_CAPTURE(BM_SearchScore, after_first_move, afterTheFirstMove());
BENCHMARK_CAPTURE(BM_SearchScore, half_full, halfFull());
