# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets: fuzz/<name>.cpp is built as fuzz_<name>, with its seeds in
# fuzz/corpus/<name>/ and its run length for `make fuzz` here. To add one, append its name to
# VORLIX_FUZZERS, set VORLIX_FUZZ_RUNS_<name> (and VORLIX_FUZZ_OPTIONS_<name>), and set
# VORLIX_FUZZ_LIBS_<name> to any library it needs beyond the core, the POSIX disk and
# fuzz/support: vorlix_pdf for the virtual printer's pages, vorlix_import for the playlist
# readers.
set(VORLIX_FUZZERS program label_file owner_file read_field key_decoder escp playlist safe_text)

set(VORLIX_FUZZ_RUNS_label_file 2000000)
set(VORLIX_FUZZ_RUNS_owner_file 2000000)
set(VORLIX_FUZZ_RUNS_read_field 2000000)
# Options of a target's runs beyond the number: a line of 1,024 keys already passes the limit
# of 255 characters four times over.
set(VORLIX_FUZZ_OPTIONS_read_field -max_len=1024)
set(VORLIX_FUZZ_RUNS_program 1000000)
set(VORLIX_FUZZ_RUNS_key_decoder 2000000)
set(VORLIX_FUZZ_RUNS_escp 1000000)
set(VORLIX_FUZZ_LIBS_escp vorlix_pdf)
set(VORLIX_FUZZ_RUNS_playlist 1000000)
set(VORLIX_FUZZ_RUNS_safe_text 2000000)
set(VORLIX_FUZZ_LIBS_playlist vorlix_import)

# Executions of each target in the smoke run inside `make test`.
set(VORLIX_FUZZ_SMOKE_RUNS 2000)
