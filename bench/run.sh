#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the program side by side with its yardsticks and prints one table of ratios.
#   bench/run.sh BUILD_DIR     (make bench builds build-bench and runs this on it)
# Each ratio compares two figures taken in this same run, so it holds on a busy machine.
# STARTUP_RUNS (default 101) sets how many interleaved start-ups are timed.
set -euo pipefail
build=$(readlink -f "${1:-build-bench}")
perf=$build/vorlix_perf
vorlix=$build/vorlix
yardstick=$build/vorlix_yardstick
model=$build/vorlix_model
work=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# field FILE NAME: the value of "NAME value" in FILE.
field() { awk -v n="$2" '$1 == n { print $2 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf '| %-48s | %-18s | %-28s | %6s | %-6s |\n' "$@"; }

"$perf" startup "${STARTUP_RUNS:-101}" "$vorlix" "$yardstick" >"$work/startup"
# Memory: the median of interleaved runs (what is resident of the shared libraries varies a
# little from run to run).
runs=${MEMORY_RUNS:-5}
for ((i = 0; i < runs; i++)); do
  "$perf" session "$vorlix" >"$work/session.$i"
  "$perf" yardstick "$yardstick" >"$work/yardstick.$i"
done
# median NAME FILES...: the median of NAME's values in the files.
median() {
  local name=$1
  shift
  for f in "$@"; do field "$f" "$name"; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
for kind in session yardstick; do
  for name in keys terminal_bytes peak_kb pss_kb; do
    echo "$name $(median "$name" "$work/$kind".[0-9]*)"
  done >"$work/$kind"
done
# The session once more on a terminal of 80x24, which leaves a row of each screen out.
VORLIX_PERF_ROWS=24 "$perf" session "$vorlix" >"$work/session24"
"$model" frames >"$work/frames"
"$model" growth >"$work/growth"

# Instructions: the session on the test doubles, and on the real terminal in a pty.
# Counted from the step loop's start, so the figures leave out loading the program.
collect=(--tool=callgrind --collect-atstart=no "--toggle-collect=vorlix::runProgram*")
total_ir() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'; }
valgrind "${collect[@]}" --callgrind-out-file="$work/cg.model" "$model" run >/dev/null 2>&1
VORLIX_PERF_TIMEOUT_MS=120000 "$perf" session valgrind "${collect[@]}" \
  --callgrind-out-file="$work/cg.real" "$vorlix" >/dev/null 2>&1
keys=$(field "$work/session" keys)
model_ir=$(total_ir "$work/cg.model")
real_ir=$(total_ir "$work/cg.real")

# The virtual printer, when the program has one: the same card 100 times in one run, into a
# PDF and, side by side, into a plain file.
cards=""
if "$perf" cards 100 pdf "$vorlix" >"$work/cards.pdf" 2>"$work/cards.err"; then
  "$perf" cards 100 file "$vorlix" >"$work/cards.file"
  cards=yes
fi

# The import: a folder of 1,000 audio files, and a playlist of 10,000 entries whose lengths
# and tags come from those files, each imported with the files in the page cache (a first run
# reads them in); the median of 5 runs.
music=$work/music
mkdir -p "$music" "$work/labels"
for kind in mp3 flac ogg; do
  sox -q -n -r 8000 -c 1 --comment "TITLE=Song of $kind" --comment "ARTIST=Bench Band" \
    --comment "ALBUM=Bench" "$work/one.$kind" synth 2 sine 440
done
kinds=(mp3 flac ogg)
for ((i = 1; i <= 1000; i++)); do
  cp "$work/one.${kinds[i % 3]}" "$music/$(printf '%04d' "$i") Track $i.${kinds[i % 3]}"
done
{
  echo "#EXTM3U"
  for ((i = 0; i < 10000; i++)); do
    n=$((i % 1000 + 1))
    printf '#EXTINF:-1,\nmusic/%04d Track %d.%s\n' "$n" "$n" "${kinds[n % 3]}"
  done
} >"$work/big.m3u"
# import_ms WHAT: the median milliseconds of `vorlix import WHAT`.
import_ms() {
  (cd "$work/labels" && "$vorlix" import "$1" --cut --force --name bench >/dev/null 2>&1) || true
  for ((i = 0; i < 5; i++)); do
    local start end
    start=$(date +%s%N)
    (cd "$work/labels" && "$vorlix" import "$1" --cut --force --name bench >/dev/null 2>&1) || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done | sort -n | sed -n 3p
}
folder_ms=$(import_ms "$music")
playlist_ms=$(import_ms "$work/big.m3u")

# The import's worst cases within its limits, made here and gone with the work folder: 16 MB
# of Han text, a 16 MB M3U, a 16 MB CSV, a 16 MB XSPF, 16 MB of empty XML elements, a 16 MB iTunes library, and a 1 GB file named .mp3 that is not audio (sparse
# past its first megabyte). Time and peak resident memory by GNU time, the median of 3 runs.
worst=$work/worst
mkdir -p "$worst/fake"
size=$((16 * 1024 * 1024 - 4096))
perl -CS -e 'srand(1); my $n = 0; while ($n < $ARGV[0]) {
  print join("", map { chr(0x4E00 + int(rand(0x51A5))) } 1 .. 40), "\n"; $n += 121 }' \
  "$((size - 121))" >"$worst/han.txt"
perl -e 'print "#EXTM3U\n"; my $n = 8; my $i = 0; while ($n < $ARGV[0]) {
  my $e = sprintf("#EXTINF:200,Artist %d - Song number %d\nmusic/%d.mp3\n", $i, $i, $i);
  $i++; $n += length $e; print $e }' "$((size - 100))" >"$worst/list.m3u"
