#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of src/ in layers: lists which folder includes which, and fails on an include
# that goes against the order below or on folders that include each other (a cycle).
#   tools/check-layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

# Each folder and the folders it may include, bottom up (the README's layout shows the same).
# main stands for the programs' own files at the top of src/ (main.cpp, main_import.cpp); a
# folder's subfolders belong to it (platform/terminal/).
allowed() {
  case $1 in
    text) echo "" ;;
    console) echo "text" ;;
    label) echo "console text" ;;
    program) echo "label console text" ;;
    owner | entry | storage | print) echo "program label console text" ;;
    shell) echo "owner entry storage print program label console text" ;;
    escp) echo "text" ;;
    platform) echo "console escp text" ;;
    cli) echo "owner entry storage print program label console escp text" ;;
    main) echo "cli shell owner entry storage print program label console escp platform text" ;;
    *) return 1 ;;
  esac
}

edges=$(
  cd "$src"
  grep -rE --include='*.cpp' --include='*.h' '^#include "[a-z]+/' . |
    sed -E 's#^\./##; s#^([^/:]+)(/[^:]*)?:\#include "([a-z]+)/.*#\1 \3#; s#^main(_[a-z]+)?\.cpp #main #' |
    awk '$1 != $2' | sort | uniq -c | awk '{print $2, $3, $1}'
)

echo "Folder-to-folder includes of src/ (folder, included folder, includes):"
echo "$edges" | awk 'NF { printf "  %-9s -> %-9s %4d\n", $1, $2, $3 }'

status=0
while read -r from to _; do
  [ -n "$from" ] || continue
  if ! rules=$(allowed "$from"); then
    echo "check-layers: src/$from/ has no place in the layers" >&2
    status=1
  elif [[ " $rules " != *" $to "* ]]; then
    echo "check-layers: src/$from/ includes src/$to/, against the layer order" >&2
    status=1
  fi
done <<<"$edges"

# Folders that reach themselves through their includes.
cycles=$(echo "$edges" | awk '
  NF { next_[$1] = next_[$1] " " $2; folders[$1]; folders[$2] }
  function reaches(at, goal, seen,   n, list, i) {
    n = split(next_[at], list, " ")
    for (i = 1; i <= n; i++) {
      if (list[i] == goal) return 1
      if (!(list[i] in seen)) { seen[list[i]]; if (reaches(list[i], goal, seen)) return 1 }
    }
    return 0
  }
  END { for (f in folders) { delete seen; if (reaches(f, f, seen)) print f } }' | sort)
if [ -n "$cycles" ]; then
  echo "check-layers: folders in an include cycle: $(echo $cycles)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-layers: every include goes down the layers, no cycle"
exit $status
