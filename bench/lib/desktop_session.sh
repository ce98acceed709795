# Shared by the desktop benchmarks: a virtual X server and the real game in a folder of its own.
#   source bench/lib/desktop_session.sh; start_desktop_game BUILD_FOLDER LABEL [VAR=VALUE ...]
# Sets work (the folder), zarn_pid and window; everything is cleaned up on exit.
start_desktop_game() {
  local build=$1 label=$2
  shift 2
  zarn=$build/src/host/desktop/zarn
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$label: $tool missing, skipped"; exit 0; }
  done
  [ -x "$zarn" ] || { echo "$label: $zarn not built, skipped"; exit 0; }

  work=$(mktemp -d)
  xvfb_pid=""
  zarn_pid=""
  trap stop_desktop_game EXIT

  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"

  cp "$build"/data/* "$work"/ 2>/dev/null || true
  printf '2\r\n' >"$work/zarn.inst"
  # HOME in the folder too: the window's settings of a run stay out of the real home.
  (cd "$work" && exec env HOME="$work" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" "$zarn" \
    >/dev/null 2>&1) &
  zarn_pid=$!
  window=$(timeout 10 xdotool search --sync --name '^Zarn$' | head -1)
}

stop_desktop_game() {
  # Under set -e a failing last command of an && list ends the shell, here the trap, and the
  # X server would be left running: a killed program's wait returns 143.
  if [ -n "$zarn_pid" ]; then kill "$zarn_pid" 2>/dev/null || true; wait "$zarn_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work" ${extra_cleanup:-}
}