perl -e 'print "Track Name,Artist Name(s),Duration (ms)\n"; my $n = 40; my $i = 0;
  while ($n < $ARGV[0]) { my $e = sprintf("Song %d,Artist %d,200000\n", $i, $i); $i++;
  $n += length $e; print $e }' "$((size - 100))" >"$worst/rows.csv"
perl -e 'print "<?xml version=\"1.0\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">",
  "<trackList>\n"; my $n = 120; my $i = 0; while ($n < $ARGV[0]) {
  my $e = sprintf("<track><location>file:///music/%d.mp3</location><title>Song number %d</title>"
    . "<creator>Artist %d</creator><duration>200000</duration></track>\n", $i, $i, $i);
  $i++; $n += length $e; print $e } print "</trackList></playlist>\n"' "$((size - 100))" \
  >"$worst/list.xspf"
perl -e 'print "<playlist xmlns=\"http://xspf.org/ns/0/\">", "<a/>" x ($ARGV[0] / 4), "</playlist>\n"' \
  "$((size - 100))" >"$worst/empty.xspf"
perl -e 'my $t = ""; my $p = ""; my $i = 0; while (length($t) + length($p) < $ARGV[0]) {
  $t .= sprintf("<key>%d</key><dict><key>Track ID</key><integer>%d</integer><key>Name</key>"
    . "<string>Song %d</string><key>Artist</key><string>Artist %d</string><key>Total Time</key>"
    . "<integer>200000</integer></dict>\n", $i, $i, $i, $i);
  $p .= "<dict><key>Track ID</key><integer>$i</integer></dict>"; $i++ }
  print "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>Tracks</key><dict>\n$t",
    "</dict><key>Playlists</key><array><dict><key>Name</key><string>Mix</string>",
    "<key>Playlist Items</key><array>$p</array></dict></array></dict></plist>\n"' \
  "$((size - 400))" >"$worst/Library.xml"
head -c 1048576 /dev/urandom >"$worst/fake/not audio.mp3"
truncate -s 1G "$worst/fake/not audio.mp3"
# worst_run WHAT: "milliseconds peak_kB" of `vorlix import WHAT`, the median of 3 runs.
worst_run() {
  for ((i = 0; i < 3; i++)); do
    (cd "$work/labels" && /usr/bin/time -f '%e %M' -o "$work/time" \
      "$vorlix" import "$1" --cut --force --name worst >/dev/null 2>&1) || true
    # The last line: a failing import's status comes before it.
    tail -n 1 "$work/time" | awk '{ printf "%d %d\n", $1 * 1000, $2 }'
  done | sort -n | sed -n 2p
}
han=$(worst_run "$worst/han.txt")
m3u=$(worst_run "$worst/list.m3u")
csv=$(worst_run "$worst/rows.csv")
xspf=$(worst_run "$worst/list.xspf")
empty=$(worst_run "$worst/empty.xspf")
library=$(worst_run "$worst/Library.xml")
fake=$(worst_run "$worst/fake")

s=$work/startup f=$work/frames m=$work/session y=$work/yardstick g=$work/growth
lower=$(field "$f" lower_bound_bytes)
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo
row "Figure" "Vorlix" "Against" "Ratio" "Goal"
row "------------------------------------------------" "------------------" \
  "----------------------------" "------" "------"
row "1. Start-up to the title screen (median of $(field "$s" startup_runs))" \
  "$(field "$s" startup_vorlix_ms) ms" "$(field "$s" startup_yardstick_ms) ms bare ncursesw" \
  "$(ratio "$(field "$s" startup_vorlix_ms)" "$(field "$s" startup_yardstick_ms)")" "<= 1.2"
row "2. Terminal bytes, session of $keys keys" "$(field "$m" terminal_bytes) B" \
  "$lower B changed cells" "$(ratio "$(field "$m" terminal_bytes)" "$lower")" "<= 1.5"
row "   The same session at 80x24" "$(field "$work/session24" terminal_bytes) B" \
  "$lower B changed cells" "$(ratio "$(field "$work/session24" terminal_bytes)" "$lower")" ""
