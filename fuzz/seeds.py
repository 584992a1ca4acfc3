#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the fuzz targets' committed starting inputs into fuzz/corpus/. Run again after a
change to an input layout; libFuzzer grows its own corpus from these in build-fuzz/corpus/."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OPS = ["Open", "Read", "Create", "Write", "Sync", "Rename", "List", "FreeSpace"]
KINDS = ["FileNotFound", "DiskFull", "DiskUnwritable", "DamagedFile", "BadFileName",
         "ReadPastEnd", "LineTooLong", "FileUnreadable", "NotAFile", "DiskError"]


def write(target, name, data):
    os.makedirs(os.path.join(HERE, "corpus", target), exist_ok=True)
    with open(os.path.join(HERE, "corpus", target, name), "wb") as f:
        f.write(data)


def label(lines=38, end=b"\r\n"):
    return b"".join(b"L%d" % i + end for i in range(1, lines + 1))


def program(keys, owner=b'"Tape Club"\r\n', lbl=None, disk=(), printer=(), job_ends=0):
    out = bytearray([(1 if owner is not None else 0) | (2 if lbl is not None else 0)])
    if owner is not None:
        out += bytes([len(owner)]) + owner
    if lbl is not None:
        out += len(lbl).to_bytes(2, "big") + lbl
    out.append(len(disk))
    for op, kind, skip in disk:
        out += bytes([OPS.index(op), KINDS.index(kind), skip])
    out.append(len(printer))
    for send, take in printer:
        out += bytes([send - 1, take])
    out.append(job_ends)
    return bytes(out) + keys


# A new label typed in full: artists, the same-artist question, 16 lines a side, the title.
NEW_LABEL = (b"1\rThe Reds\rThe Blues\ry\r" + b"".join(b"Song %d\r" % i for i in range(16)) +
             b"".join(b"Tune %d\r" % i for i in range(16)) + b"y\rSummer Mix\r\r")
PRINT = b"y\ry\r n\rn\r "  # print it centred, paper, not again, nothing more, the template

write("program", "first_run_new_label_saved_printed",
      program(b" Tape Club\r" + NEW_LABEL + b"y\rgood\r" + PRINT, owner=None))
write("program", "recall_and_print", program(b" 2\rgood\ry\r" + PRINT))
write("program", "save_fails_printer_recovers",
      program(b" " + NEW_LABEL + b"y\rmix\rky\rnew\r" + PRINT,
              disk=[("Rename", "DiskFull", 0)], printer=[(5, 3), (40, 0)], job_ends=1))
write("program", "printer_setup_then_quit",
      program(b" 4\r 5\r", printer=[(1, 0), (3, 1)], job_ends=2))
write("program", "damaged_label_recalled", program(b" 2\rfuzz\rk2\rnosuch\rk", lbl=label(12)))
write("program", "owner_name_not_saved",
      program(b" 3\rn\rNew Owner\rk3\ry\r", disk=[("Create", "DiskFull", 0)]))
write("program", "listing_fails", program(b" 2\rk", disk=[("List", "DamagedFile", 0)]))
write("program", "ctrl_c", program(b" 1\rThe\x03"))
write("program", "control_bytes_printed",
      program(b" 2\rfuzz\ry\r" + PRINT, owner=b'"\x1b@Tape\x0cClub"\r\n',
              lbl=label().replace(b"L1\r", b"\x1b@L\x1bC\x011\r").replace(b"L9", b"L\x00\x0e9\x0f")))

write("label_file", "crlf", label())
write("label_file", "lf_only", label(end=b"\n"))
write("label_file", "short", label(12))
write("label_file", "empty", b"")
write("label_file", "lone_cr", label(end=b"\r"))
write("label_file", "nul_and_more_lines", label(40).replace(b"L7", b"L\x007"))

write("owner_file", "quoted", b'"Tape Club"\r\n')
write("owner_file", "plain_with_comma", b"  Smith, John  \r\n")
write("owner_file", "unterminated", b'  "Tape Club   ')
write("owner_file", "empty", b"")
write("owner_file", "second_line", b'"A"\r\n"B"\r\n')

