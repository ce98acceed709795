#!/usr/bin/env bash
# zarn-server under ROOMS rooms of two bot players each (default 1000) for SECONDS (default 20):
# the server's CPU (share of one core, and per room) and memory (resident, and per room over the
# idle server), the bytes each player gets and sends a minute, and the saved recording's bytes
# per minute of play, how the marks came to the bots (late: more than 50 ms after the last) and
# how the server's rounds of marks kept to their times by its own clock. The bots run in a
# process of their own (bench/server/room_bots.cpp, on four threads): their CPU is given too, so
# that a late mark can be told the server's or theirs. The load average is the machine's, for
# comparing runs.
#   bench/server_rooms.sh [BUILD] [ROOMS] [SECONDS]
set -euo pipefail
build=${1:-build}
rooms=${2:-1000}
seconds=${3:-20}
server="$build/src/host/server/zarn-server"
bots="$build/bench/zarn_room_bots"
work=$(mktemp -d)
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
"$server" --port 0 --address 127.0.0.1 --games "$work/games" --max-rooms $((rooms + 10)) \
  --max-connections $((2 * rooms + 10)) >"$work/server.out" 2>"$work/server.err" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^zarn-server: listening on port //p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "server_rooms: the server did not start" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/${1:-$pid}/stat"; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
idle_rss=$(rss)
"$bots" "$port" "$rooms" "$seconds" >"$work/bots.out" &
bots_pid=$!
# Measured over the middle of the play, when every room is seated and playing.
sleep 4
load_start=$(cut -d' ' -f1 /proc/loadavg)
cpu_start=$(cpu)
bots_start=$(cpu $bots_pid)
t_start=$(date +%s%N)
sleep $((seconds - 4))
cpu_end=$(cpu)
bots_end=$(cpu $bots_pid)
t_end=$(date +%s%N)
load_end=$(cut -d' ' -f1 /proc/loadavg)
busy_rss=$(rss)
wait $bots_pid || { echo "server_rooms: the bots saw a desync or a refusal: $(cat "$work/bots.out")" >&2; exit 1; }
# The server says at its stop how its rounds of marks went (an older one says nothing).
kill -TERM $pid
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { echo "server_rooms: the server did not stop within 10 s of SIGTERM" >&2; kill -KILL $pid; }
wait $pid || true
rounds=$(sed -n 's/^zarn-server: \([0-9]* rounds of marks.*\)$/\1/p' "$work/server.err")
figures=$(cat "$work/bots.out")
value() { echo "$figures" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
saved=$(find "$work/games" -name '*.zsim' | wc -l)
saved_bytes=$(find "$work/games" -name '*.zsim' -printf '%s\n' | awk '{s += $1} END {print s + 0}')
awk -v ticks="$ticks" -v c0="$cpu_start" -v c1="$cpu_end" -v t0="$t_start" -v t1="$t_end" \
  -v rooms="$rooms" -v seated="$(value seated)" -v idle="$idle_rss" -v busy="$busy_rss" \
  -v bin="$(value bytes_in)" -v bout="$(value bytes_out)" -v secs="$seconds" \
  -v saved="$saved" -v sbytes="$saved_bytes" -v marks="$(value marks)" -v late="$(value late_marks)" \
  -v gap="$(value longest_gap_us)" -v b0="$bots_start" -v b1="$bots_end" -v rounds="$rounds" \
  -v load0="$load_start" -v load1="$load_end" 'BEGIN {
    wall = (t1 - t0) / 1e9; cpu = (c1 - c0) / ticks
    printf "server_rooms: %d rooms of 2 bots seated (%d asked), %d games saved\n", seated, rooms, saved
    printf "server_rooms: server CPU %.1f%% of one core, %.1f us a second per room\n", 100 * cpu / wall, 1e6 * cpu / wall / rooms
    printf "server_rooms: server memory %.1f MiB resident, %.1f KiB per room over the idle %.1f MiB\n", busy / 1024, (busy - idle) / rooms, idle / 1024
    printf "server_rooms: each player gets %.1f KiB and sends %.1f KiB a minute\n", bin / (2 * rooms) / secs * 60 / 1024, bout / (2 * rooms) / secs * 60 / 1024
    printf "server_rooms: marks heard %d, %d of them more than 50 ms after the last (the longest gap %.1f ms, as the bots heard them)\n", marks, late, gap / 1000
    printf "server_rooms: the bots took %.1f%% of one core (on 4 threads); the load average was %s, then %s\n", 100 * (b1 - b0) / ticks / wall, load0, load1
    if (rounds != "") printf "server_rooms: the server: %s\n", rounds
    if (saved > 0) printf "server_rooms: a saved game is %.1f KiB a minute of play\n", sbytes / saved / secs * 60 / 1024
  }'
