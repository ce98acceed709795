#!/usr/bin/env bash
# Start-up of the desktop program on a GL that runs on the processor (Xvfb, Mesa): from the
# exec to the first pixel on the X screen that is not black, watched from outside the program,
# and its resident memory 5 s after that first picture. Medians of 5, each start in a fresh
# folder and HOME; with the program's processor time until then, and its wait for a processor.
# With ZARN_BENCH_BEFORE=BUILD_FOLDER (an older build, the commit before, say) both are measured
# in the same run, in turns, with this build's probe. Targets: 50 ms, 30 MiB.
#   bench/desktop_start.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
probe=$build/bench/zarn_first_picture
for tool in Xvfb; do
  command -v "$tool" >/dev/null || { echo "desktop start: $tool missing, skipped"; exit 0; }
done
[ -x "$probe" ] || { echo "desktop start: $probe not built, skipped"; exit 0; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
# A black root window: the first lit pixel is the program's.
Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

# One start: prints "MILLISECONDS KIB PROCESSOR_MS RUN_QUEUE_MS".
start_once() {
  local folder
  folder=$(mktemp -d "$work/run.XXXX")
  cp "$1"/data/* "$folder"/ 2>/dev/null || true
  printf '2\r\n' >"$folder/zarn.inst"
  (cd "$folder" && env -u ZARN_RENDERER HOME="$folder" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$probe" 5 "$1/src/host/desktop/zarn") |
    awk '/first picture/ { ms = $3 } /VmRSS/ { kb = $2 } /run queue/ { cpu = $2; queue = $6 }
      END { print ms, kb, cpu, queue }'
  rm -rf "$folder"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

builds=("$build")
names=("this build")
if [ -n "${ZARN_BENCH_BEFORE:-}" ]; then
  builds=("$ZARN_BENCH_BEFORE" "$build")
  names=("before ($ZARN_BENCH_BEFORE)" "this build")
fi
for round in 1 2 3 4 5; do
  for i in "${!builds[@]}"; do
    start_once "${builds[$i]}" >>"$work/figures.$i"
  done
done
for i in "${!builds[@]}"; do
  ms=$(awk '{ print $1 }' "$work/figures.$i" | median)
  kb=$(awk '{ print $2 }' "$work/figures.$i" | median)
  cpu=$(awk '{ print $3 }' "$work/figures.$i" | median)
  queue=$(awk '{ print $4 }' "$work/figures.$i" | median)
  # On a loaded machine the time waited for a processor is the machine's share of the figure.
  awk -v ms="$ms" -v kb="$kb" -v cpu="$cpu" -v queue="$queue" -v what="${names[$i]}" 'BEGIN {
    printf "desktop start: %-40s exec to first picture %6.1f ms (on a processor %5.1f ms, waiting for one %5.1f ms), VmRSS %5.1f MiB\n",
      what, ms, cpu, queue, kb / 1024 }'
done