write("read_field", "plain", b"\x0a\x0c\x00  Beatles  \r")
write("read_field", "quoted_comma", b"\x17\x4f\x00\"Smith, John\"\r\"a\",b\rx,y\rok\r")
write("read_field", "editing", b"\x01\x01\x00abc\x08\x08d\x1bxyz\x00;\x00K\r")
write("read_field", "long_line", b"\x18\x01\x01" + b"w" * 300 + b"\r")
write("read_field", "ctrl_c", b"\x05\x05\x00ab\x03c\r")


def reads(*pieces):
    """The key decoder's reads: (gap in ms, bytes, cut point) each, after the printable byte."""
    out = bytearray(b"a")
    for gap, data, cut in pieces:
        out += bytes([gap, len(data), cut]) + data
    return bytes(out)


write("key_decoder", "typing", reads((0, b"Hello\r", 2), (10, b"\x7fx\n", 1)))
write("key_decoder", "cursor_keys", reads((0, b"\x1b[A\x1b[1;5D\x1bOP", 4), (5, b"\x1b[15~\x1b[Z", 3)))
write("key_decoder", "esc_alone_then_alt", reads((0, b"\x1b", 0), (60, b"\x1bx", 1), (1, b"\x1b[", 1)))
write("key_decoder", "utf8_split", reads((0, "é♥".encode()[:3], 1), (0, "é♥".encode()[3:], 0)))
write("key_decoder", "long_sequence", reads((0, b"\x1b[" + b"1;" * 15, 7), (0, b"~q", 1)))


def printer(data, paper=0, limit=0, ends=(), draw=False):
    out = bytearray([paper, limit, len(ends) | (0x80 if draw else 0)])
    for at, sheet in ends:
        out += (at | (0x8000 if sheet else 0)).to_bytes(2, "big")
    return bytes(out) + data


CARD = (b"\x1b@\x1b\x0f\x1b0" + b"".join(b"Song %d\r\n" % i for i in range(20)) + b"\x0c" +
        b"\x1bEBold\x1bF\x12\x1b2Wide " * 3 + b"\r\n")
write("escp", "card_two_jobs", printer(CARD, ends=[(40, False)], draw=True))
write("escp", "small_paper_limit", printer(b"x" * 100 + b"\n" * 9 + b"yy\x0cz", paper=30, limit=50,
                                           ends=[(50, True), (105, False)]))
write("escp", "graphics_and_lists", printer(b"\x1b*\x00\x05\x00ABCDE" + b"\x1bD\x08\x10\x00" +
                                            b"\x1b.\x01\x05\x05\x18\x02\x00\x80\x81\x02\xaa" +
                                            b"after\x1b&\x00AB\x0b" + b"\x00" * 11 + b"ok"))
write("escp", "plain_text", printer(b"PLAIN" * 30, paper=4, limit=90))


def capture(data, paper=0, limit=0, nine_pin=False):
    """A capture (as render reads one), drawn; read as the 9-pin printer reads it or the 24-pin."""
    return bytes([paper, limit, 0x80 | 0x40 | (0x20 if nine_pin else 0)]) + data


write("escp", "vertical_motion", capture(
    b"A\x1bJ\xb4B\r\n\x1b3\x30C\n\x1bA\x0cD\n\x1b+\x48E\n\x1b1F\n\x1bj\xffG" +
    b"\x1bB\x02\x05\x09\x00\x0bH\x0bI\x0b\x0bJ\x1bC\x00\x02\x1bN\x03" + b"\nK" * 14 +
    b"\x1bO\x1bC\x0c\x0cL\x1be\x01\x02\x0bM\x1bf\x01\x05N\x0c"))
write("escp", "horizontal_motion", capture(
    b"A\x1b$\x78\x00B\x1b\\\xc4\xffC\tD\x1bD\x05\x14\x03\x00\tE\tF\x08\x08G\r" +
    b"\x1bl\x05\x1bQ\x14" + b"wrap" * 8 + b"\x1b \x0cspaced\x1bx\x01\x1b\\\x5a\x00H" +
    b"\x1be\x00\x04\tI\x1bf\x00\x03J\x1ba\x01K\r\n"))
