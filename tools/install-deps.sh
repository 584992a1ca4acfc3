#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says how to.
set -euo pipefail
packages=(g++ make cmake pkg-config libncurses-dev libgtest-dev libvterm-dev tmux strace
  libcairo2-dev fonts-dejavu-core poppler-utils locales "$@")
# The import: audio files (TagLib), other scripts (ICU), XML and CSV playlists; sox makes the
# tests' audio files.
packages+=(libtag1-dev libicu-dev libpugixml-dev libcsv-dev sox libsox-fmt-mp3)
missing=()
# The .deb (dpkg-shlibdeps), the man page check; cairo, the font and poppler for the pictures.
packages+=(dpkg-dev mandoc libcairo2-dev fonts-dejavu-core poppler-utils)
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
