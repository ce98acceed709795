#!/usr/bin/env bash
# The soak: ten thousand random games on the headless PC, every pass checked against the rules
# of the game (tests/support/random_games.h), and the games a second they took.
#   bench/soak.sh [BUILD_FOLDER] [GAMES]
set -euo pipefail
build=${1:-build}
games=${2:-10000}
ZARN_SOAK_GAMES=$games "$build/tests/zarn_tests" --gtest_filter='RandomGames.*' --gtest_brief=1
