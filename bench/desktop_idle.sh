#!/usr/bin/env bash
# Idle CPU of the desktop program under a virtual X server: the share of one core the game
# uses while it waits for a click (the first screen, then the screen after one click), read
# from /proc over 10 seconds each. The program polls without pause; the host must turn that
# into sleep. Target: under 3%.
#   bench/desktop_idle.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
zarn=$build/src/host/desktop/zarn
seconds=10
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "desktop idle: $tool missing, skipped"; exit 0; }
done
[ -x "$zarn" ] || { echo "desktop idle: $zarn not built, skipped"; exit 0; }

work=$(mktemp -d)
xvfb_pid=""
zarn_pid=""
cleanup() {
  [ -n "$zarn_pid" ] && kill "$zarn_pid" 2>/dev/null && wait "$zarn_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

cp "$build"/data/* "$work"/ 2>/dev/null || true
printf '2\r\n' >"$work/zarn.inst"
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$zarn" >/dev/null 2>&1) &
zarn_pid=$!
window=$(timeout 10 xdotool search --sync --name '^Zarn$' | head -1)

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

sleep 4  # the first screen has come up and settled
measure "first screen, waiting"
xdotool mousemove --window "$window" 480 360 click 1 || true
sleep 6  # whatever the click led to has settled
measure "after one click, waiting"
