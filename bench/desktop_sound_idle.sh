#!/usr/bin/env bash
# The title waiting with a sound server running: PulseAudio with a null sink, the game playing
# through it. The share of a core used by the program and by the sound server over 10 s, and
# each of the program's threads' wake-ups a second (voluntary context switches in /proc); then
# how long the sound device takes to open again after a rest (medians of 10). With
# ZARN_BENCH_BEFORE=BUILD_FOLDER an older build is measured too, in the same run.
# Targets: program + server 0.5% of a core, 2 wake-ups a second.
#   bench/desktop_sound_idle.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
seconds=10
command -v pulseaudio >/dev/null || { echo "desktop sound idle: pulseaudio missing, skipped"; exit 0; }

server=$(mktemp -d)
pulse_pid=""
stop_server() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
  rm -rf "$server"
}
trap stop_server EXIT
# A server of the benchmark's own, with nothing but a null sink and its socket.
(cd "$server" && exec env HOME="$server" XDG_RUNTIME_DIR="$server" pulseaudio --daemonize=no \
  --exit-idle-time=-1 -n --disable-shm=yes -L module-null-sink \
  -L "module-native-protocol-unix socket=$server/native auth-anonymous=1" >/dev/null 2>&1) &
pulse_pid=$!
for _ in $(seq 100); do [ -S "$server/native" ] && break; sleep 0.1; done
[ -S "$server/native" ] || { echo "desktop sound idle: the sound server did not start"; exit 1; }
export PULSE_SERVER="unix:$server/native"

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Each thread: "TID NAME SWITCHES".
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done 2>/dev/null | sort
}

measure() {
  (
    extra_cleanup=""
    source "$(dirname "$0")/lib/desktop_session.sh"
    start_desktop_game "$1" "desktop sound idle" SDL_AUDIODRIVER=pulseaudio
    sleep 8  # the title has come up, its tune of 2.6 s played, and the device gone to rest
    local program_before server_before program_after server_after hz
    hz=$(getconf CLK_TCK)
    switches "$zarn_pid" >"$work/before"
    program_before=$(ticks_of "$zarn_pid")
    server_before=$(ticks_of "$pulse_pid")
    sleep "$seconds"
    program_after=$(ticks_of "$zarn_pid")
    server_after=$(ticks_of "$pulse_pid")
    switches "$zarn_pid" >"$work/after"
    awk -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) \
      -v hz="$hz" -v n="$seconds" -v what="$2" 'BEGIN {
        printf "desktop sound idle: %-12s the title: program %5.2f%% + sound server %5.2f%% of a core\n",
          what, 100 * p / hz / n, 100 * s / hz / n }'
    join "$work/before" "$work/after" | awk -v n="$seconds" -v what="$2" '{
        wakeups = ($5 - $3) / n
        if (wakeups < 0.05) next
        printf "desktop sound idle: %-12s thread %-14s %6.1f wake-ups a second\n", what, $2, wakeups }'
  )
}

if [ -n "${ZARN_BENCH_BEFORE:-}" ]; then measure "$ZARN_BENCH_BEFORE" "before"; fi
measure "$build" "this build"

probe=$build/bench/zarn_audio_reopen
if [ -x "$probe" ]; then
  SDL_AUDIODRIVER=pulseaudio "$probe" 10 >"$server/reopen"
  median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  play=$(awk '$1 == "play" { print $2 }' "$server/reopen" | median)
  wake=$(awk '$1 == "wake" { print $2 }' "$server/reopen" | median)
  awk -v p="$play" -v w="$wake" 'BEGIN {
    printf "desktop sound idle: the device opened again after a rest: by a block %.2f ms, by a press %.2f ms\n",
      p / 1000, w / 1000 }'
fi
