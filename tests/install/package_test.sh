#!/usr/bin/env bash
# Builds the Debian package from the already built program, unpacks it and reads it back: exactly
# the program and its desktop files, an entry that starts an installed binary with an installed
# icon, metainfo whose launchable is there, and the dependencies that shlibdeps cannot see.
#   package_test.sh CPACK CPACK_CONFIG SCRATCH_DIR APP_ID VERSION
set -euo pipefail
cpack=$1
config=$2
scratch=$3
id=$4
version=$5

fail() { echo "package: $*"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

expected=$(printf '%s\n' \
  usr/bin/vorel \
  usr/bin/vorel-cli \
  "usr/share/applications/$id.desktop" \
  "usr/share/icons/hicolor/128x128/apps/$id.png" \
  "usr/share/icons/hicolor/48x48/apps/$id.png" \
  "usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "usr/share/metainfo/$id.metainfo.xml" | sort)
root=$scratch/root
dpkg-deb -x "$deb" "$root"
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [[ "$actual" != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$actual") || true
  fail "the files are not the programs and their desktop files (expected < > packaged)"
fi
[[ -x "$root/usr/bin/vorel" ]] || fail "usr/bin/vorel is not executable"
[[ -x "$root/usr/bin/vorel-cli" ]] || fail "usr/bin/vorel-cli is not executable"

desktop=$root/usr/share/applications/$id.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x "$root/usr/bin/$exec_name" ]] || fail "Exec=$exec_name is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for file in 48x48/apps/$icon.png 128x128/apps/$icon.png scalable/apps/$icon.svg; do
  [[ -f "$root/usr/share/icons/hicolor/$file" ]] || fail "Icon=$icon has no $file"
done
# The tree as a software centre sees it: the metainfo valid and its desktop entry present.
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree failed"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == vorel ]] || fail "Package is '$(field Package)'"
[[ "$(field Version)" == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ "$(field Section)" == science ]] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" == "Equipe Vorel" ]] || fail "Maintainer is '$(field Maintainer)'"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] ||
  fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
has_depend() { tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep -qE "^$1( |$)"; }
has_depend libqt6widgets6 || fail "Depends lacks libqt6widgets6 (shlibdeps)"
has_depend qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins"
has_depend qt6-translations-l10n || fail "Depends lacks qt6-translations-l10n, which gives Qt's dialogs their Portuguese"
has_depend 'fonts-comic-neue \| fonts-dejavu-core' || fail "Depends lacks the fonts"
echo "package: $(basename "$deb") holds the program and its desktop files"
