#!/usr/bin/env bash
# zarn-sim built to WebAssembly and run under node against the native zarn-sim, on an evening
# of ten games (the games of tests/sessions/five_games.zsim twice over: 11 reach their end):
# the best of ten runs of each, as whole processes (node's own start and the wasm's compile
# included), and their ratio. Aim: no worse than 2x.
#   bench/web_sim.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/install.sh
source scripts/lib/web_build.sh
zarn_web_env >/dev/null
zarn_web_sim_configure >/dev/null
cmake --build build-web/sim -j "${ZARN_JOBS:-$(nproc)}" --target zarn-sim-node >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ten games: the five-game evening with the clicks of its games played twice over, between its
# setup and title and its Esc and closing message.
five="$root/tests/sessions/five_games.zsim"
script="$work/ten_games.zsim"
games_from=$(grep -n '^# against the computer' "$five" | cut -d: -f1)
games_to=$(grep -n '^key esc' "$five" | tail -1 | cut -d: -f1)
{
  head -n $((games_from + 2)) "$five"
  for round in 1 2; do sed -n "$((games_from + 3)),$((games_to - 2))p" "$five"; done
  tail -n +$((games_to - 1)) "$five"
} > "$script"
# The same evening for the check of what each run did, with a look at the first board (the
# pictures' bytes show there, and only there) and the sound card's output kept.
check_script="$work/ten_games_checked.zsim"
{
  head -n $((games_from + 2)) "$script"
  echo "snapshot board"
  tail -n +$((games_from + 3)) "$script"
} > "$check_script"

# best_of_ten COMMAND...: the shortest real time in nanoseconds; the session must end with 0.
best_of_ten() {
  local best="" run start end
  for run in $(seq 10); do
    rm -rf "$work/data" "$work/out"
    mkdir -p "$work/data"
    cp "$build"/data/zarn.pc? "$build"/data/zarn.vo? "$work/data/"
    start=$(date +%s%N)
    "$@" --data "$work/data" --out "$work/out" "$script" >/dev/null
    end=$(date +%s%N)
    if [ "$(sed -n 's/^exit=//p' "$work/out/report.txt")" != "0" ]; then
      echo "web_sim: the session did not end normally under $1" >&2
      exit 1
    fi
    if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
  done
  echo "$best"
}

# node as a player starts it: without NODE_EXTRA_CA_CERTS, which some machines (this one
# among them) set for every process. With it, each node start first sets up its TLS library and
# reads the certificates named (25-60 ms here, a third of the whole run), though zarn-sim
# opens no connection.
unset NODE_EXTRA_CA_CERTS
echo "web_sim: load average at the start $(cut -d' ' -f1-3 /proc/loadavg)"
# same_outputs NATIVE WASM: every output the same byte for byte, but the PNG files, which node's
# zlib packs otherwise than libpng, the same pixel for pixel.
same_outputs() {
  if ! diff -r -q -x '*.png' "$1" "$2" >&2; then
    echo "web_sim: the WebAssembly run's outputs differ from the native one's" >&2
    exit 1
  fi
  local picture
  for picture in "$1"/*.png; do
    if [ "$(compare -metric AE "$picture" "$2/$(basename "$picture")" null: 2>&1)" != "0" ]; then
      echo "web_sim: $(basename "$picture") differs from the native one's" >&2
      exit 1
    fi
  done
}
# checked_run OUT COMMAND...: the checked evening, its sound in OUT beside the snapshots.
checked_run() {
  local out=$1
  shift
  "$@" --data "$work/data" --out "$out" --wav "$out/sound.wav" --audio-log "$out/audio.txt" \
    "$check_script" >/dev/null
}

native_sim="$build/src/host/headless/zarn-sim"
wasm_sim=(node --no-experimental-fetch "$root/build-web/sim/src/host/web/zarn-sim.js")
native=$(best_of_ten "$native_sim")
mv "$work/out" "$work/native-out"
wasm=$(best_of_ten "${wasm_sim[@]}")
# Only a run that did the same counts.
same_outputs "$work/native-out" "$work/out"
mkdir -p "$work/native-checked" "$work/wasm-checked"
checked_run "$work/native-checked" "$native_sim"
checked_run "$work/wasm-checked" "${wasm_sim[@]}"
same_outputs "$work/native-checked" "$work/wasm-checked"
start=$(date +%s%N)
node -e '' >/dev/null
node_start=$(( $(date +%s%N) - start ))
echo "web_sim: load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v n="$native" -v w="$wasm" -v s="$node_start" 'BEGIN {
  printf "web_sim: ten games, native zarn-sim %.0f ms, WebAssembly under node %.0f ms: %.1fx; less node'"'"'s own start (%.0f ms): %.1fx\n", n / 1e6, w / 1e6, w / n, s / 1e6, (w - s) / n
}'