write("escp", "sizes_and_styles", capture(
    b"\x1bMelite\x1bgfifteen\x0fcond\x12\x1bPpica\x1b!\xffmaster\x1b!\x00\x1bW1wide" +
    b"\x1bW0\x0eline\x14\x1bw\x01tall\x1bw\x00\x1bEem\x1bF\x1bGds\x1bH\x1b4it\x1b5" +
    b"\x1b-\x01under score\x1b-\x00\x1bS\x00sup\x1bS\x01sub\x1bT\x1bp\x01prop\x1bp\x00\r\n",
    paper=40))
write("escp", "character_tables", capture(
    b"\x1bR\x02[\\]{|}~\x1bR\x0d\\\x1bR\x40#\x1bt\x00\xc1\x81\x1b6\x81\x1b7\x8d" +
    b"\x1b(t\x03\x00\x01\x03\x00\x1bt\x01\x9d\xd1\x1b(t\x03\x00\x09\x09\x00" +
    b"\x1b=\xc1\x1b>a\x1b#\x9b@\xff\r\n"))
write("escp", "graphics", capture(
    b"\x1bK\x03\x00\x80\x00\x01\x1bL\x02\x00\xff\xff\x1bY\x03\x00\xff\xff\xff" +
    b"\x1bZ\x02\x00\x55\xaa\x1b*\x27\x02\x00\x80\x00\x01\xff\xff\xff" +
    b"\x1b*\x28\x03\x00" + b"\xff" * 9 + b"\x1b*\x04\x01\x00\x18\x1b*\x48\x01\x00" +
    b"\xff" * 6 + b"\x1b^\x00\x02\x00\x80\x80\x01\x00\x1b?K\x04\x1bK\x01\x00\x3c" +
    b"\x1bQ\x03\x1bK\x40\x00" + b"\xff" * 64 + b"text\r\n"))
write("escp", "nine_pin", capture(
    b"A\x1b3\x01" + b"\n" * 7 + b"B\x1bJ\x05C\x1bj\x07D\x1bA\x55\nE\x1b+\x10\x1bg" +
    b"\x1b(t\x03\x00\x01\x03\x00\x1bt\x02\x1b*\x27\x01\x00\xff\xff\xff" +
    b"\x1b^\x01\x02\x00\x80\x80\x01\x00\x1bx\x01\x1b \x05\x1b\\\x10\x00F\x0c",
    nine_pin=True))
write("escp", "proportional", capture(
    b"\x1bp\x01Wide mill 0123\x1b \x05spaced\x0fcond\x12\x1bW\x01dw\x1bW\x00\x1bS\x00sup" +
    b"\x1bT\x1bt\x00\xc1\xe9\x1bt\x01\xc4\x08\x09x\x1b!\x02master\x1bp\x00\r\n" +
    b"\x1bp\x01" + b"word " * 40 + b"\r\n"))
write("escp", "full_justification", capture(
    b"\x1bQ\x28\x1ba\x03" + b"some words to spread " * 6 + b"\r\n" + b"x" * 50 + b" y\x0c" +
    b"\x1bp\x01" + b"prop words  " * 12 + b"\x1bK\x02\x00\xff\xff\x1b-\x01 under \x1ba\x00end\r\n"))

# Options: 4 --cut, 8/16 side artists, 32/64 title lines; then the tape and the format (0 M3U,
# 1 CUE, 2 PLS, 3 XSPF, 4 WPL, 5 ASX, 6 CSV, 7 plain, 8 found from the content, 9 a folder).
M3U = ("#EXTM3U\n#PLAYLIST:Summer\n#EXTINF:245,Queen - Bohemian Rhapsody\nq/br.mp3\n"
       "#EXTINF:-1,The Reds – Café\nreds.flac\nplain.mp3\n#EXTINF:-1,\n01%20a.mp3\n").encode()
