#!/usr/bin/env bash
# Ctrl+C ends the run at once with status 130, and the shell gets its terminal back exactly as
# it was: same line modes, the program's screen still there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
printf '"Tape Club"\r\n' >"$E2E_DIR/vorlix.usr"

e2e_start_shell
e2e_wait_for '$'
# The shell's modes before and after; the texts waited for below do not stand in the command.
e2e_type "stty -g >modes; $(printf %q "$E2E_BIN"); echo \"status=\$?\"; "
e2e_type 'echo "modes=$(stty -g | cmp -s - modes && echo same || echo changed)"'
e2e_keys Enter
e2e_wait_for "(press any key to continue)"
e2e_keys C-c
e2e_wait_for "modes="
e2e_wait_for "status=130"
e2e_wait_for "modes=same"
# The title screen is left on the terminal (no alternate screen), the shell's output under it.
e2e_wait_for "------------------ Ver 5.5 --------------------"
