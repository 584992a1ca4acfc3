#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM or SIGHUP while a file is being saved: the program ends by that signal and takes its
# temporary file with it. strace sends the signal itself as the save flushes the temporary
# file to the disk, so it comes while that file is there, however busy the machine is.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
command -v strace >/dev/null || e2e_fail "strace is not installed"

for signal in TERM:143 HUP:129; do
  rm -f "$E2E_DIR"/.vorlix* "$E2E_DIR/vorlix.usr"
  e2e_start strace -qq -o /dev/null -e trace=fsync -e "inject=fsync:signal=${signal%:*}:when=1"
  e2e_wait_for "(press any key to continue)"
  e2e_keys Space
  e2e_wait_row 22 "$(pad 7)Your Name:"
  e2e_type "Smith"
  e2e_keys Enter
  e2e_expect "$(e2e_wait_exit)" "${signal#*:}" "exit status after SIG${signal%:*}"
  # Neither the temporary file nor the owner file it was to become.
  e2e_expect "$(ls -A "$E2E_DIR")" "" "files left after SIG${signal%:*} during the save"
done
