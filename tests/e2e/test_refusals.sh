#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program refuses to start, with a one-line message on standard error and status 2 and
# without touching the terminal, when it has no terminal, an unknown terminal type, one that
# cannot move the cursor, no terminal type at all, a printer setting it does not know, or a
# terminal whose bytes that give it back are more than a signal handler has room to keep. A
# setting that holds control characters is named escaped, never acting on the terminal.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

status=0
"$E2E_BIN" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
e2e_expect "$status" 2 "status without a terminal"
e2e_expect "$(cat "$E2E_WORK/err")" "vorlix: standard input and output must be a terminal" \
  "message without a terminal"
e2e_expect "$(wc -c <"$E2E_WORK/out")" 0 "bytes written without a terminal"

# A terminal type whose reset (sgr0) alone is 600 bytes.
mkdir "$E2E_WORK/terminfo"
printf 'vorlix-long|a terminal whose reset is long,\n\tsgr0=%s, use=xterm-256color,\n' \
  "$(repeat '\E[0m' 150)" >"$E2E_WORK/long.src"
tic -x -o "$E2E_WORK/terminfo" "$E2E_WORK/long.src" || e2e_fail "tic cannot compile a terminal type"

e2e_start_shell
e2e_wait_for '$'
e2e_type 'stty -g >modes; '
e2e_type "$(printf %q "$E2E_BIN") >out; echo \"first=\$? bytes=\$(wc -c <out)\"; "
e2e_type "TERM=vorlix-unknown $(printf %q "$E2E_BIN"); echo \"second=\$?\"; "
e2e_type "VORLIX_PRINTER=lp0 $(printf %q "$E2E_BIN"); echo \"third=\$?\"; "
e2e_type "TERM=dumb $(printf %q "$E2E_BIN"); echo \"fourth=\$?\"; "
e2e_type "env -u TERM $(printf %q "$E2E_BIN"); echo \"fifth=\$?\"; "
e2e_type "TERMINFO=$(printf %q "$E2E_WORK/terminfo") TERM=vorlix-long $(printf %q "$E2E_BIN"); "
e2e_type "echo \"sixth=\$?\"; "
e2e_type "TERM=\"\$(printf 'xterm\\033[31m')\" $(printf %q "$E2E_BIN") 2>term.err; echo \"seventh=\$?\"; "
e2e_type "VORLIX_PRINTER=\"\$(printf 'x\\033[31m')\" $(printf %q "$E2E_BIN") 2>printer.err; "
e2e_type "echo \"eighth=\$?\"; "
e2e_type 'echo "modes=$(stty -g | cmp -s - modes && echo same || echo changed)"'
e2e_keys Enter
e2e_wait_for "modes="
e2e_wait_for "first=2 bytes=0"
e2e_wait_for "second=2"
e2e_wait_for 'vorlix: cannot use the terminal type "vorlix-unknown"'
e2e_wait_for "third=2"
e2e_wait_for 'not "lp0"'
e2e_wait_for "fourth=2"
e2e_wait_for 'vorlix: the terminal type "dumb" cannot move the cursor'
e2e_wait_for "fifth=2"
e2e_wait_for 'vorlix: TERM is not set'
e2e_wait_for "sixth=2"
e2e_wait_for 'that give the terminal back: at most 512'
e2e_wait_for "seventh=2"
e2e_wait_for "eighth=2"
for setting in term printer; do
  said=$(cat "$E2E_DIR/$setting.err")
  [[ $said == *$'\e'* ]] && e2e_fail "the $setting refusal holds a raw ESC: $(cat -v "$E2E_DIR/$setting.err")"
  [[ $said == *'\x1B[31m'* ]] || e2e_fail "the $setting refusal does not name the setting escaped: $said"
done
e2e_wait_for "modes=same"
