#!/usr/bin/env bash
# The session inside the X server (see run_e2e.sh): a person's whole session, with real X input.
# There is no window manager, so every window stands exactly where the program puts it and the
# screen positions below follow from the designed places of the windows and controls.
# Nothing sleeps for a set time: after each step the session waits for what the program shows in
# answer (a window, a panel's pixels, a marker, a changed caption), so a slow machine only makes
# it slower, and a step that never comes fails with a message saying which.
set -euo pipefail
program=$1
out=$2
work=$(mktemp -d)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "e2e: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}
shot() { import -window root "$out/$1.png"; }

# Every wait below polls for something the program shows and gives up after this many seconds.
# It is generous because a loaded two-core machine may run the rest of the suite beside us; a
# wait that holds returns at once, so a slow limit costs nothing when all goes well.
LIMIT=30
# How often a wait looks again. It is only the polling period, not a guess at how long the
# program takes.
POLL=0.05
now_ms() { echo $(($(date +%s%N) / 1000000)); }
deadline() { echo $(($(now_ms) + ${1:-$LIMIT} * 1000)); }

# The colour of one screen pixel as six hex digits.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | grep -oE '#[0-9A-F]{6}' | head -n 1 | tr -d '#'
}
# A fingerprint of a screen rectangle (x y width height): it changes when anything drawn there
# does.
region() { import -window root -crop "$3x$4+$1+$2" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
# Facts about the pixels of a screen rectangle (x y width height):
#   "count RRGGBB" prints how many have that colour,
#   "dark-width" prints the width of the dark (text) pixels, 0 when there are none.
measure() {
  local x=$1 y=$2 w=$3 h=$4
  shift 4
  import -window root -crop "${w}x${h}+$x+$y" -depth 8 rgb:- | python3 -c '
import sys
w, what = int(sys.argv[1]), sys.argv[2:]
data = sys.stdin.buffer.read()
pixels = [data[i:i + 3] for i in range(0, len(data) - 2, 3)]
if what[0] == "count":
    print(pixels.count(bytes.fromhex(what[1])))
else:
    xs = [i % w for i, p in enumerate(pixels) if sum(p) < 300]
    print(max(xs) - min(xs) + 1 if xs else 0)
' "$w" "$@"
}

# Polls until the command succeeds; fails with the message once the time-out has passed.
wait_until() {
  local message=$1 end
  shift
  end=$(deadline)
  until "$@"; do
    (($(now_ms) < end)) || fail "$message (waited ${LIMIT} s)"
    sleep "$POLL"
  done
}
# Waits until the pixel at (x, y) has the colour; the failure names the colour it has instead.
wait_pixel() {
  local x=$1 y=$2 want=$3 message=$4 got end
  end=$(deadline)
  while :; do
    got=$(pixel "$x" "$y")
    [[ $got == "$want" ]] && return 0
    (($(now_ms) < end)) || fail "$message (pixel $x,$y is ${got:-unreadable}, not $want, after ${LIMIT} s)"
    sleep "$POLL"
  done
}
# Waits until a screen rectangle (x y width height) differs from the fingerprint it had.
wait_region_change() {
  local x=$1 y=$2 w=$3 h=$4 before=$5 message=$6 end
  end=$(deadline)
  while [[ $(region "$x" "$y" "$w" "$h") == "$before" ]]; do
    (($(now_ms) < end)) || fail "$message (nothing changed there in ${LIMIT} s)"
    sleep "$POLL"
  done
}

# The id of the newest visible window with exactly this title, or nothing.
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true; }
# Waits until a visible window with exactly this title exists and puts its id in $window.
# (A variable rather than output: a failure inside $(...) would only end the subshell.)
wait_window() {
  local end
  end=$(deadline)
  window=$(visible_window "$1")
  while [[ -z "$window" ]]; do
    (($(now_ms) < end)) || fail "$2 (no window '$1' after ${LIMIT} s)"
    sleep "$POLL"
    window=$(visible_window "$1")
  done
}
# Waits until the window with this id is no longer shown (unmapped or destroyed). Boxes with the
# same title follow one another, so the next wait_window must not find the one just answered.
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wait_window_gone() { wait_until "$2" window_gone "$1"; }

