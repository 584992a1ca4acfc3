# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion of vorlix: its commands and their options, the label names of the current
# directory for print, playlists and folders for import, the printer settings for --to.
# Installed as /usr/share/fish/vendor_completions.d/vorlix.fish.

# The labels NAME.LBL of the current directory, by NAME (any case of the extension).
function __vorlix_labels
    for file in *
        test -f $file; and string replace -fir -- '\.lbl$' '' $file
    end
end

# The printer settings of VORLIX_PRINTER: the virtual printer, a file, a command, CUPS and the
# printer devices there are.
function __vorlix_printers
    set -l token (string replace -r -- '^--to=' '' (commandline -ct))
    if string match -qr -- '^(pdf|pdf,factory|file):' $token
        set -l prefix (string replace -r -- ':.*' ':' $token)
        for path in (__fish_complete_path (string replace -r -- '^[^:]*:' '' $token))
            echo $prefix$path
        end
        return
    end
    printf '%s\t%s\n' pdf 'the virtual printer, into a new PDF' \
        'pdf:' 'the virtual printer, into the PDF PATH' \
        'pdf|' 'the virtual printer, each PDF piped to COMMAND' \
        pdf,factory 'the virtual printer at factory settings' \
        'pdf,factory:' 'at factory settings, into the PDF PATH' \
        'pdf,factory|' 'at factory settings, each PDF piped to COMMAND' \
        'file:' 'the printer bytes appended to PATH' \
        '|' 'each print job piped to COMMAND' \
        cups 'the default CUPS queue' \
        'cups:' 'the CUPS queue QUEUE'
    if command -q lpstat
        for queue in (lpstat -e 2>/dev/null)
            printf 'cups:%s\t%s\n' $queue 'CUPS queue'
        end
    end
    for device in /dev/usb/lp* /dev/lp*
        test -c $device; and printf '%s\t%s\n' $device 'printer device'
    end
end

set -l commands print render import
complete -c vorlix -f
complete -c vorlix -n "not __fish_seen_subcommand_from $commands" -a print -d 'print the saved label NAME.LBL as one card'
complete -c vorlix -n "not __fish_seen_subcommand_from $commands" -a render -d 'turn a file of printer bytes into a PDF'
complete -c vorlix -n "not __fish_seen_subcommand_from $commands" -a import -d 'make a label file from a playlist or a folder'
complete -c vorlix -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'display the help and exit'
complete -c vorlix -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'output version information and exit'

complete -c vorlix -n "__fish_seen_subcommand_from print" -a '(__vorlix_labels)' -d label
complete -c vorlix -n "__fish_seen_subcommand_from print" -l centred -d 'centre the artists and song titles'
complete -c vorlix -n "__fish_seen_subcommand_from print" -l centered -d 'center the artists and song titles'
complete -c vorlix -n "__fish_seen_subcommand_from print" -l setup -d 'send the setup string first and the reset after'
complete -c vorlix -n "__fish_seen_subcommand_from print" -l to -x -a '(__vorlix_printers)' -d 'the printer'
complete -c vorlix -n "__fish_seen_subcommand_from print" -s h -l help -d 'display the help and exit'

complete -c vorlix -n "__fish_seen_subcommand_from render" -F -d 'printer bytes'
complete -c vorlix -n "__fish_seen_subcommand_from render" -s o -l output -r -F -d 'the PDF to write'
complete -c vorlix -n "__fish_seen_subcommand_from render" -l factory -d 'start at factory settings'
complete -c vorlix -n "__fish_seen_subcommand_from render" -l model -x -a '9-pin 24-pin' -d 'the printer the bytes are read as'
complete -c vorlix -n "__fish_seen_subcommand_from render" -s h -l help -d 'display the help and exit'

complete -c vorlix -n "__fish_seen_subcommand_from import" -a '(__fish_complete_suffix .m3u .m3u8 .pls .cue .xspf .wpl .asx .csv .txt)' -d playlist
complete -c vorlix -n "__fish_seen_subcommand_from import" -l name -x -d 'the label name'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l tape -x -a 'C46 C60 C90' -d 'the tape length'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l side1 -x -d 'the artist over side 1'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l side2 -x -d 'the artist over side 2'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l title -x -d 'a line of the tape title'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l encoding -x -d "the playlist's encoding"
complete -c vorlix -n "__fish_seen_subcommand_from import" -l lang -x -d 'the language of the text'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l playlist -x -d 'the playlist to import'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l cut -d 'leave out the tracks that do not fit'
complete -c vorlix -n "__fish_seen_subcommand_from import" -l force -d 'replace an existing label file'
complete -c vorlix -n "__fish_seen_subcommand_from import" -s h -l help -d 'display the help and exit'