row "   Full repaint at each of $(field "$f" presents) frames" "$(field "$f" full_repaint_bytes) B" \
  "$lower B changed cells" "$(ratio "$(field "$f" full_repaint_bytes)" "$lower")" ""
row "3. Peak resident memory (VmHWM)" "$(field "$m" peak_kb) kB" \
  "$(field "$y" peak_kb) kB bare ncursesw" "$(ratio "$(field "$m" peak_kb)" "$(field "$y" peak_kb)")" "<= 1.3"
row "   Proportional set size (Pss)" "$(field "$m" pss_kb) kB" \
  "$(field "$y" pss_kb) kB bare ncursesw" "$(ratio "$(field "$m" pss_kb)" "$(field "$y" pss_kb)")" ""
row "4. Instructions per key, real terminal" "$((real_ir / keys))" \
  "$((model_ir / keys)) on the test doubles" "$(ratio "$real_ir" "$model_ir")" ""
if [ -n "$cards" ]; then
  c=$work/cards.pdf p=$work/cards.file
  # From the card's key to the next question includes the question's two tones: the virtual
  # printer's own time is what it takes beyond the same card printed to a file.
  for n in 1 10 100; do
    pdf_ms=$(field "$c" card_${n}_ms) file_ms=$(field "$p" card_${n}_ms)
    peak=$(field "$c" card_${n}_peak_kb)
    row "5. Card $n of a run: PDF work (PDF minus file)" \
      "$(awk -v a="$pdf_ms" -v b="$file_ms" 'BEGIN { printf "%.1f ms", a - b }')" \
      "900 ms browser" "$(awk -v a="$pdf_ms" -v b="$file_ms" 'BEGIN { printf "%.3f", (a - b) / 900 }')" \
      "< 0.01"
    row "   Card $n: peak resident memory" "$peak kB" "460800 kB browser" \
      "$(awk -v a="$peak" 'BEGIN { printf "%.3f", a / 460800 }')" "< 0.02"
    row "" "" "$(field "$y" peak_kb) kB bare ncursesw" "$(ratio "$peak" "$(field "$y" peak_kb)")" "<= 4"
  done
  # A card costs the same late in a run as early: card 100 against card 10 of the same run.
  work_ms() { awk -v a="$(field "$c" card_${1}_ms)" -v b="$(field "$p" card_${1}_ms)" 'BEGIN { print a - b }'; }
  row "5. Card 100 against card 10: PDF work" "$(work_ms 100) ms" "$(work_ms 10) ms card 10" \
    "$(ratio "$(work_ms 100)" "$(work_ms 10)")" "<= 1.3"
  row "   Card 100 against card 10: peak memory" "$(field "$c" card_100_peak_kb) kB" \
    "$(field "$c" card_10_peak_kb) kB card 10" \
    "$(ratio "$(field "$c" card_100_peak_kb)" "$(field "$c" card_10_peak_kb)")" "<= 1.1"
  row "   PDF bytes per card (100 cards)" "$(($(field "$c" printed_bytes) / 100)) B" "" "" ""
else
  row "5. Virtual printer" "not in this build" "$(head -c 60 "$work/cards.err" | tr '\n' ' ')" "" ""
fi
for n in 1000 10000; do
  row "6. Recall among $n label files" "$(field "$g" recall_${n}_us) us" \
    "$(field "$g" recall_10_us) us among 10" "$(ratio "$(field "$g" recall_${n}_us)" "$(field "$g" recall_10_us)")" ""
done
row "7. Import of a folder of 1,000 audio files" "$folder_ms ms" "2000 ms" \
  "$(ratio "$folder_ms" 2000)" "< 1"
row "   Import of a playlist of 10,000 entries" "$playlist_ms ms" "2000 ms" \
  "$(ratio "$playlist_ms" 2000)" "< 1"
# worst_rows NAME "MS KB": the time and the peak memory of one worst case against the goals.
worst_rows() {
  local ms=${2% *} kb=${2#* }
  row "8. Import of $1" "$ms ms" "2000 ms" "$(ratio "$ms" 2000)" "<= 1"
  row "   peak resident memory" "$kb kB" "65536 kB" "$(ratio "$kb" 65536)" "<= 1"
}
worst_rows "16 MB of Han text" "$han"
worst_rows "a 16 MB M3U" "$m3u"
worst_rows "a 16 MB CSV" "$csv"
worst_rows "a 16 MB XSPF" "$xspf"
worst_rows "16 MB of empty XML elements" "$empty"
worst_rows "a 16 MB iTunes library" "$library"
worst_rows "a folder: a 1 GB .mp3, not audio" "$fake"
if [ -n "${VERBOSE:-}" ]; then
  echo
  echo "Where the instructions go, real terminal:"
  callgrind_annotate --inclusive=no "$work/cg.real" 2>/dev/null | sed -n '/^Ir/,/^$/p;' | head -5
  callgrind_annotate --inclusive=no "$work/cg.real" 2>/dev/null | grep -E '^ *[0-9,]+ ' | head -15
fi
