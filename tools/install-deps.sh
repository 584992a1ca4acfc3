#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that `make run`, `make test`, `make bench`, `make fuzz`,
# `make package` and `make screenshots` use, or says how to. Extra package names may be given.
set -euo pipefail
packages=(
  # The build.
  g++ make cmake pkg-config libncurses-dev
  # The virtual printer's PDF: cairo and its font, qpdf to put the pages together, libpaper
  # for the paper size.
  libcairo2-dev fonts-dejavu-core fonts-dejavu-extra libqpdf-dev libpaper-dev
  # Printing through CUPS (libcups, in a module of its own); the tests start a CUPS server of
  # their own, with cups-filters' PDF printer driver, and read the queues with its clients.
  libcups2-dev cups-daemon cups-client cups-filters
  # The tests: GoogleTest; tmux for the end-to-end tests, libvterm for the pseudo-terminal
  # tests, strace to stop the program at chosen system calls; poppler and qpdf to read PDFs
  # back; glibc's locale sources for the paper-size tests; mandoc for the man page check.
  libgtest-dev tmux libvterm-dev strace poppler-utils qpdf locales mandoc
  # The import: audio files (TagLib), other scripts (ICU), XML (expat, read as a stream) and CSV playlists; sox makes
  # the tests' audio files.
  libtag1-dev libicu-dev libexpat1-dev libcsv-dev sox libsox-fmt-mp3
  # The import reads Japanese through MeCab and its IPA dictionary, and finds the encoding of
  # a playlist that is not UTF-8 with uchardet.
  libmecab-dev mecab-ipadic-utf8 libuchardet-dev
  # The package test: dpkg-shlibdeps reads the dependencies (and dpkg-buildflags gives the
  # hardening flags), CPack needs `file` for it; lintian checks the package by Debian's policy,
  # man shows its man page.
  dpkg-dev file lintian man-db
  # The completion test: bash-completion's functions that the bash completion uses, and fish
  # and zsh to run and read theirs.
  bash-completion fish zsh
  # The check that every source is laid out as .clang-format says, and the one that it meets
  # the checks of .clang-tidy.
  clang-format clang-tidy
  # The fuzz targets (clang and its libFuzzer runtime) and the benchmarks, which `make test`
  # builds too, so that neither can rot.
  clang libclang-rt-14-dev libbenchmark-dev valgrind
  # GNU time measures the import's worst cases in the benchmarks.
  time
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
