#!/usr/bin/env bash
# desktop-file-validate exits 0 on warnings, so its report is read as well: an error or a warning
# fails, a hint (two main categories, Education and Science, as chosen) does not.
#   desktop_entry_test.sh FILE
set -uo pipefail
file=$1

report=$(desktop-file-validate "$file" 2>&1)
status=$?
[[ -n "$report" ]] && echo "$report"
if [[ $status -ne 0 ]] || grep -qE '(error|warning):' <<<"$report"; then
  echo "desktop entry: FAILED"
  exit 1
fi

# The keys the validator does not judge: what a menu shows and starts.
for line in 'Name=Vorel' 'Exec=vorel' 'Icon=org.vorel.Vorel' 'Terminal=false' \
  'Categories=Education;Science;'; do
  grep -qxF "$line" "$file" || { echo "desktop entry: no line '$line'"; exit 1; }
done
for key in GenericName Comment Keywords; do
  grep -qE "^$key=.+" "$file" || { echo "desktop entry: no $key"; exit 1; }
done
echo "desktop entry: valid"