# (No --sync: it waits for a move that never comes when the pointer is already there.) No pause
# is needed between the move and the click, nor after it: each xdotool run ends with a round
# trip to the server, so the motion is queued before the button, and the program takes its input
# in the order the server queued it. What a click does is waited for where it is used.
click() { xdotool mousemove "$1" "$2"; xdotool click 1; }
# Replaces the text of the edit box at a screen position.
type_into() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; }
# Gives a just opened box the keyboard. --sync returns once the server has moved the focus; the
# program sees that focus change before any key sent after it, so the keys reach the box.
focus_box() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }
# Answers the confirmation box that is open with a key: Return is "Sim", Escape is "Não".
answer() {
  wait_window "Confirmação" "no confirmation box for '$2'"
  local id=$window
  focus_box "$id"
  xdotool key "$1"
  wait_window_gone "$id" "the confirmation box for '$2' stayed open"
}
# Types a full path into the save dialog with this title and confirms it.
save_as() {
  wait_window "$1" "no dialog '$1'"
  local id=$window
  focus_box "$id"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  wait_window_gone "$id" "the dialog '$1' did not take '$2'"
}

# Screen positions. The start screen's client area is at (149, 66), the main window's at (14, 22).
ENTRAR=(275 395)
FORMIGAS=(445 209)
PARAM_AVANCAR=(317 399)
MAP_X=52; MAP_Y=73                  # top-left pixel of both maps
MAP_W=401; MAP_H=209
GRID_X_CELL=154; GRID_ROW0_Y=342    # column 1 of the city grid, centre of row 0; rows are 24 high
VOLTAR=(618 171); CITY_AVANCAR=(618 221); ADICIONAR=(618 271); CORRIGIR=(618 321)
LIMPAR=(618 171); PAUSAR=(618 221); RUN_SAIR=(618 271)
SPEED=(491 325); PASSO=(614 325); ANALISE=(706 325)
ABRIR=(618 421); SALVAR=(618 471)
# The analysis window stands right of the main window (no window manager: no frame).
EXPORT_CSV=(1307 540)
CITIES=("40 166" "360 166" "360 42" "40 42")
# The run panel's "Iteração : N" caption, and the text of its "Pausar"/"Continuar" button.
ITERATION=(44 314 150 18)
PAUSAR_TEXT=(545 205 146 32)
# The coordinate boxes that follow the pointer over the city map.
COORDINATES=(318 355 110 94)

# Which panel of the main window is up, told by pixels only that panel has there: the teal of the
# window around the parameter panel, the city panel's grey heading over its white grid, the run
# panel's blue heading.
wait_parameter_panel() {
  wait_pixel 30 40 008080 "$1"
  wait_pixel 160 460 F0F0F0 "$1"
}
wait_city_panel() {
  wait_pixel 600 120 EDEDED "$1"
  wait_pixel 160 460 FFFFFF "$1"
}
wait_run_panel() { wait_pixel 600 120 0078D7 "$1"; }
# A city's marker is a red box whose top-left corner is 2 pixels up and left of the city.
wait_marker() { wait_pixel $((MAP_X + $1 - 2)) $((MAP_Y + $2 - 2)) FF0000 "$3"; }
# The button's caption, told by the width of its text: "Continuar" is about 60 pixels wide,
# "Pausar" about 40.
caption_width() { measure "${PAUSAR_TEXT[@]}" dark-width; }
caption_continuar() { (($(caption_width) > 52)); }
caption_pausar() { local w; w=$(caption_width); ((w > 0 && w < 48)); }
blue_tour_pixels() { measure "$MAP_X" "$MAP_Y" "$MAP_W" "$MAP_H" count 0000FF; }
optimum_line() { (($(measure 797 32 740 310 count 008000) > 50)); }
has_blue_tour() { (($(blue_tour_pixels) > 0)); }
# Waits until the iteration caption has changed this many times. Each change is at least one
# iteration (the number in it only grows), so the run has done at least that many; the program
# runs one a second, and the time-out allows for that.
wait_iterations() {
  local want=$1 seen=0 last now end
  last=$(region "${ITERATION[@]}")
  end=$(deadline $((LIMIT + 2 * want)))
  while ((seen < want)); do
    now=$(region "${ITERATION[@]}")
    if [[ $now != "$last" ]]; then
      seen=$((seen + 1))
      last=$now
      continue
    fi
    (($(now_ms) < end)) || fail "$2 (saw $seen of $want iterations in $((LIMIT + 2 * want)) s)"
    sleep "$POLL"
  done
}

