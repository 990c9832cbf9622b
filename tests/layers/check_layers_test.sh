#!/usr/bin/env bash
# The layer check against small trees: a clean one passes, and each planted crossing fails it.
#   check_layers_test.sh CHECK_SCRIPT
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {  # plant FILE LINE: a clean tree with one more line in FILE
  rm -rf "$work/tree"
  mkdir -p "$work/tree/toolkit/plain" "$work/tree/toolkit/qt" "$work/tree/src/core/problem" \
    "$work/tree/src/core/exact" "$work/tree/src/forms" "$work/tree/cli"
  printf '#include "toolkit/plain/canvas.h"\nint Plain();\n' >"$work/tree/toolkit/plain/a.h"
  printf '#include <QWidget>\n#include "toolkit/plain/a.h"\nQWidget* W();\n' >"$work/tree/toolkit/qt/b.h"
  printf '#include "toolkit/plain/a.h"\ndouble Q = 1;  // Q alone is a parameter\n' >"$work/tree/src/core/exact/c.cpp"
  printf '#include "src/core/problem/p.h"\n' >"$work/tree/src/core/exact/c.h"
  printf '#include "toolkit/plain/a.h"\n' >"$work/tree/src/core/problem/p.h"
  printf '#include "src/core/exact/c.h"\n#include "toolkit/qt/b.h"\n' >"$work/tree/src/forms/d.cpp"
  printf '#include "src/core/exact/c.h"\n#include "cli/e.h"\n' >"$work/tree/cli/e.cpp"
  [[ -n "$1" ]] && printf '%s\n' "$2" >>"$work/tree/$1"
  cmake -DSOURCE_DIR="$work/tree" -P "$check" >"$work/out" 2>&1
}

plant "" "" || { cat "$work/out"; echo "a clean tree fails"; exit 1; }
failures=0
while IFS='|' read -r file line; do
  if plant "$file" "$line"; then
    echo "not caught: '$line' in $file"
    failures=$((failures + 1))
  fi
done <<'CASES'
src/forms/d.cpp|QWidget* widget = nullptr;
src/forms/d.cpp|#include <QLabel>
src/core/exact/c.cpp|auto flags = Qt::AlignLeft;
src/core/exact/c.cpp|#include "src/forms/d.h"
src/core/exact/c.cpp|#include "toolkit/qt/b.h"
toolkit/plain/a.h|#include "src/core/exact/c.h"
toolkit/qt/b.h|#include "src/forms/d.h"
toolkit/qt/b.h|#include "src/core/exact/c.h"
toolkit/plain/a.h|QString Text();
cli/e.cpp|#include "toolkit/qt/b.h"
cli/e.cpp|#include "src/forms/d.h"
src/core/exact/c.cpp|#include "cli/e.h"
cli/e.cpp|QApplication* app;
src/core/problem/p.h|#include "src/core/exact/c.h"
src/core/problem/p.h|#include "src/core/nowhere/n.h"
src/core/loose.h|int Loose();
CASES
[[ $failures -eq 0 ]] || exit 1
echo "layer check: clean tree passes, every planted crossing fails"
