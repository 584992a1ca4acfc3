#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file is not as the project's .clang-format lays it out (Debian's
# clang-format); `make format` lays them out.
#   tools/check-format.sh [CLANG_FORMAT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${1:-clang-format}
cd "$root"
mapfile -t files < <(find src tests fuzz bench tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
unformatted=()
for f in "${files[@]}"; do
  "$clang_format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: not laid out as .clang-format says (make format mends it):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format lays them out"
