#!/usr/bin/env bash
# The session inside the X server (see run_e2e.sh): a person's whole session, with real X input.
# There is no window manager, so every window stands exactly where the program puts it and the
# screen positions below follow from the designed places of the windows and controls.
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

# Waits until a visible window with exactly this title exists; prints its id.
wait_window() {
  local id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
    if [[ -n "$id" ]]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}
# The colour of one screen pixel as six hex digits.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | grep -oE '#[0-9A-F]{6}' | head -n 1 | tr -d '#'
}
# (No --sync: it waits for a move that never comes when the pointer is already there.)
click() { xdotool mousemove "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.25; }
# Replaces the text of the edit box at a screen position.
type_into() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; }
# Answers the confirmation box that is open with a key: Return is "Sim", Escape is "Não".
answer() {
  local id
  id=$(wait_window "Confirmação") || fail "no confirmation box for '$2'"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.2
  xdotool key "$1"
  sleep 0.3
}
# Types a full path into the save dialog with this title and confirms it.
save_as() {
  local id
  id=$(wait_window "$1") || fail "no dialog '$1'"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  sleep 0.4
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  sleep 0.5
}

# Screen positions. The start screen's client area is at (149, 66), the main window's at (14, 22).
ENTRAR=(275 395)
FORMIGAS=(445 209)
PARAM_AVANCAR=(317 399)
MAP_X=52; MAP_Y=73                  # top-left pixel of both maps
GRID_X_CELL=154; GRID_ROW0_Y=342    # column 1 of the city grid, centre of row 0; rows are 24 high
VOLTAR=(618 171); CITY_AVANCAR=(618 221); ADICIONAR=(618 271); CORRIGIR=(618 321)
LIMPAR=(618 171); PAUSAR=(618 221); RUN_SAIR=(618 271)
CITIES=("40 166" "360 166" "360 42" "40 42")

cd "$work"
start_ns=$(date +%s%N)
"$program" >"$out/program.log" 2>&1 &
pid=$!
wait_window Vorel >/dev/null || fail "no start screen"
echo "e2e: first window after $(( ($(date +%s%N) - start_ns) / 1000000 )) ms"
sleep 0.5
shot start-screen
[[ $(pixel 155 72) == 008080 ]] || fail "no teal start screen at its place (got $(pixel 155 72))"

# Parameters: eight ants, the rest as they stand.
click "${ENTRAR[@]}"
shot parameters
type_into "${FORMIGAS[@]}" 8
click "${PARAM_AVANCAR[@]}"

# Four cities by mouse, a fifth typed into the grid's open row, then a correction.
for city in "${CITIES[@]}"; do
  read -r x y <<<"$city"
  click $((MAP_X + x)) $((MAP_Y + y))
done
click "$GRID_X_CELL" $((GRID_ROW0_Y + 5 * 24))
xdotool type --delay 20 "50"
xdotool key Tab
xdotool type --delay 20 "50"
click "${ADICIONAR[@]}"
click "${CORRIGIR[@]}"
shot cities
# The first city's marker box: red outline at map (38, 164).
[[ $(pixel $((MAP_X + 38)) $((MAP_Y + 164))) == FF0000 ]] || fail "no marker for city 1"
# The typed city at world (50, 50) is drawn at map (200, 104).
[[ $(pixel $((MAP_X + 198)) $((MAP_Y + 102))) == FF0000 ]] || fail "no marker for the typed city"

# The run: at least three ticks, a pause and a continue.
click "${CITY_AVANCAR[@]}"
sleep 3.6
click "${PAUSAR[@]}"
shot run
sleep 1.3
click "${PAUSAR[@]}"
sleep 1.2

# "Limpar": the report and the map saved through the real dialogs to a folder of our own.
mkdir -p "$work/out"
click "${LIMPAR[@]}"
answer Return "report"
save_as "Salvar como" "$work/out/Relatorio.txt"
answer Return "route map"
save_as "Salvar imagem" "$work/out/Rota.bmp"
sleep 0.5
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
shot second-problem
for city in "40 100" "120 40" "300 180" "380 60"; do
  read -r x y <<<"$city"
  click $((MAP_X + x)) $((MAP_Y + y))
done
click "${CITY_AVANCAR[@]}"
sleep 1.5
click "${RUN_SAIR[@]}"
answer Return "leave"
answer Escape "report"
answer Escape "route map"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "the program ended with an error"
pid=
echo "e2e: full session passed; screenshots in $out"
