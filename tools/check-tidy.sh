#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source of a build's compile_commands.json under src/, tests/ and bench/ through
# clang-tidy with the checks of .clang-tidy, three files at a time; fails on any finding.
#   tools/check-tidy.sh CLANG_TIDY BUILD_DIR
# The build is GCC's: clang is told to let GCC's own warning options pass. PdfAssembly.cpp is
# left out, as in the fuzz build: clang 14 cannot compile qpdf's headers as C++20 with GCC 12's
# library.
set -euo pipefail
tidy=$1 build=$2
root=$(cd "$(dirname "$0")/.." && pwd -P)
files=$(grep -oE '"file": *"[^"]+"' "$build/compile_commands.json" | sed -E 's/.*"([^"]+)"$/\1/' |
  grep -E "^$root/(src|tests|bench)/.*\.cpp$" | grep -v '/PdfAssembly\.cpp$' | sort -u)
[ -n "$files" ] || { echo "check-tidy: no sources in $build/compile_commands.json" >&2; exit 1; }
status=0
out=$(echo "$files" | xargs -P 3 -n 4 "$tidy" -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-error 2>&1) || status=$?
# Without clang-tidy's counts of what it left out of headers outside the tree.
echo "$out" | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true
[ $status -eq 0 ] && echo "check-tidy: $(echo "$files" | wc -l) files meet .clang-tidy"
exit $status
