#!/usr/bin/env bash
# The game installed into a prefix of its own and started as a player would, under a virtual X
# server with a home folder of its own: from an empty folder it reads the installed data, keeps
# its setting in ~/.config/zarn (with no links to the data there, and nothing written into the
# data) and its screenshots in ~/Pictures; from a folder with the game's files it runs there, as
# a copy of the game always has. The installed zarn-sim finds the installed data as zarn does,
# and writes what the game saves into its out folder, never into the data folder.
#   installed_game.sh BUILD_FOLDER
# Every wait is for a state (a window, a file, a picture on the screen), with a generous deadline.
set -euo pipefail
build=$1
for tool in Xvfb xdotool convert compare; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/test installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
zarn_pid=""
# Whatever ended the script, a failed check or a signal: the game and the X server are ended and
# waited for, and the prefix and the home folder go. It runs with errexit off, since a wait
# answers with the game's own exit code, and keeps the script's status.
finish() {
  local status=$?
  set +e
  for pid in "$zarn_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ -n "${ZARN_KEEP_TEMP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
  exit "$status"
}
trap finish EXIT
# A signal (ctest's time limit, Ctrl-C) ends the script through the same clean-up.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.err; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

prefix=$work/prefix
# The player's own install list (for an uninstall) stays as it was.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$work/manifest"
cmake --install "$build" --prefix "$prefix" >/dev/null
if [ -f "$work/manifest" ]; then mv "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
# The menus' icons at every size and the scalable one, where the desktop looks for them.
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/zarn.png" ] || fail "no ${size}x${size} icon"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/zarn.svg" ] || fail "no scalable icon"
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_PICTURES_DIR ZARN_DATA ZARN_SCALE ZARN_VOLUME BLASTER
mkdir -p "$HOME" "$work/empty"
settings=$HOME/.config/zarn
pictures=$HOME/Pictures

# The pictures as the card shows them, to know which screen the window is on.
for n in 5 6; do convert "$prefix/share/zarn/zarn.pc$n" "$work/picture$n.png"; done

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

# start FOLDER NAME: the installed game in FOLDER, a 640 x 480 window (2 x 2.4 pixels a dot).
# Its window is the one it has once a frame is drawn: a renderer that needs OpenGL closes the
# first window titled Zarn and opens another, and the window of the start before may still be on
# the server for a moment: only this process's own counts. The first start's title also tells
# the sound card's port.
start() {
  (cd "$1" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ZARN_SCALE=2 \
    ZARN_FRAME_LOG="$work/$2.frames" "$prefix/bin/zarn" >"$work/$2.out" 2>"$work/$2.err") &
  zarn_pid=$!
  window=""
  local end=$((SECONDS + 90))
  while [ -z "$window" ] && [ $SECONDS -lt $end ] && kill -0 "$zarn_pid" 2>/dev/null; do
    if [ -s "$work/$2.frames" ]; then
      window=$(timeout -k 5 30 xdotool search --all --onlyvisible --pid "$zarn_pid" \
        --name '^Zarn( |$)' | head -1) || true
    fi
    [ -n "$window" ] || sleep 0.05
  done
  [ -n "$window" ] || fail "$2: no window titled Zarn showed a picture"
}
stop() {
  kill "$zarn_pid"
  wait "$zarn_pid" 2>/dev/null || true
  zarn_pid=""
}
# click X Y: at picture pixel (X, Y).
click() {
  xdotool mousemove --window "$window" $(($1 * 2)) $(($2 * 12 / 5)) click --window "$window" 1
}
# shows FOLDER N: F12 until a screenshot saved in FOLDER is picture N (the option marks and
# the 6-bit colours may differ a little), within 60 s; the last screenshot is in $shot.
shows() {
  local folder=$1 n=$2 end=$((SECONDS + 60)) count different
  while [ $SECONDS -lt $end ]; do
    count=$(find "$folder" -maxdepth 1 -name 'zarn*.png' 2>/dev/null | wc -l)
    xdotool key --window "$window" F12
    shot=$(printf '%s/zarn%04d.png' "$folder" $((count + 1)))
    for _ in $(seq 50); do [ -s "$shot" ] && break; sleep 0.1; done
    if [ -s "$shot" ]; then
      different=$(compare -metric AE -fuzz 3% "$shot" "$work/picture$n.png" null: 2>&1 || true)
      [ "${different%%.*}" -lt 2000 ] 2>/dev/null && return 0
    fi
    sleep 0.3
  done
  return 1
}

# First start from an empty folder: no setting yet, so the setup screen.
start "$work/empty" first
shows "$pictures" 6 || fail "first start: the setup screen did not come (screenshots in $pictures?)"
grep -q "the emulated sound card is at port 220h" "$work/first.err" ||
  fail "first start: the terminal was not told the sound card's port: $(cat "$work/first.err")"
