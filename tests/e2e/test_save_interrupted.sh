#!/usr/bin/env bash
# SIGTERM or SIGHUP while a file is being saved: the program ends by that signal and takes its
# temporary file with it. strace holds the save at its flush to the disk, so the signal comes
# while the temporary file is there, every time.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
command -v strace >/dev/null || e2e_fail "strace is not installed"

for signal in TERM:143 HUP:129; do
  rm -f "$E2E_DIR"/.vorlix* "$E2E_DIR/vorlix.usr"
  e2e_start strace -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2s:when=1
  e2e_wait_for "(press any key to continue)"
  e2e_keys Space
  e2e_wait_row 22 "$(pad 7)Your Name:"
  e2e_type "Smith"
  e2e_keys Enter
  # The first run's owner file, on its way.
  e2e_wait_file ".vorlix.usr.vorlix-tmp-*"
  e2e_signal "${signal%:*}"
  e2e_expect "$(e2e_wait_exit)" "${signal#*:}" "exit status after SIG${signal%:*}"
  e2e_expect "$(ls -A "$E2E_DIR")" "" "files left after SIG${signal%:*} during the save"
done