cd "$work"
start_ns=$(date +%s%N)
"$program" >"$out/program.log" 2>&1 &
pid=$!
wait_window Vorel "no start screen"
echo "e2e: first window after $(( ($(date +%s%N) - start_ns) / 1000000 )) ms"
# A mapped window is not yet a painted one: wait for the teal frame and the white of the picture.
wait_pixel 155 72 008080 "no teal start screen at its place"
wait_pixel 600 265 FFFFFF "no picture on the start screen"
shot start-screen

# Parameters: eight ants, the rest as they stand.
click "${ENTRAR[@]}"
wait_parameter_panel "no parameter panel after 'Entrar'"
shot parameters
type_into "${FORMIGAS[@]}" 8
click "${PARAM_AVANCAR[@]}"
wait_city_panel "no city panel after 'Avançar'"

# Four cities by mouse, a fifth typed into the grid's open row, then a correction.
n=0
for city in "${CITIES[@]}"; do
  read -r x y <<<"$city"
  n=$((n + 1))
  click $((MAP_X + x)) $((MAP_Y + y))
  wait_marker "$x" "$y" "no marker for city $n after a click on the map"
done
click "$GRID_X_CELL" $((GRID_ROW0_Y + 5 * 24))
xdotool type --delay 20 "50"
xdotool key Tab
xdotool type --delay 20 "50"
click "${ADICIONAR[@]}"
wait_marker 200 104 "no marker for the city typed into the grid after 'Adicionar'"
coordinates=$(region "${COORDINATES[@]}")
click "${CORRIGIR[@]}"
# "Corrigir" leaves this list as it was, so nothing on the screen tells that it has run. Resting
# the pointer on an empty spot of the map makes the coordinate boxes follow it; the program takes
# that move after the click, so once the boxes change the correction has been made and drawn.
xdotool mousemove $((MAP_X + 300)) $((MAP_Y + 20))
wait_region_change "${COORDINATES[@]}" "$coordinates" "the coordinate boxes did not follow the pointer"
shot cities
# The first city's marker box: red outline at map (38, 164).
[[ $(pixel $((MAP_X + 38)) $((MAP_Y + 164))) == FF0000 ]] || fail "no marker for city 1"
# The typed city at world (50, 50) is drawn at map (200, 104).
[[ $(pixel $((MAP_X + 198)) $((MAP_Y + 102))) == FF0000 ]] || fail "no marker for the typed city"

# The run: at least three ticks, a pause and a continue.
click "${CITY_AVANCAR[@]}"
wait_run_panel "no run panel after 'Avançar'"
wait_iterations 3 "the run did not go on"
click "${PAUSAR[@]}"
wait_until "the run's button does not read 'Continuar' after 'Pausar'" caption_continuar
# The timer stops in the same step that renames the button, so from here the caption stays.
paused=$(region "${ITERATION[@]}")
shot run
has_blue_tour || fail "no blue tour on the run map after three iterations"
[[ $(region "${ITERATION[@]}") == "$paused" ]] || fail "an iteration ran while paused"
click "${PAUSAR[@]}"
wait_until "the run's button does not read 'Pausar' after 'Continuar'" caption_pausar
wait_iterations 1 "the run did not go on after 'Continuar'"

mkdir -p "$work/out"
# "Máxima": the iterations race; "Pausar" stops them, "Passo" adds exactly one.
# The press opens the list, which takes the keys that the server delivers after it.
click "${SPEED[@]}"
xdotool key End Return
wait_iterations 20 "the run does not race at 'Máxima'"
click "${PAUSAR[@]}"
wait_until "the run's button does not read 'Continuar' after 'Pausar' at 'Máxima'" caption_continuar
paused=$(region "${ITERATION[@]}")
click "${PASSO[@]}"
# The step is done and drawn within milliseconds: compare with the caption before the click.
wait_region_change "${ITERATION[@]}" "$paused" "'Passo' ran no iteration"
stepped=$(region "${ITERATION[@]}")

