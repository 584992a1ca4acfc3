// SPDX-License-Identifier: GPL-3.0-or-later
// PLS: FileN, TitleN and LengthN in seconds (-1 unknown), in the order of their numbers;
// X-GNOME-Title the title.
#include <cctype>
#include <charconv>
#include <map>

#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLines.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// Works in two passes, since the keys of one entry may stand apart and in any order: the first
// gathers them by number, the second turns each entry with a file or a title into a track. Lines
// without '=', such as the [playlist] header, are passed over.
Playlist parsePlsLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct Entry {
    std::string file, title, length;
    int line = 0, lengthLine = 0;
  };
  // Sorted by number as a number, so File2 comes before File10 wherever they stand; gaps do no
  // harm, and a key given twice keeps its last value.
  std::map<long, Entry> entries;
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = lowerAscii(trimBlanks(line.substr(0, equals)));
    const std::string_view value = trimBlanks(line.substr(equals + 1));
    // The title GNOME's players give the playlist.
    if (key == "x-gnome-title") {
      playlist.title = std::string(value);
      continue;
    }
    std::string_view name = key;
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    // "file12" splits at 4 into "file" and 12. A key without a number ("version") is skipped, as
    // is one of more than six digits, so the number always fits a long.
    if (digits == name.size() || name.size() - digits > 6) continue;
    long n = 0;
    std::from_chars(name.data() + digits, name.data() + name.size(), n);
    Entry& e = entries[n];
    const std::string_view what = name.substr(0, digits);
    if (what == "file") {
      e.file = std::string(value);
      e.line = number;
    } else if (what == "title") {
      e.title = std::string(value);
      // A title's line counts only until a FileN gives its own.
      if (e.line == 0) e.line = number;
    } else if (what == "length") {
      e.length = std::string(value);
      e.lengthLine = number;
    }
  }
  for (auto& [n, e] : entries) {
    // A lone LengthN, or an unknown key ending in digits, leaves an entry that names nothing.
    if (e.file.empty() && e.title.empty()) continue;
    Track track;
    track.line = e.line;
    track.location = e.file;
    if (!e.title.empty())
      nameTrack(track, e.title);
    else
      nameTrackAfterFile(track, e.file);
    track.milliseconds = lengthGiven(e.length, e.lengthLine, playlist);
    addTrack(playlist, std::move(track));
  }
  return playlist;
}

}  // namespace

Recognition recognisePls(const PlaylistSample& sample) {
  if (lowerAscii(sample.firstLine) == "[playlist]") return Recognition::FirstLine;
  // Without the header a first entry is only a hint; substr takes lines shorter than six
  // characters whole.
  for (std::string_view line : sample.lines)
    if (lowerAscii(line.substr(0, 6)) == "file1=") return Recognition::Hint;
  return Recognition::No;
}

Playlist parsePls(std::string_view text, ImportLibraries&, const ReadOptions&) {
  return parsePlsLines(linesOf(text));
}

}  // namespace vorlix