CUE = (b'PERFORMER "Band"\r\nTITLE "Album"\r\nFILE "a.wav" WAVE\r\n  TRACK 01 AUDIO\r\n'
       b'    TITLE "One"\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE "Two"\r\n'
       b'    PERFORMER "Other"\r\n    INDEX 01 03:10:20\r\n')


def playlist(flags, tape, form, texts=b"", data=b""):
    return bytes([flags, tape, form]) + texts + data


write("playlist", "m3u", playlist(0, 2, 0, data=M3U))
write("playlist", "cue_with_options", playlist(8 | 32, 0, 1, b"\x05Mixed\x07My Tape", CUE))
write("playlist", "plain_sides_cut", playlist(4, 7, 7, data=b"".join(
    b"Artist %d - Song with a rather long title %d\n" % (i, i) for i in range(20)) + b"---\nB\n"))
write("playlist", "latin1_bom", playlist(16 | 64, 1, 7, b"\x03\xc9ve" + b"\x02T1\x02T2",
                                         b"\xef\xbb\xbf\xe2\x80\x9cQuoted\xe2\x80\x9d \xe2\x80\xa6\n\tTab\n"))
write("playlist", "latin1", playlist(0, 6, 7, data=b"Caf\xe9 \x96 Cr\xe8me\n\x80uro\n"))
write("playlist", "blank_texts", playlist(16 | 32, 0, 1, b"\x02\t\t" + b"\x09" + b"\t" * 9, CUE +
      b'  TRACK 03 AUDIO\r\n    TITLE "\t \t"\r\n    PERFORMER "   "\r\n    INDEX 01 05:00:00\r\n'))
write("playlist", "pls", playlist(4, 2, 2, data=b"[playlist]\nFile1=02%20b.flac\nLength1=-1\n"
                                  b"File2=http://x/y\nTitle2=Radio - One\nLength2=300\n"))
write("playlist", "xspf", playlist(0, 0, 3, data=(
    '<?xml version="1.0"?><playlist xmlns="http://xspf.org/ns/0/"><title>Mix</title><trackList>'
    '<track><location>file:///x/01%20a.mp3</location><duration>1000</duration></track>'
    '<track><title>Москва</title><creator>Кино</creator></track></trackList></playlist>').encode()))
write("playlist", "wpl", playlist(0, 1, 4, data=b'<?wpl version="1.0"?><smil><head><title>W</title>'
                                  b'</head><body><seq><media src="..\\m\\01 a.mp3"/>'
                                  b'<media src="x" trackTitle="T" trackArtist="A" duration="9000"/>'
                                  b'</seq></body></smil>'))
write("playlist", "asx", playlist(4, 0, 5, data=b'<ASX version="3.0"><ENTRY><TITLE>T</TITLE>'
                                  b'<AUTHOR>A</AUTHOR><REF HREF="02 b.flac"/>'
                                  b'<DURATION VALUE="00:03:00"/></ENTRY></ASX>'))
write("playlist", "csv", playlist(0, 2, 6, data=b'"Track Name","Artist Name(s)","Duration (ms)"\n'
                                  b'"Get Lucky (feat. P)","Daft Punk, P","369626"\n"A, ""B""",C,x\n'))
write("playlist", "detected_shift_jis", playlist(0, 0, 8, data=b"\x93\x8c\x8b\x9e\n"))
write("playlist", "folder", playlist(4, 1, 9, data=b"\x02\x01ID3\x03\x00\x00\x00\x00\x00\x00"
                                     b"\xff\xfb\x90\x00" * 8 + b"fLaC\x00\x00\x00\x22" + b"\x00" * 40))

# A cut point (a share of 255), then the text.
write("safe_text", "terminal_commands", bytes([128]) + b"\x1b]0;title\x07 \x1b[31mred\r\n\x7f\xc2\x9b")
write("safe_text", "invisible", bytes([7]) + "a\u202eb \u2066c\u2069 \ufeff\u200b\U000e0041 \u00ad".encode())
write("safe_text", "not_utf8", bytes([200]) + b"caf\xc3\xa9 \xff \xc3 \xe0\x80\xaf \xed\xa0\x80 \xf0\x9f\x8e")
