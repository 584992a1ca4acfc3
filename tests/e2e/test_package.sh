#!/usr/bin/env bash
# The program as a user gets it: a staged install, then the .deb built from the same build
# directory, unpacked into a root of its own; the program from that root starts in a terminal,
# asks for the owner's name on its first run, shows the menu and quits with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(dirname "$E2E_BIN")
[ -f "$build_dir/CPackConfig.cmake" ] || e2e_fail "no CPackConfig.cmake beside $E2E_BIN"

# Each installed file is where a Debian program keeps it, the same as in the source.
expect_installed() {
  local root=$1 what=$2
  cmp -s "$source_dir/doc/vorlix.1" "$root/usr/share/man/man1/vorlix.1" ||
    e2e_fail "$what: no man page the same as doc/vorlix.1"
  cmp -s "$source_dir/README.md" "$root/usr/share/doc/vorlix/README.md" ||
    e2e_fail "$what: no README the same as README.md"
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
for needed in fonts-dejavu-core libc6 libncursesw6 libtag1v5 libicu72 libpugixml1v5 libcsv3 \
  libcups2; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    e2e_fail "Depends lacks $needed: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || e2e_fail "no maintainer"
version=$(dpkg-deb -f "$deb" Version)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "version \"$version\""

dpkg-deb -x "$deb" "$E2E_WORK/root"
expect_installed "$E2E_WORK/root" "package"
unexpected=$(cd "$E2E_WORK/root" && find . -type f | grep -v -x -e ./usr/bin/vorlix \
  -e ./usr/lib/vorlix/vorlix-pdf.so -e ./usr/lib/vorlix/vorlix-cups.so \
  -e ./usr/lib/vorlix/vorlix-import \
  -e ./usr/share/man/man1/vorlix.1 -e ./usr/share/doc/vorlix/README.md || true)
e2e_expect "$unexpected" "" \
  "files in the package besides the program, its PDF and CUPS modules and import helper, man page and README"

# The unpacked program on its first run.
E2E_BIN=$(readlink -f "$E2E_WORK/root/usr/bin/vorlix")
e2e_start
e2e_wait_for "(press any key to continue)"
e2e_keys Space
e2e_wait_row 22 "$(pad 7)Your Name:"
e2e_answer 22 20 "Tape Club"
e2e_wait_for "O p t i o n s"
e2e_answer 23 61 5
e2e_expect "$(e2e_wait_exit)" 0 "exit status"
cmp -s <(printf '"Tape Club"\r\n') "$E2E_DIR/vorlix.usr" || e2e_fail "vorlix.usr not written"

# The version, from the unpacked tree, with no terminal.
"$E2E_BIN" --version </dev/null >"$E2E_WORK/version" 2>"$E2E_WORK/version.err" ||
  e2e_fail "--version failed: $(head -n 1 "$E2E_WORK/version.err")"
grep -qF "$version" "$E2E_WORK/version" ||
  e2e_fail "--version says \"$(head -n 1 "$E2E_WORK/version")\", not $version"

# The PDF renderer, loaded on the first PDF, is found from the unpacked program.
printf '\033@Tape Club\r\n' >"$E2E_WORK/card.prn"
"$E2E_BIN" render "$E2E_WORK/card.prn" -o "$E2E_WORK/card.pdf" </dev/null >"$E2E_WORK/render.out" \
  2>&1 || e2e_fail "render failed: $(head -n 2 "$E2E_WORK/render.out")"
[ "$(head -c 5 "$E2E_WORK/card.pdf")" = "%PDF-" ] || e2e_fail "render made no PDF"

# The import runs in its helper, with the libraries only it needs, found from the unpacked
# program too.
mkdir -p "$E2E_WORK/import"
(cd "$E2E_WORK/import" && printf '\320\234\320\276\321\201\320\272\320\262\320\260\n' |
  "$E2E_BIN" import - --name world >"$E2E_WORK/import.out" 2>&1) ||
  e2e_fail "import failed: $(head -n 2 "$E2E_WORK/import.out")"
grep -q '^Moskva' "$E2E_WORK/import/WORLD.LBL" || e2e_fail "import did not spell Москва as Moskva"
