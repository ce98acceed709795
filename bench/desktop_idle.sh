#!/usr/bin/env bash
# Idle CPU of the desktop program under a virtual X server: the share of one core the game
# uses while it waits for a click (the title, then the board, which one click and the intro
# lead to), read from /proc over 10 seconds each. The program polls without pause; the host must turn that
# into sleep. Target: under 1%.
#   bench/desktop_idle.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
seconds=10
source "$(dirname "$0")/lib/desktop_session.sh"
start_desktop_game "$build" "desktop idle"

ticks() { awk '{print $14 + $15}' "/proc/$zarn_pid/stat"; }
measure() {
  local before after
  if [ ! -e "/proc/$zarn_pid/stat" ]; then
    echo "desktop idle: $1: the program had ended"
    return
  fi
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "desktop idle: %-32s %5.2f%% of one core over %d s\n", what, 100 * t / hz / s, s }'
}

sleep 4  # the title has come up and settled
measure "the title, waiting"
xdotool mousemove --window "$window" 480 360 click 1 || true
sleep 10  # the intro, the passage and the board's dissolve are over
measure "the board, waiting"
