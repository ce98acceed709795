#!/usr/bin/env bash
# The menu's "Sound setup" beside the game: the entry names the action, and the action runs the
# game with a parameter, which opens its setup screen.
set -euo pipefail
entry=$1
awk -F= '
  /^Actions=/ { named = ($2 ~ /(^|;)sound-setup;/) }
  /^\[/ { inside = ($0 == "[Desktop Action sound-setup]"); next }
  inside && $1 == "Name" && $2 == "Sound setup" { name = 1 }
  inside && $1 == "Exec" && $2 == "zarn setup" { run = 1 }
  END {
    if (!named) print "the entry names no sound-setup action"
    if (!name) print "the sound-setup action is not called Sound setup"
    if (!run) print "the sound-setup action does not run zarn setup"
    exit !(named && name && run)
  }' "$entry"
