#!/usr/bin/env bash
# Wake-ups a second of the desktop program on the title, per thread (the program's own and
# SDL's audio thread), from each thread's voluntary context switches in /proc over 10 s, with
# the share of a core each used. With ZARN_BENCH_BEFORE=BUILD_FOLDER an older build is measured
# too, in the same run. Target: 2 wake-ups a second while the title waits.
#   bench/desktop_wakeups.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
seconds=10

# Each thread: "TID NAME SWITCHES TICKS".
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")" \
      "$(awk '{ print $14 + $15 }' "$task/stat")"
  done 2>/dev/null | sort
}

measure() {
  (
    source "$(dirname "$0")/lib/desktop_session.sh"
    start_desktop_game "$1" "desktop wake-ups"
    sleep 4  # the title has come up and settled
    threads "$zarn_pid" >"$work/before"
    sleep "$seconds"
    threads "$zarn_pid" >"$work/after"
    join "$work/before" "$work/after" | awk -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
      -v what="$2" '{
        wakeups = ($6 - $3) / s; cpu = 100 * ($7 - $4) / hz / s
        if (wakeups < 0.5 && cpu == 0) next
        printf "desktop wake-ups: %-12s thread %-12s %6.1f a second, %5.2f%% of a core\n",
          what, $2, wakeups, cpu }'
  )
}

if [ -n "${ZARN_BENCH_BEFORE:-}" ]; then measure "$ZARN_BENCH_BEFORE" "before"; fi
measure "$build" "this build"
