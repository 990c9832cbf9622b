#!/usr/bin/env bash
# Starts the built program in a real X server and drives it as a person would, with real X input
# events; keeps a screenshot of each step in the output folder.
#   run_e2e.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$(realpath "$1")
out=$2
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$here/session.sh" "$program" "$out"
