#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a user gets it: a staged install, then the .deb built from the same build
# directory, which lintian finds nothing in, installed by dpkg into a root of its own; the
# program from that root starts in a terminal, asks for the owner's name on its first run, shows
# the menu and quits with status 0, prints its version, shows its man page, completes a command
# and imports a playlist; removed, it leaves nothing behind.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(dirname "$E2E_BIN")
[ -f "$build_dir/CPackConfig.cmake" ] || e2e_fail "no CPackConfig.cmake beside $E2E_BIN"

# Each installed file is where a Debian program keeps it, made from the source: the man page
# gzipped, the README with links to its pictures beside it, the licence and the changelogs.
expect_installed() {
  local root=$1 what=$2 doc=$1/usr/share/doc/vorlix picture
  cmp -s "$source_dir/doc/vorlix.1" <(gzip -dc "$root/usr/share/man/man1/vorlix.1.gz") ||
    e2e_fail "$what: no gzipped man page the same as doc/vorlix.1"
  cmp -s "$source_dir/CHANGELOG" <(gzip -dc "$doc/changelog.gz") ||
    e2e_fail "$what: no changelog.gz the same as CHANGELOG"
  cmp -s "$source_dir/packaging/changelog" <(gzip -dc "$doc/changelog.Debian.gz") ||
    e2e_fail "$what: no changelog.Debian.gz the same as packaging/changelog"
  cmp -s "$source_dir/packaging/copyright" "$doc/copyright" || e2e_fail "$what: no copyright"
  cmp -s <(sed 's|(doc/pictures/|(pictures/|g' "$source_dir/README.md") "$doc/README.md" ||
    e2e_fail "$what: no README made from README.md"
  grep -qF '](pictures/' "$doc/README.md" || e2e_fail "$what: the README shows no picture"
  for picture in $(grep -oE '\]\([^)]*\.png\)' "$doc/README.md" | sed 's/^](//; s/)$//'); do
    [ -f "$doc/$picture" ] || e2e_fail "$what: the README's picture $picture is not installed"
  done
  [ -x "$root/usr/bin/vorlix" ] || e2e_fail "$what: no program in usr/bin"
}

DESTDIR="$E2E_WORK/stage" cmake --install "$build_dir" --prefix /usr >"$E2E_WORK/install.log" ||
  e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
expect_installed "$E2E_WORK/stage" "staged install"

cpack -G DEB -B "$E2E_WORK/package" --config "$build_dir/CPackConfig.cmake" \
  >"$E2E_WORK/cpack.log" 2>&1 || e2e_fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
debs=("$E2E_WORK"/package/vorlix_*.deb)
[ -f "${debs[0]}" ] || e2e_fail "no .deb made: $(cat "$E2E_WORK/cpack.log")"
deb=${debs[0]}

# The dependencies read from the binary, its module and its helper, and the virtual printer's
# font.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-dejavu-core fonts-dejavu-extra libc6 libncursesw6 libtag1v5 libicu72 libexpat1 libcsv3 \
  libcups2; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    e2e_fail "Depends lacks $needed: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || e2e_fail "no maintainer"
# The version is the newest entry's of the Debian changelog, the program's with a revision.
version=$(dpkg-deb -f "$deb" Version)
[[ $version =~ ^([0-9]+\.[0-9]+\.[0-9]+)-[0-9A-Za-z.+~]+$ ]] || e2e_fail "version \"$version\""
upstream=${BASH_REMATCH[1]}
e2e_expect "$(head -n 1 "$source_dir/packaging/changelog")" \
  "vorlix ($version) unstable; urgency=medium" "the Debian changelog's newest entry"
# No maintainer scripts: the package has nothing to do on installing or removing it.
e2e_expect "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | tr '\n' ' ')" \
  "./control ./md5sums " "the control files"

# lintian, pedantic and with its informational tags, finds nothing: what it would flag is
# overridden in the package, each override with its reason. (The sanitizer build is built
# without the hardening flags, as fortifying needs the optimiser: of its package, the tags of
# those alone are left out.)
unhardened=()
if grep -qx 'VORLIX_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt"; then
  unhardened=(--suppress-tags hardening-no-bindnow,hardening-no-fortify-functions)
fi
lintian --pedantic -I --fail-on none "${unhardened[@]}" "$deb" >"$E2E_WORK/lintian.out" \
  2>"$E2E_WORK/lintian.err" ||
  e2e_fail "lintian did not run: $(tail -n 3 "$E2E_WORK/lintian.err")"
e2e_expect "$(cat "$E2E_WORK/lintian.out")" "" "lintian's tags"

dpkg-deb -x "$deb" "$E2E_WORK/unpacked"
expect_installed "$E2E_WORK/unpacked" "package"
unexpected=$(cd "$E2E_WORK/unpacked" && find . -type f | grep -v -x -e ./usr/bin/vorlix \
  -e './usr/lib/[a-z0-9_-]*/vorlix/vorlix-pdf.so' -e './usr/lib/[a-z0-9_-]*/vorlix/vorlix-cups.so' \
  -e './usr/lib/[a-z0-9_-]*/vorlix/vorlix-import' \
  -e ./usr/share/man/man1/vorlix.1.gz -e ./usr/share/doc/vorlix/README.md \
  -e './usr/share/doc/vorlix/pictures/[a-z-]*\.png' -e ./usr/share/doc/vorlix/copyright \
  -e ./usr/share/doc/vorlix/changelog.gz -e ./usr/share/doc/vorlix/changelog.Debian.gz \
  -e ./usr/share/bash-completion/completions/vorlix -e ./usr/share/zsh/vendor-completions/_vorlix \
  -e ./usr/share/fish/vendor_completions.d/vorlix.fish -e ./usr/share/lintian/overrides/vorlix ||
  true)
