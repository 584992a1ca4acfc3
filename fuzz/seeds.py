#!/usr/bin/env python3
"""Writes the committed seed inputs of the fuzz targets into fuzz/corpus/. Run again after a
change to an input layout; libFuzzer grows its own corpus from these in build-fuzz/corpus/."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OPS = ["Open", "Read", "Create", "Write", "Sync", "Rename", "Delete", "List", "FreeSpace"]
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
