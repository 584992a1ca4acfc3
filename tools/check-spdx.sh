#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked source file (C and C++, CMake, make, shell, Python, the man page, the
# shell completions) lacks the licence line "SPDX-License-Identifier: GPL-3.0-or-later" in its
# first three lines, and lists those files.
#   tools/check-spdx.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
identifier='SPDX-License-Identifier: GPL-3.0-or-later'
# The files git tracks; a tree that is not a checkout (an unpacked release) has them all.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -path './build*' -prune -o -path ./.git -prune -o -type f -print |
    sed 's|^\./||')
fi
is_source() {
  case $1 in
    *.cpp | *.h | *.c | *.cmake | *.sh | *.bash | *.zsh | *.fish | *.py | *.1 | CMakeLists.txt | \
      */CMakeLists.txt | Makefile | */Makefile | completion/*) return 0 ;;
  esac
  # A script of any name: its first line is an interpreter's.
  [ -f "$1" ] && head -c 2 "$1" | grep -q '^#!'
}
checked=0
lacking=()
for f in "${files[@]}"; do
  [ -f "$f" ] && is_source "$f" || continue
  checked=$((checked + 1))
  head -n 3 "$f" | grep -qF "$identifier" || lacking+=("$f")
done
if [ ${#lacking[@]} -gt 0 ]; then
  echo "check-spdx: no \"$identifier\" line in the first three lines of:" >&2
  printf '  %s\n' "${lacking[@]}" >&2
  exit 1
fi
echo "check-spdx: $checked source files name their licence"
