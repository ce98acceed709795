#!/usr/bin/env bash
# Frame pacing of the desktop program under a virtual X server. The machine presents a frame
# only when the picture or the pointer changed, and at most 70 a second (the card's vertical
# rate). Prints the intervals between frames while the start-up screens play and while the
# mouse keeps moving, how long a present takes, and how long a click on the board takes to
# show: from the press reaching the window to the end of drawing the first frame after it; and
# what bringing a frame up to date costs the program's thread (the picture is drawn again only
# when the card changed).
#   bench/desktop_frames.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
source "$(dirname "$0")/lib/desktop_session.sh"
log_dir=$(mktemp -d)
extra_cleanup=$log_dir
log=$log_dir/frames.log
start_desktop_game "$build" "desktop frames" ZARN_FRAME_LOG="$log"
marks=()
mark() { marks+=("$(wc -l <"$log")"); }

sleep 5                                   # the first screen (the title)
mark
xdotool mousemove --window "$window" 480 360 click 1 || true
sleep 8                                   # what a click leads to (intro, passage, the board)
mark
# Three seconds of a mouse that never stops: a move every 2 ms, far more than 70 a second.
moves=()
for i in $(seq 0 1499); do moves+=(mousemove --window "$window" $((100 + i % 700)) $((200 + i % 300)) sleep 0.002); done
xdotool "${moves[@]}" || true
sleep 0.5
mark
# A click on the board's top point, the mouse at rest: the stone comes in.
xdotool mousemove --window "$window" 442 56 || true
sleep 0.5
xdotool click --window "$window" 1 || true
sleep 1.5
mark
xdotool key --window "$window" Escape || true
sleep 10                                  # the way out and the closing message
mark
if kill -0 "$zarn_pid" 2>/dev/null; then xdotool key --window "$window" space 2>/dev/null || true; fi
for _ in $(seq 50); do kill -0 "$zarn_pid" 2>/dev/null || break; sleep 0.1; done
kill "$zarn_pid" 2>/dev/null || true
wait "$zarn_pid" 2>/dev/null || true
zarn_pid=""
mark

report() {
  # $1 label, then the log lines on standard input: handed over, drawn from, drawing took (ns),
  # text mode, frames replaced before they were drawn, the machine's drawing of the frame (ns).
  awk -v what="$1" '
    $1 == "click" { next }
    function sort(a, m,    i, j, x) {
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { x = a[i]; a[i] = a[j]; a[j] = x }
    }
    { ++n; h[n] = $1; l[n] = ($2 - $1) / 1e6; p[n] = $3 / 1e6; lost += $5; r[n] = $6 / 1e6; if (NF >= 6) timed = 1 }
    END {
      if (n < 2) { printf "desktop frames: %s: %d frames\n", what, n; exit }
      m = 0; busy = 0; busyTime = 0
      for (i = 2; i <= n; i++) {
        d[++m] = (h[i] - h[i - 1]) / 1e6
        if (d[m] < 30) { busy++; busyTime += d[m] }
      }
      sort(d, m); sort(l, n); sort(p, n); sort(r, n)
      k = int(m * 0.95); if (k < 1) k = 1
      q = int(n * 0.95); if (q < 1) q = 1
      printf "desktop frames: %s: %d frames", what, n
      if (busy > 0) printf ", %.1f a second while changing", 1000 * busy / busyTime
      printf "\n  between frames (machine): min %.2f ms, median %.2f, p95 %.2f, max %.2f\n", d[1], d[int((m + 1) / 2)], d[k], d[m]
      printf "  hand-over to drawing:     median %.2f ms, p95 %.2f, max %.2f\n", l[int((n + 1) / 2)], l[q], l[n]
      if (timed) printf "  frame brought up to date:  median %.3f ms, p95 %.3f, max %.3f\n", r[int((n + 1) / 2)], r[q], r[n]
      printf "  drawing and presenting:   median %.2f ms, p95 %.2f, max %.2f; %d frames replaced unseen\n", p[int((n + 1) / 2)], p[q], p[n], lost
      # Stretches of change (a dissolve, a fade, a stone): frames less than 40 ms apart.
      first = 1; runs = ""
      for (i = 2; i <= n + 1; i++) {
        if (i <= n && (h[i] - h[i - 1]) < 40e6) continue
        if (i - first >= 10) runs = runs sprintf(" %.2f s (%d frames)", (h[i - 1] - h[first]) / 1e9, i - first)
        first = i
      }
      if (runs != "") printf "  stretches of change:%s\n", runs
    }'
}
labels=("first screen" "after a click" "mouse moving" "a stone placed" "after Esc" "after a key")
from=0
for i in "${!marks[@]}"; do
  to=${marks[$i]}
  sed -n "$((from + 1)),${to}p" "$log" | report "${labels[$i]}"
  from=$to
done
# Each press to the end of the first frame drawn after it.
awk '$1 == "click" { clicks[++n] = $2; next }
     { for (i = 1; i <= n; i++) if (!(i in done) && $1 > clicks[i]) { done[i] = ($2 + $3 - clicks[i]) / 1e6 } }
     END { for (i = 1; i <= n; i++) if (i in done) printf "desktop frames: click %d to its first frame on screen: %.2f ms\n", i, done[i] }' "$log"
