# SPDX-License-Identifier: GPL-3.0-or-later
# Types each LINE and two Tabs into an interactive zsh on a pseudo-terminal, with the completion
# in COMPLETION_DIR loaded, in DIR; prints what the terminal shows, a line "@@END@@" after each.
# Each line is typed once the shell shows its prompt again, so none is typed ahead.
#   zsh -f zsh_complete.zsh COMPLETION_DIR DIR LINE...
zmodload zsh/zpty
local completion=$1 dir=$2 line chunk
shift 2
zpty z 'TERM=dumb zsh -f -i'
# The markers are echoed in two parts, so that only their output reads as them.
zpty -w z "PS1='> '; fpath=(${(q)completion} \$fpath); autoload -Uz compinit; compinit -u -D;" \
  "zstyle ':completion:*' list-prompt ''; cd ${(q)dir}; echo @@'READY'@@"
zpty -r z chunk '*@@READY@@*> *'
for line in "$@"; do
  # Ctrl+U takes back the line before the marker.
  zpty -w z "$line"$'\t\t\x15'"echo @@'END'@@"
  zpty -r z chunk '*@@END@@*> *'
  print -rn -- "$chunk"
done
zpty -w z exit
while zpty -r z chunk; do :; done
