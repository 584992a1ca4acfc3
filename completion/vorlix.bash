# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion of vorlix: its commands and their options, the label names of the current
# directory for print, playlists and folders for import, the printer settings for --to.
# Installed as /usr/share/bash-completion/completions/vorlix, which bash-completion loads.

# The options of each command; a command's help lists the same.
_vorlix_options_print='--centred --centered --setup --to --help -h'
_vorlix_options_render='--output -o --factory --model --help -h'
_vorlix_options_import='--name --tape --side1 --side2 --title --encoding --lang --playlist --cut
  --force --help -h'
# The options that take a value, as the next word or after "=".
_vorlix_valued='--to --output -o --model --name --tape --side1 --side2 --title --encoding --lang
  --playlist'

# The labels NAME.LBL of the current directory, by NAME (any case of the extension).
_vorlix_labels() {
    local file name
    for file in *.[Ll][Bb][Ll]; do
        [[ -f $file ]] || continue
        name=${file%.*}
        [[ $name == "$1"* ]] && COMPREPLY+=("$name")
    done
    # Quoted as file names are: a label name may hold ! $ & ' ( ) and the like.
    compopt -o filenames 2>/dev/null
}

# The printer settings of VORLIX_PRINTER: the virtual printer, a file, a command, CUPS and the
# printer devices there are.
_vorlix_printers() {
    local cur=$1 prefix path
    case $cur in
        pdf:* | pdf,factory:* | file:*)
            prefix=${cur%%:*}:
            while IFS= read -r path; do
                [[ -d $path ]] && path+=/
                COMPREPLY+=("$prefix$path")
            done < <(compgen -f -- "${cur#*:}")
            compopt -o nospace 2>/dev/null
            ;;
        cups:*)
            if type -P lpstat >/dev/null; then
                while IFS= read -r path; do
                    [[ cups:$path == "$cur"* ]] && COMPREPLY+=("cups:$path")
                done < <(lpstat -e 2>/dev/null)
            fi
            ;;
        *)
            local setting
            for setting in pdf 'pdf:' 'pdf|' pdf,factory 'pdf,factory:' 'pdf,factory|' 'file:' \
                '|' cups 'cups:' /dev/usb/lp* /dev/lp*; do
                [[ $setting == /dev/* && ! -c $setting ]] && continue
                [[ $setting == "$cur"* ]] && COMPREPLY+=("$setting")
            done
            # A setting that goes on (pdf: PATH, |COMMAND) takes no space after it.
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *[:\|] ]] && compopt -o nospace 2>/dev/null
            ;;
    esac
}

_vorlix() {
    local cur prev words cword split
    _init_completion -s -n := || return

    local command='' i ended=''
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            print | render | import)
                command=${words[i]}
                break
                ;;
        esac
    done
    if [[ -z $command ]]; then
        if ((cword == 1)); then
            COMPREPLY=($(compgen -W 'print render import --help -h --version -V' -- "$cur"))
        elif ((cword == 2)) && [[ ${words[1]} == --help || ${words[1]} == -h ]]; then
            COMPREPLY=($(compgen -W 'print render import' -- "$cur"))
        fi
        return
    fi

    # The value of the option before it.
    if [[ " ${_vorlix_valued//$'\n'/ } " == *" $prev "* ]] && ((cword > i + 1)) || $split; then
        case $prev in
            --to) _vorlix_printers "$cur" ;;
            --output | -o) _filedir pdf ;;
            --tape) COMPREPLY=($(compgen -W 'C46 C60 C90' -- "$cur")) ;;
            --model) COMPREPLY=($(compgen -W '9-pin 24-pin' -- "$cur")) ;;
        esac
        __ltrim_colon_completions "$cur"
        return
    fi

    for ((i++; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && ended=1
    done
    if [[ -z $ended && $cur == -* ]]; then
        local options=_vorlix_options_$command
        COMPREPLY=($(compgen -W "${!options}" -- "$cur"))
        return
    fi
    case $command in
        print) _vorlix_labels "$cur" ;;
        render) _filedir ;;
        import) _filedir '@(m3u|m3u8|pls|cue|xspf|wpl|asx|csv|txt)' ;;
    esac
}
complete -F _vorlix vorlix
