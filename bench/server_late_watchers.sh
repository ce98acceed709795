#!/usr/bin/env bash
# zarn-server's memory when WATCHERS watchers (default 100) join one game whose recording holds
# MIB MiB (default 16, a room's longest) and read it all: the server's resident memory and its
# peak, idle, with the room filled, and with every watcher caught up (bench/server/late_watchers.cpp;
# the server runs in a process of its own). With ZARN_BENCH_BEFORE naming an older build that has
# the bench, its figures come first.
#   bench/server_late_watchers.sh [BUILD] [WATCHERS] [MIB]
set -euo pipefail
build=${1:-build}
watchers=${2:-100}
mib=${3:-16}
if [ -n "${ZARN_BENCH_BEFORE:-}" ] && [ -x "$ZARN_BENCH_BEFORE/bench/zarn_late_watchers" ]; then
  echo "late_watchers: before ($ZARN_BENCH_BEFORE)"
  "$ZARN_BENCH_BEFORE/bench/zarn_late_watchers" "$watchers" "$mib"
  echo "late_watchers: now ($build)"
fi
"$build/bench/zarn_late_watchers" "$watchers" "$mib"