# The analysis window beside the main one, and the history it exports.
click "${ANALISE[@]}"
wait_window "Análise da colônia" "no analysis window after 'Análise'"
analysis=$window
wait_pixel 790 25 F0F0F0 "the analysis window is not painted"
import -window "$analysis" "$out/analysis.png"
[[ $(region "${ITERATION[@]}") == "$stepped" ]] || fail "an iteration ran while paused"
click "${EXPORT_CSV[@]}"
save_as "Salvar como" "$work/out/historico.csv"
wait_until "no history written" test -s "$work/out/historico.csv"
cp "$work/out/historico.csv" "$out/"
python3 - "$work/out/historico.csv" <<'PY' || fail "history differs"
import sys
data = open(sys.argv[1], "rb").read()
assert b"\r" not in data and data.endswith(b"\n"), "LF line ends"
lines = data.decode("ascii").split("\n")[:-1]
assert lines[0] == "iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao", lines[0]
rows = [line.split(",") for line in lines[1:]]
assert len(rows) > 24, f"{len(rows)} iterations"
for k, row in enumerate(rows, 1):
    assert len(row) == 5 and int(row[0]) == k, row
    best, run_best, mean, branching = map(float, row[1:])
    assert run_best <= best <= mean and 2 <= branching <= 4, row
assert all(float(b[2]) >= float(a[2]) for a, b in zip(rows[1:], rows)), "the run best grew"
PY

# "Limpar": the report and the map saved through the real dialogs to a folder of our own.
mkdir -p "$work/out"
click "${LIMPAR[@]}"
answer Return "report"
save_as "Salvar como" "$work/out/Relatorio.txt"
answer Return "route map"
save_as "Salvar imagem" "$work/out/Rota.bmp"
# The program saves both files before it clears the problem, in one step; the parameter panel
# coming back says it has done all of it.
wait_parameter_panel "no parameter panel after 'Limpar'"
shot after-clear
[[ -f "$work/out/Relatorio.txt" ]] || fail "no report saved"
[[ -f "$work/out/Rota.bmp" ]] || fail "no bitmap saved"
cp "$work/out/Relatorio.txt" "$work/out/Rota.bmp" "$out/"

# The report, line by line (its route and lengths depend on how many ticks ran).
python3 - "$work/out/Relatorio.txt" <<'PY' || fail "report differs"
import re, sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\r\n") and b"\r\n" in data, "CR LF line ends"
lines = data.decode("cp1252").split("\r\n")[:-1]
assert len(lines) == 15 + 5, f"{len(lines)} lines"
assert lines[0] == "-------- RELATORIO DA OTIMIZAÇÃO --------", lines[0]
assert lines[1] == ""
assert re.fullmatch(r"Menor Viagem : \d*\.\d\d", lines[2]), lines[2]
assert re.fullmatch(r"Melhor rota global : (\d-){5}\d", lines[3]), lines[3]
iterations = int(re.fullmatch(r"Quantidade de Iterações : (\d+)", lines[4]).group(1))
assert iterations >= 3, f"{iterations} iterations"
expected = ["Quantidade de Cidades  : 5", "Quantidade de Formigas : 8", "ALFA : 1", "BETA : 1",
            "C    : 1E-6", "Q    : 100", "", "LOCALIZAÇÃO DAS CIDADES",
            "CIDADE     COORDENADA_X    COORDENADA_Y",
            "1          :10           :20.19", "2          :90           :20.19",
            "3          :90           :79.81", "4          :10           :79.81",
            "5          :50           :50", ""]
assert lines[5:] == expected, lines[5:]
PY

# The bitmap: 401 by 209, 24 bits, bottom-up; red marker outlines at the clamped positions.
python3 - "$work/out/Rota.bmp" <<'PY' || fail "bitmap differs"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM"
offset, = struct.unpack_from("<I", data, 10)
width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
assert (width, height, bits) == (401, 209, 24), (width, height, bits)
row = (width * 3 + 3) // 4 * 4
assert len(data) == offset + row * height
def pixel(x, y):
    at = offset + (height - 1 - y) * row + 3 * x
    b, g, r = data[at:at + 3]
    return r, g, b
