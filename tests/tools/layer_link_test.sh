#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A call from one layer up to another, planted in a scratch build, must fail the layer's link.
#   tests/tools/layer_link_test.sh TOP [CMAKE_OPTIONS...]
set -euo pipefail
top=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$top" -B "$work" -DVORLIX_E2E=OFF -DVORLIX_PLANT_UPWARD_CALL=ON "$@" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
if cmake --build "$work" --target vorlix_text_linked_alone >"$work/build.log" 2>&1; then
  echo "FAIL: the text layer links with a call to the console planted in it"
  exit 1
fi
if ! grep -q "undefined reference to .*alertTones" "$work/build.log"; then
  echo "FAIL: the build failed, but not on the planted call:"
  cat "$work/build.log"
  exit 1
fi
echo "the planted upward call fails the text layer's link"
