#!/usr/bin/env bash
# The session inside the X server (see run_e2e.sh).
set -euo pipefail
program=$1
out=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "e2e: $*" >&2; import -window root "$out/failure.png" 2>/dev/null || true; exit 1; }

# Waits until a window with the given title is mapped; prints its id.
wait_window() {
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The colour of one screen pixel as six hex digits.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | grep -oE '#[0-9A-F]{6}' | head -n 1 | tr -d '#'
}

cd "$work"
"$program" >"$out/program.log" 2>&1 &
pid=$!
wait_window Vorel >/dev/null || fail "no start screen"
sleep 0.5
import -window root "$out/start-screen.png"

# The start screen stands at (149, 66) with a teal background and the picture's white inside.
[[ $(pixel 155 72) == 008080 ]] || fail "no teal start screen at its place (got $(pixel 155 72))"

echo "e2e: start screen shown; screenshot in $out/start-screen.png"
