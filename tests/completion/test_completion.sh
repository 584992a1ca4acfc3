#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shell completions, each run by its shell on command lines in a directory of labels and
# playlists: bash's completion function, fish's completion engine, zsh's completion typed with
# Tab; and in all three every command and option the program's own help names, so that an
# option added to a command and not to its completions is caught.
#   tests/completion/test_completion.sh VORLIX [COMPLETION_DIR]
set -uo pipefail
vorlix=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
completion=${2:-$here/../../completion}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || {
  echo "no bash-completion (Debian package bash-completion)" >&2
  exit 1
}
# shellcheck source=/dev/null
source "$completion/vorlix.bash"

# What bash's completion offers at the end of LINE, sorted, one a line. The line is split into
# words as readline splits it: at blanks, and "=" and ":" words of their own.
complete_line() {
  local line=$1 word='' c i
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    case $c in
      ' ') [[ -n $word ]] && COMP_WORDS+=("$word") && word='' ;;
      = | :) [[ -n $word ]] && COMP_WORDS+=("$word") && word=''
        COMP_WORDS+=("$c") ;;
      *) word+=$c ;;
    esac
  done
  if [[ -n $word || $line == *' ' ]]; then COMP_WORDS+=("$word"); fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _vorlix vorlix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  [[ ${#COMPREPLY[@]} -eq 0 ]] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

mkdir -p "$work/cwd/Music" "$work/cwd/OLD.LBL"
cd "$work/cwd" || exit 1
touch SUMMER.LBL road.lbl 'TAPE#1.LBL' notes.txt mix.m3u8 album.CUE cover.png out.pdf

# A line, and what it offers, separated by blanks.
cases=(
  "vorlix |print render import --help -h --version -V"
  "vorlix --help |print render import"
  "vorlix print |SUMMER road TAPE#1"
  "vorlix print S|SUMMER"
  "vorlix print --centred -- |SUMMER road TAPE#1"
  "vorlix print -- --|"
  "vorlix print --c|--centred --centered"
  "vorlix print --to pdf,f|pdf,factory pdf,factory: pdf,factory|"
  "vorlix print --to=fi|file:"
  "vorlix print --to file:no|notes.txt"
  "vorlix print --to pdf:o|out.pdf"
  "vorlix import |Music OLD.LBL album.CUE mix.m3u8 notes.txt"
  "vorlix import --tape |C46 C60 C90"
  "vorlix import --name |"
  "vorlix import --name x -|$(printf '%s ' --name --tape --side1 --side2 --title --encoding \
    --lang --playlist --cut --force --help -h)"
  "vorlix render -o |Music OLD.LBL out.pdf"
  "vorlix render --output=o|out.pdf"
)
# Each CASE's line is given to OFFERS, which prints what the shell offers, sorted.
expect_cases() {
  local shell=$1 offers=$2 case line expected got
  shift 2
  for case in "$@"; do
    line=${case%%|*}
    expected=$(printf '%s\n' ${case#*|} | sort)
    got=$("$offers" "$line")
    [[ $got == "$expected" ]] ||
      fail "$shell: \"$line\" offers [$(echo $got)], not [$(echo $expected)]"
  done
}
expect_cases bash complete_line "${cases[@]}"
# The virtual printer's settings, a file's, a command's and CUPS's, whatever devices there are.
got=$(complete_line "vorlix print --to ")
for setting in pdf pdf: 'pdf|' pdf,factory file: '|' cups cups:; do
  grep -qxF -- "$setting" <<<"$got" || fail "--to does not offer $setting: [$(echo $got)]"
done

# What the help names. A command is a line of the program's help under "Commands:"; an option
# is a line of a command's help that starts with it ("  -o, --output OUT.pdf  ...").
mapfile -t commands < <("$vorlix" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[[ ${#commands[@]} -ge 3 ]] || fail "no commands read from vorlix --help"
options_of() {
  "$vorlix" --help "$@" | sed -nE 's/^  (-[A-Za-z0-9]), (--[A-Za-z0-9][-A-Za-z0-9]*).*/\1\n\2/p
    s/^      (--[A-Za-z0-9][-A-Za-z0-9]*).*/\1/p'
}
# fish's own completion engine on the same directory.
fish_cases=(
  "vorlix |print render import"
  "vorlix print |SUMMER road TAPE#1"
  "vorlix print --to pdf,f|pdf,factory pdf,factory: pdf,factory|"
  "vorlix print --to pdf:o|pdf:out.pdf"
  "vorlix import --tape |C46 C60 C90"
  "vorlix import m|Music/ mix.m3u8"
)
fish_offers() {
  fish --no-config -c "source '$completion/vorlix.fish'; complete -C'$1'" | cut -f 1 | sort
}
expect_cases fish fish_offers "${fish_cases[@]}"

# zsh's completion, typed with Tab into an interactive zsh on a pseudo-terminal
# (zsh_complete.zsh): what zsh lists below each line, its words one a line, without the prompt
# and the line typed.
zsh_lines=("vorlix print " "vorlix import --tape " "vorlix --help ")
for c in "${commands[@]}"; do zsh_lines+=("vorlix $c -"); done
zsh -f "$here/zsh_complete.zsh" "$completion" "$work/cwd" "${zsh_lines[@]}" |
  tr -d '\r\a' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' >"$work/zsh.out"
zsh_listed() {  # the Nth line's listing
  awk -v n="$1" '/^@@END@@$/ { i++; next } i == n' "$work/zsh.out" |
    grep -v -e '> ' -e '^#' -e 'vorlix ' | sed 's/ -- .*//' | tr -s ' ' '\n' | grep -v '^$' |
    sort -u
}
[[ $(zsh_listed 0) == "$(printf '%s\n' SUMMER road 'TAPE\#1' | sort)" ]] ||
  fail "zsh: \"vorlix print \" lists [$(echo $(zsh_listed 0))]"
[[ $(zsh_listed 1) == "$(printf '%s\n' C46 C60 C90)" ]] ||
  fail "zsh: --tape lists [$(echo $(zsh_listed 1))]"

# Every command and option of the help, offered by all three.
offered=$(complete_line "vorlix ")
mapfile -t options < <(options_of)
[[ ${#options[@]} -ge 4 ]] || fail "no options read from vorlix --help"
for o in "${options[@]}"; do
  grep -qxF -- "$o" <<<"$offered" || fail "bash does not offer $o"
done
fish_commands=$(fish_offers "vorlix ")
for k in "${!commands[@]}"; do
  c=${commands[k]}
  grep -qxF -- "$c" <<<"$offered" || fail "bash does not offer the command $c"
  zsh_listed 2 | grep -qxF -- "$c" || fail "zsh does not offer the command $c"
  grep -qxF -- "$c" <<<"$fish_commands" || fail "fish does not offer the command $c"
  mapfile -t options < <(options_of "$c")
  [[ ${#options[@]} -ge 2 ]] || fail "no options read from vorlix --help $c"
  bash_options=$(complete_line "vorlix $c -")
  zsh_options=$(zsh_listed $((3 + k)))
  fish_options=$(fish_offers "vorlix $c -")
  for o in "${options[@]}"; do
    grep -qxF -- "$o" <<<"$bash_options" || fail "bash does not offer $c $o"
    grep -qxF -- "$o" <<<"$zsh_options" || fail "zsh does not offer $c $o"
    grep -qxF -- "$o" <<<"$fish_options" || fail "fish does not offer $c $o"
  done
done

[[ $failures -eq 0 ]] || exit 1
echo "completion: every command and option offered"
