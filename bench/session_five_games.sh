#!/usr/bin/env bash
# A whole evening in zarn-sim: setup, title, five games against the computer, the exit screens
# and the closing message (tests/sessions/five_games.zsim). Prints the machine time the session
# covers and the real time it takes, the best of ten runs.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
sim="$build/src/host/headless/zarn-sim"
script="$root/tests/sessions/five_games.zsim"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

best=""
for run in $(seq 10); do
  rm -rf "$work/data" "$work/out"
  mkdir -p "$work/data"
  cp "$build"/data/zarn.* "$work/data/"
  rm -f "$work/data/zarn.inst"
  start=$(date +%s%N)
  "$sim" --data "$work/data" --out "$work/out" "$script" >/dev/null
  end=$(date +%s%N)
  ns=$((end - start))
  if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
done

exit_code=$(sed -n 's/^exit=//p' "$work/out/report.txt")
machine_ms=$(sed -n 's/^time=//p' "$work/out/report.txt")
if [ "$exit_code" != "0" ]; then
  echo "session_five_games: the session did not end normally (exit=$exit_code)" >&2
  exit 1
fi
printf 'session_five_games: %d.%03d s of machine time in %d.%03d s of real time (best of 10)\n' \
  $((machine_ms / 1000)) $((machine_ms % 1000)) $((best / 1000000000)) $((best / 1000000 % 1000))