grep -q "screenshot saved as $pictures/zarn0001.png" "$work/first.out" ||
  fail "first start: the screenshot's path was not printed: $(cat "$work/first.out")"
[ -d "$settings" ] || fail "first start: no settings folder $settings"
# Port 220h (row 3), then save.
click 150 93
click 188 132
for _ in $(seq 600); do [ -s "$settings/zarn.inst" ] && break; sleep 0.1; done
[ "$(od -An -c "$settings/zarn.inst" | tr -d ' ')" = '2\r\n' ] ||
  fail "the saved setting is not 2 CR LF in $settings/zarn.inst"
stop
[ ! -e "$prefix/share/zarn/zarn.inst" ] || fail "the setting went into the data folder"
[ -z "$(find "$settings" -type l)" ] || fail "links in $settings: $(ls -l "$settings")"
[ -z "$(ls -A "$work/empty")" ] || fail "the game wrote into the folder it was started from"
[ -s "$settings/window.ini" ] || fail "the window's settings were not kept"

# Second start: the setting is read, the title comes instead of the setup screen. A recording
# named like a data file lands where it was named, never on the installed picture.
cp "$prefix/share/zarn/zarn.pc5" "$work/title.pc5"
mkdir -p "$work/records"
ZARN_RECORD=zarn.pc5 start "$work/records" second
shows "$pictures" 5 || fail "second start: the title did not come"
stop
cmp -s "$prefix/share/zarn/zarn.pc5" "$work/title.pc5" || fail "the recording overwrote the title"
head -1 "$work/records/zarn.pc5" | grep -q '^# zarn recording' ||
  fail "the recording did not land in the folder the game was started from"

# What earlier versions left in the settings folder, a link to each data file, goes.
for file in "$prefix"/share/zarn/zarn.*; do ln -s "$file" "$settings/$(basename "$file")"; done

# The whole prefix moved elsewhere: the game finds its data beside itself again.
mv "$prefix" "$work/moved"
prefix=$work/moved
start "$work/empty" moved
shows "$pictures" 5 || fail "moved prefix: the title did not come"
stop
[ -z "$(find "$settings" -type l)" ] || fail "moved prefix: links left in $settings"
[ -s "$settings/zarn.inst" ] || fail "moved prefix: the setting is gone from $settings"

# A copy of the game in a folder of its own: it runs there with its own setting, as ever.
copy=$work/copy
mkdir -p "$copy"
cp "$prefix"/share/zarn/zarn.* "$copy"/
printf '2\r\n' >"$copy/zarn.inst"
rm "$settings/zarn.inst"
before=$(ls "$pictures" | wc -l)
start "$copy" portable
shows "$copy" 5 || fail "portable: the title did not come, or F12 did not save in the folder"
grep -q "screenshot saved as zarn0001.png" "$work/portable.out" ||
  fail "portable: the screenshot's name was not printed: $(cat "$work/portable.out")"
stop
[ "$(ls "$pictures" | wc -l)" -eq "$before" ] || fail "portable: a screenshot went to $pictures"
[ ! -e "$settings/zarn.inst" ] || fail "portable: the setting went to $settings"
# The installed zarn-sim from an empty folder finds the installed data, as zarn does; with
# --data the installed data folder, the setup's save goes to the out folder, not into the data.
cat >"$work/setup.zsim" <<'SCRIPT'
wait 3s
click 150 93
wait 1s
click 188 132
wait 2s
SCRIPT
(cd "$work/empty" && "$prefix/bin/zarn-sim" --out "$work/sim" "$work/setup.zsim") \
  >"$work/sim.out" 2>"$work/sim.err" || fail "installed zarn-sim failed"
grep -q '^mode=graphics' "$work/sim/report.txt" ||
  fail "installed zarn-sim: the game found no data: $(cat "$work/sim/final.txt" 2>/dev/null)"
[ "$(od -An -c "$work/sim/zarn.inst" | tr -d ' ')" = '2\r\n' ] ||
  fail "installed zarn-sim: the setup's save is not in its out folder"
(cd "$work/empty" && "$prefix/bin/zarn-sim" --data "$prefix/share/zarn" --out "$work/sim2" \
  "$work/setup.zsim") >"$work/sim2.out" 2>"$work/sim2.err" || fail "zarn-sim --data failed"
[ -s "$work/sim2/zarn.inst" ] || fail "zarn-sim --data: the setup's save is not in its out folder"
[ ! -e "$prefix/share/zarn/zarn.inst" ] || fail "zarn-sim --data wrote into the data folder"
[ -z "$(ls -A "$work/empty")" ] || fail "zarn-sim wrote into the folder it was started from"
echo "installed game: all passed"
