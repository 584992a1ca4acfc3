#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of src/ in layers: lists which folder includes which, and fails on an include
# that goes against the order below, on folders that include each other (a cycle), on an
# include that reaches out of src/, and on a folder that has no place in the order.
#   tools/check-layers.sh [SRC_DIR]
# Every form the compiler takes counts: "dir/x.h", <dir/x.h>, "../dir/x.h", "x.h" beside the
# file, and blanks anywhere around the # and the word include.
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../src}" && pwd -P)

# Each folder and the folders it may include, bottom up (doc/DESIGN.md's table of layers
# shows the same).
# main stands for the programs' own files at the top of src/ (main.cpp, main_import.cpp); a
# folder's subfolders belong to it (platform/terminal/).
allowed() {
  case $1 in
    text) echo "" ;;
    console) echo "text" ;;
    label) echo "console text" ;;
    card) echo "label console text" ;;
    program) echo "card label console text" ;;
    owner | entry | storage | print) echo "program card label console text" ;;
    shell) echo "owner entry storage print program card label console text" ;;
    escp) echo "text" ;;
    cli) echo "card label console escp text" ;;
    platform) echo "cli card label console escp text" ;;
    main) echo "cli shell owner entry storage print program card label console escp platform text" ;;
    *) return 1 ;;
  esac
}

status=0
fail() {
  echo "check-layers: $*" >&2
  status=1
}

# The folder a path under src/ belongs to.
folder_of() {
  case $1 in
    */*) echo "${1%%/*}" ;;
    *) echo main ;;
  esac
}

for dir in "$src"/*/; do
  name=$(basename "$dir")
  allowed "$name" >/dev/null || fail "src/$name/ has no place in the layers"
done

# One line per include: the including file (relative to src/), the quote and the path.
includes=$(
  cd "$src"
  grep -rHE --include='*.cpp' --include='*.h' --include='*.c' '^[[:space:]]*#[[:space:]]*include' . |
    sed -nE 's#^\./##; s#^([^:]+):[[:space:]]*\#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">].*#\1 \2 \3#p'
)

# Resolves each include as the compiler does (beside the file first for "…", then src/) and
# keeps the ones that land in src/: the including folder and the included one.
resolved=$(
  while read -r file quote path; do
    [ -n "$file" ] || continue
    here=.
    [[ $file != */* ]] || here=${file%/*}
    target=""
    if [ "$quote" = '"' ] && [ -e "$src/$here/$path" ]; then
      target=$here/$path
    elif [ -d "$src/${path%%/*}" ] && [[ $path == */* ]]; then
      target=$path
    elif [[ $path == ../* ]]; then
      target=$here/$path
    fi
    [ -n "$target" ] || continue
    [[ /$target/ != */../* ]] || target=$(realpath -m --relative-to="$src" "$src/$target")
    target=${target#./}
    if [[ $target == ../* ]]; then
      echo "outside $file $path"
    else
      echo "$(folder_of "$file") $(folder_of "$target")"
    fi
  done <<<"$includes"
)

while read -r kind file path; do
  [ "$kind" != outside ] || fail "src/$file includes $path, outside src/"
done <<<"$resolved"
edges=$(echo "$resolved" | awk 'NF == 2 && $1 != $2' | sort | uniq -c | awk '{print $2, $3, $1}')

echo "Folder-to-folder includes of src/ (folder, included folder, includes):"
echo "$edges" | awk 'NF { printf "  %-9s -> %-9s %4d\n", $1, $2, $3 }'

while read -r from to _; do
  [ -n "$from" ] || continue
  if rules=$(allowed "$from") && [[ " $rules " != *" $to "* ]]; then
    fail "src/$from/ includes src/$to/, against the layer order"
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
[ -z "$cycles" ] || fail "folders in an include cycle: $(echo $cycles)"
[ $status -eq 0 ] && echo "check-layers: every include goes down the layers, no cycle"
exit $status