for x, y in [(40, 166), (360, 166), (360, 42), (40, 42), (200, 104)]:
    assert pixel(x - 2, y - 2) == (255, 0, 0), (x, y, pixel(x - 2, y - 2))
assert pixel(0, 0) == (240, 240, 240)
PY

# A second problem, then "Sair" without saving anything.
click "${PARAM_AVANCAR[@]}"
wait_city_panel "no city panel for the second problem"
shot second-problem
n=0
for city in "40 100" "120 40" "300 180" "380 60"; do
  read -r x y <<<"$city"
  n=$((n + 1))
  click $((MAP_X + x)) $((MAP_Y + y))
  wait_marker "$x" "$y" "no marker for city $n of the second problem"
done

# "Salvar…" writes the four cities as TSPLIB; "Abrir…" replaces them with Oliver30's thirty.
click "${SALVAR[@]}"
save_as "Salvar como" "$work/out/quatro.tsp"
wait_until "no city list written" test -s "$work/out/quatro.tsp"
python3 - "$work/out/quatro.tsp" <<'PY' || fail "saved list differs"
import sys
lines = open(sys.argv[1], "rb").read().decode("ascii").split("\n")
assert lines[0] == "NAME : quatro" and "TYPE : TSP" in lines and "DIMENSION : 4" in lines, lines
section = lines.index("NODE_COORD_SECTION")
rows = [line.split() for line in lines[section + 1:section + 5]]
assert [int(r[0]) for r in rows] == [1, 2, 3, 4], rows
assert lines[section + 5] == "EOF", lines
PY
printf '%s\n' "NAME : oliver30" "TYPE : TSP" "DIMENSION : 30" "EDGE_WEIGHT_TYPE : EUC_2D" \
  "NODE_COORD_SECTION" >"$work/out/oliver30.tsp"
i=0
for c in "54 67" "54 62" "37 84" "41 94" "2 99" "7 64" "25 62" "22 60" "18 54" "4 50" "13 40" \
         "18 40" "24 42" "25 38" "44 35" "41 26" "45 21" "58 35" "62 32" "82 7" "91 38" "83 46" \
         "71 44" "64 60" "68 58" "83 69" "87 76" "74 78" "71 71" "58 69"; do
  i=$((i + 1))
  echo "$i $c" >>"$work/out/oliver30.tsp"
done
echo "EOF" >>"$work/out/oliver30.tsp"
click "${ABRIR[@]}"
save_as "Abrir" "$work/out/oliver30.tsp"
answer Return "replace the four cities"
# City 1 (54, 67) stands at map (216, 69); city 5 (2, 99) at the clamped (8, 3).
wait_marker 216 69 "no marker for Oliver30's first city"
wait_marker 8 3 "no marker for Oliver30's fifth city"
shot opened
click "${CITY_AVANCAR[@]}"
wait_run_panel "no run panel for the opened list"
wait_iterations 1 "the run on the opened list did not go on"
wait_until "no blue tour on the second run's map" has_blue_tour
# The analysis window again: the proved optimum draws its green line on the chart (not in a build
# without the solver, VOREL_E2E_OPTIMUM=0).
click "${ANALISE[@]}"
wait_window "Análise da colônia" "no analysis window for the second run"
if [[ ${VOREL_E2E_OPTIMUM:-1} == 1 ]]; then
  wait_until "no optimum line on the chart" optimum_line
fi
import -window "$window" "$out/analysis-optimum.png"
click "${RUN_SAIR[@]}"
answer Return "leave"
answer Escape "report"
answer Escape "route map"
end=$(deadline)
while kill -0 "$pid" 2>/dev/null; do
  (($(now_ms) < end)) || fail "the program did not end (waited ${LIMIT} s)"
  sleep "$POLL"
done
wait "$pid" || fail "the program ended with an error"
pid=
echo "e2e: full session passed; screenshots in $out"
