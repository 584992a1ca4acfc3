#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says how to.
set -euo pipefail
packages=(g++ make cmake pkg-config libncurses-dev libgtest-dev libvterm-dev tmux strace
  libcairo2-dev fonts-dejavu-core poppler-utils locales "$@")
missing=()
# The .deb (dpkg-shlibdeps), the man page check; cairo, the font and poppler for the pictures;
# the layout check of the sources.
packages+=(dpkg-dev mandoc libcairo2-dev fonts-dejavu-core poppler-utils clang-format)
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
