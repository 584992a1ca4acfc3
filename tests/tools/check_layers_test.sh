#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on a copy of src/ with one fault planted at a time: each include form the
# compiler takes, an include out of src/ and a folder with no place must fail it, and the
# copy as it stands must pass.
#   tests/tools/check_layers_test.sh TOP
set -euo pipefail
top=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { bash "$top/tools/check-layers.sh" "$work/src" >"$work/out" 2>&1; }

cp -r "$top/src" "$work/src"
check || { echo "the unchanged tree fails:"; cat "$work/out"; exit 1; }

# file|line planted at its top|what the check must say
plants=(
  'console/Console.cpp|#include "shell/Shell.h"|src/console/ includes src/shell/'
  'console/Console.cpp|# include "shell/Shell.h"|src/console/ includes src/shell/'
  'console/Console.cpp|  #  include   "shell/Shell.h"|src/console/ includes src/shell/'
  'console/Console.cpp|#include <shell/Shell.h>|src/console/ includes src/shell/'
  'console/Console.cpp|#include "../shell/Shell.h"|src/console/ includes src/shell/'
  'platform/terminal/Terminal.cpp|#include "../../print/Print.h"|src/platform/ includes src/print/'
  'text/Utf8.cpp|#include "../console/Console.h"|src/text/ includes src/console/'
  'label/LabelFile.cpp|#include "../../tests/support/Rig.h"|includes ../../tests/support/Rig.h, outside src/'
  'gadget/Gadget.cpp|#include "text/Utf8.h"|src/gadget/ has no place in the layers'
)
failures=0
for plant in "${plants[@]}"; do
  IFS='|' read -r file line expected <<<"$plant"
  rm -rf "$work/src" && cp -r "$top/src" "$work/src"
  mkdir -p "$(dirname "$work/src/$file")"
  { echo "$line"; cat "$work/src/$file" 2>/dev/null || true; } >"$work/planted"
  mv "$work/planted" "$work/src/$file"
  if check; then
    echo "FAIL: passes with '$line' in src/$file"
    failures=$((failures + 1))
  elif ! grep -qF -- "$expected" "$work/out"; then
    echo "FAIL: '$line' in src/$file: expected '$expected', got:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
echo "$(( ${#plants[@]} - failures )) of ${#plants[@]} planted faults caught"
[ $failures -eq 0 ]
