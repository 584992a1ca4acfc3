#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shell completions: bash's completion function run on command lines in a directory of
# labels and playlists, and for bash, zsh and fish every command and option the program's own
# help names, so that an option added to a command and not to its completions is caught.
#   tests/completion/test_completion.sh VORLIX [COMPLETION_DIR]
set -uo pipefail
vorlix=$(readlink -f "$1")
completion=${2:-$(cd "$(dirname "$0")/../../completion" && pwd)}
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

# A line, and what it offers (separated by blanks; "|" between them when one holds a blank).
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
for case in "${cases[@]}"; do
  line=${case%%|*}
  expected=$(printf '%s\n' ${case#*|} | sort)
  got=$(complete_line "$line")
  [[ $got == "$expected" ]] || fail "\"$line\": offers [$(echo $got)], not [$(echo $expected)]"
done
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
offered=$(complete_line "vorlix ")
mapfile -t options < <(options_of)
[[ ${#options[@]} -ge 4 ]] || fail "no options read from vorlix --help"
for o in "${options[@]}"; do
  grep -qxF -- "$o" <<<"$offered" || fail "bash does not offer $o"
done
for c in "${commands[@]}"; do
  grep -qxF -- "$c" <<<"$offered" || fail "bash does not offer the command $c"
  grep -qF -- "'$c:" "$completion/_vorlix" && grep -qE -- "^_vorlix_$c\(\)" "$completion/_vorlix" ||
    fail "zsh does not complete the command $c"
  grep -qE -- "-a $c( |$)" "$completion/vorlix.fish" || fail "fish does not offer the command $c"
  mapfile -t options < <(options_of "$c")
  [[ ${#options[@]} -ge 2 ]] || fail "no options read from vorlix --help $c"
  offered_options=$(complete_line "vorlix $c -")
  zsh_options=$(sed -n "/^_vorlix_$c()/,/^}/p" "$completion/_vorlix")
  fish_options=$(grep -F "__fish_seen_subcommand_from $c" "$completion/vorlix.fish")
  for o in "${options[@]}"; do
    grep -qxF -- "$o" <<<"$offered_options" || fail "bash does not offer $c $o"
    grep -qF -- "$o" <<<"$zsh_options" || fail "zsh does not offer $c $o"
    if [[ $o == --* ]]; then flag="-l ${o#--}"; else flag="-s ${o#-}"; fi
    grep -qE -- "$flag( |$)" <<<"$fish_options" || fail "fish does not offer $c $o"
  done
done

# fish's own completion engine on the same directory, and zsh reading its file.
fish_cases=(
  "vorlix |print render import"
  "vorlix print |SUMMER road TAPE#1"
  "vorlix print --to pdf,f|pdf,factory pdf,factory: pdf,factory|"
  "vorlix print --to pdf:o|pdf:out.pdf"
  "vorlix import --tape |C46 C60 C90"
  "vorlix import m|Music/ mix.m3u8"
)
for case in "${fish_cases[@]}"; do
  line=${case%%|*}
  expected=$(printf '%s\n' ${case#*|} | sort)
  got=$(fish --no-config -c "source '$completion/vorlix.fish'; complete -C'$line'" | cut -f 1 |
    sort)
  [[ $got == "$expected" ]] || fail "fish: \"$line\" offers [$(echo $got)], not [$(echo $expected)]"
done
zsh -n "$completion/_vorlix" || fail "zsh cannot read _vorlix"

[[ $failures -eq 0 ]] || exit 1
echo "completion: every command and option offered"
