#!/usr/bin/env bash
# SIGTERM and SIGHUP end the program by that signal, the terminal restored first: the shell's
# line modes as before, the program's screen still there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

for signal in TERM:143 HUP:129; do
  e2e_start_shell
  e2e_wait_for '$'
  e2e_type "stty -g >modes; $(printf %q "$E2E_BIN"); echo \"status=\$?\"; "
  e2e_type 'echo "modes=$(stty -g | cmp -s - modes && echo same || echo changed)"'
  e2e_keys Enter
  e2e_wait_for "(press any key to continue)"
  e2e_keys Space
  e2e_wait_for "O p t i o n s"
  e2e_signal "${signal%:*}"
  e2e_wait_for "modes="
  e2e_wait_for "status=${signal#*:}"
  e2e_wait_for "modes=same"
  e2e_wait_for "Enter New Label"
done