e2e_expect "$unexpected" "" "files in the package besides the program, its PDF and \
CUPS modules and import helper, man page, documents, completions and lintian overrides"
# Stripped, the compilers' notes too.
for binary in "$E2E_WORK"/unpacked/usr/bin/vorlix "$E2E_WORK"/unpacked/usr/lib/*/vorlix/*; do
  if readelf -S "$binary" | grep -qE '\.comment|\.symtab'; then e2e_fail "$binary is not stripped"; fi
done

# Installed by dpkg into a root of its own, with a database of its own: the libraries and the
# font it depends on are this machine's, which that database does not know.
root=$E2E_WORK/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb" \
  >"$E2E_WORK/dpkg.log" 2>&1 || e2e_fail "dpkg -i failed: $(tail -n 3 "$E2E_WORK/dpkg.log")"
e2e_expect "$(dpkg-query --root="$root" -W -f='${db:Status-Abbrev}' vorlix)" "ii " \
  "the package's state once installed"
expect_installed "$root" "installed package"

# The installed program on its first run.
E2E_BIN=$(readlink -f "$root/usr/bin/vorlix")
e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_row 22 "$(pad 7)Your Name:"
e2e_answer 22 20 "Tape Club"
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 5
e2e_expect "$(e2e_wait_exit)" 0 "exit status"
cmp -s <(printf '"Tape Club"\r\n') "$E2E_DIR/vorlix.usr" || e2e_fail "vorlix.usr not written"

# The version in the GNU form, from the installed program, with no terminal.
"$E2E_BIN" --version </dev/null >"$E2E_WORK/version" 2>"$E2E_WORK/version.err" ||
  e2e_fail "--version failed: $(head -n 1 "$E2E_WORK/version.err")"
e2e_expect "$(head -n 1 "$E2E_WORK/version")" "vorlix $upstream" "--version's first line"
grep -qx 'Copyright (C) [0-9]* The Vorlix authors' "$E2E_WORK/version" ||
  e2e_fail "--version names no copyright: $(cat "$E2E_WORK/version")"
grep -q '^License GPLv3+' "$E2E_WORK/version" || e2e_fail "--version names no licence"

# The man page, as man shows the installed file.
MANWIDTH=80 man -l "$root/usr/share/man/man1/vorlix.1.gz" >"$E2E_WORK/man.out" 2>&1 ||
  e2e_fail "man -l failed: $(head -n 2 "$E2E_WORK/man.out")"
grep -q 'make and print cassette insert cards' "$E2E_WORK/man.out" ||
  e2e_fail "man -l shows no NAME line: $(head -n 5 "$E2E_WORK/man.out")"

# The installed bash completion completes a command and a label.
: >"$E2E_DIR/SUMMER.LBL"
completed=$(cd "$E2E_DIR" && bash -c 'source /usr/share/bash-completion/bash_completion
  source "$1"
  COMP_WORDS=(vorlix pr) COMP_CWORD=1 COMP_LINE="vorlix pr" COMP_POINT=9
  _vorlix vorlix pr vorlix; echo "${COMPREPLY[*]}"
  COMP_WORDS=(vorlix print S) COMP_CWORD=2 COMP_LINE="vorlix print S" COMP_POINT=14
  _vorlix vorlix S print; echo "${COMPREPLY[*]}"' bash \
  "$root/usr/share/bash-completion/completions/vorlix")
e2e_expect "$completed" $'print\nSUMMER' "the installed completion of \"vorlix pr\" and of a label"
rm "$E2E_DIR/SUMMER.LBL"

# The PDF renderer, loaded on the first PDF, is found from the installed program.
printf '\033@Tape Club\r\n' >"$E2E_WORK/card.prn"
"$E2E_BIN" render "$E2E_WORK/card.prn" -o "$E2E_WORK/card.pdf" </dev/null >"$E2E_WORK/render.out" \
  2>&1 || e2e_fail "render failed: $(head -n 2 "$E2E_WORK/render.out")"
[ "$(head -c 5 "$E2E_WORK/card.pdf")" = "%PDF-" ] || e2e_fail "render made no PDF"

# The import runs in its helper, with the libraries only it needs, found from the installed
# program too.
mkdir -p "$E2E_WORK/import"
(cd "$E2E_WORK/import" && printf '\320\234\320\276\321\201\320\272\320\262\320\260\n' |
  "$E2E_BIN" import - --name world >"$E2E_WORK/import.out" 2>&1) ||
  e2e_fail "import failed: $(head -n 2 "$E2E_WORK/import.out")"
grep -q '^Moskva' "$E2E_WORK/import/WORLD.LBL" || e2e_fail "import did not spell Москва as Moskva"

# Removed, nothing is left of it: no file, and no state such as the "rc" of kept configuration.
dpkg --root="$root" --log=/dev/null --force-not-root -r vorlix >"$E2E_WORK/dpkg.log" 2>&1 ||
  e2e_fail "dpkg -r failed: $(tail -n 3 "$E2E_WORK/dpkg.log")"
e2e_expect "$(dpkg-query --root="$root" -W -f='${db:Status-Abbrev}' vorlix 2>/dev/null)" "" \
  "the package's state once removed"
e2e_expect "$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
  -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*' | sort | tr '\n' ' ')" "" \
  "what the removed package left"
e2e_expect "$(cd "$root/var/lib/dpkg/info" && ls vorlix.* 2>/dev/null)" "" \
  "the removed package's files in dpkg's database"
