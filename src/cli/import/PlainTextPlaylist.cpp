// SPDX-License-Identifier: GPL-3.0-or-later
// Plain text: one title a line, "Artist - Title" split, a length at the end ("3:45", "(3:45)",
// "[3:45]") and numbering at the start ("1.", "01 ", "A1") read as such; blank lines skipped; a
// line of --- or "Side B" (or "B:") between the sides, as a record's "B1" does; in a numbered or
// timed list, a heading before the tracks is the tape's title and one over a block of them
// divides the sides.
#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/SafeText.h"
#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLines.h"
#include "cli/import/TrackNames.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// "Side B", "side 2", "B:": which side a line of plain text heads (1 or 2), else 0.
int sideHeading(std::string_view line) {
  std::string l = lowerAscii(trimBlanks(line));
  const bool colon = !l.empty() && l.back() == ':';
  if (colon) l.pop_back();
  l = std::string(trimBlanks(l));
  if (colon && (l == "a" || l == "b")) return l == "a" ? 1 : 2;
  for (const auto& [words, side] :
       std::array<std::pair<std::string_view, int>, 10>{{{"side a", 1},
                                                         {"side 1", 1},
                                                         {"side one", 1},
                                                         {"a side", 1},
                                                         {"a-side", 1},
                                                         {"side b", 2},
                                                         {"side 2", 2},
                                                         {"side two", 2},
                                                         {"b side", 2},
                                                         {"b-side", 2}}})
    if (l == words) return side;
  return 0;
}

// A running time at the end of a line of plain text: " 3:45", "(3:45)", "[3:45]"; the line
// is left without it.
std::optional<std::int64_t> trailingLength(std::string_view& line) {
  std::string_view rest = line;
  std::string_view time;
  if (!rest.empty() && (rest.back() == ')' || rest.back() == ']')) {
    const char open = rest.back() == ')' ? '(' : '[';
    const auto at = rest.rfind(open);
    if (at == std::string_view::npos) return std::nullopt;
    time = rest.substr(at + 1, rest.size() - at - 2);
    rest = rest.substr(0, at);
  } else {
    const auto gap = rest.find_last_of(" \t");
    if (gap == std::string_view::npos) return std::nullopt;
    time = rest.substr(gap + 1);
    rest = rest.substr(0, gap);
  }
  if (time.find(':') == std::string_view::npos) return std::nullopt;
  const auto ms = clockMilliseconds(time);
  if (!ms) return std::nullopt;
  rest = trimBlanks(rest);
  // What stood between the title and its time: "Song - 3:45", "Song, 3:45".
  while (!rest.empty() && std::string_view("-,\u2013").find(rest.back()) != std::string_view::npos)
    rest = trimBlanks(rest.substr(0, rest.size() - 1));
  if (rest.empty()) return std::nullopt;
  line = rest;
  return ms;
}

// A line with its tabs as blanks: a track list copied from a web page ("A1<TAB>Money<TAB>6:30").
std::string_view untabbed(std::string_view line, std::deque<std::string>& kept) {
  if (line.find('\t') == std::string_view::npos) return line;
  std::string& out = kept.emplace_back();
  for (char c : line) {
    if (c != '\t')
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  return trimBlanks(out);
}

struct Entry {
  std::string_view text;
  int line = 0;
  // Made for the entries that can reach a label only: a list of half a million lines would
  // otherwise hold as many tracks.
  std::unique_ptr<Track> track;
  bool marked = false;  // numbered, timed or a file: what a list's tracks are
  char recordSide = 0;  // 'A' or 'B' for a record's "A1", "B2"
};

// The entries read as tracks: numbering, a length, a file, "Artist - Title".
void readEntries(std::vector<Entry>& entries) {
  // Numbering is read as numbering where it is plain ("1.", "A1") or where most lines have it:
  // "99 Luftballons" alone in a list keeps its number.
  const auto bare = std::count_if(entries.begin(), entries.end(), [](const Entry& e) {
    return leadingTrackNumber(e.text, true) > 0;
  });
  const bool numberedList = bare >= 2 && static_cast<std::size_t>(bare) * 2 >= entries.size();
  // Headings aside, the tracks past these are counted only.
  const std::size_t madeFor = 2 * TracksKept;
  Track counted;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (i < madeFor) e.track = std::make_unique<Track>();
    Track& track = i < madeFor ? *e.track : (counted = Track());
    track.line = e.line;
    std::string_view text = e.text;
    const char first = upperAscii(text[0]);
    const std::size_t numbering = leadingTrackNumber(text, numberedList);
    if (numbering > 0 && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1])) &&
        (first == 'A' || first == 'B'))
      e.recordSide = first;
    if (text.find("://") != std::string_view::npos && text.find(' ') == std::string_view::npos) {
      // A link or a stream: what it is, the import decides.
      track.location = std::string(text);
      track.title = std::string(text);
      e.marked = true;
    } else if (looksLikeAudioFileName(text)) {
      track.location = std::string(text);
      nameTrackAfterFile(track, text);
      e.marked = true;
    } else {
      text.remove_prefix(numbering);
      track.milliseconds = trailingLength(text);
      splitArtistTitle(text, track.artist, track.title);
      e.marked = numbering > 0 || track.milliseconds;
    }
  }
}

Playlist parsePlainTextLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  std::vector<Entry> entries;
  entries.reserve(lines.size());
  std::deque<std::string> untabbedLines;
  int number = 0;
  int breakLine = 0;
  std::optional<std::size_t> divisionAt;  // the entry that begins side 2
  const auto divide = [&](int at) {
    if (divisionAt)
      throw PlaylistError(
          at, lineNumbered(at,
                           "a second division of the sides, but a tape has two (the first "
                           "is on line " +
                               std::to_string(breakLine) + ")"));
    divisionAt = entries.size();
    breakLine = at;
  };
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = untabbed(trimBlanks(raw), untabbedLines);
    if (line.empty()) continue;
    if (line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos) {
      divide(number);
      continue;
    }
    if (const int side = sideHeading(line)) {
      if (side == 2 && !entries.empty()) divide(number);
      continue;
    }
    Entry entry;
    entry.text = line;
    entry.line = number;
    entries.push_back(std::move(entry));
  }
  readEntries(entries);

  // In a list whose tracks are numbered or timed, a line that is neither is a heading, not a
  // song: before the first track, the tape's title; over a block of tracks, side 2's heading.
  const auto marked =
      std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.marked; });
  const bool headed = marked >= 2 && static_cast<std::size_t>(marked) * 2 > entries.size();
  std::vector<bool> markedAfter(entries.size() + 1, false);
  for (std::size_t i = entries.size(); i-- > 0;)
    markedAfter[i] = markedAfter[i + 1] || entries[i].marked;
  bool anyTrack = false, sideA = false;
  std::optional<std::size_t> firstOfSideB;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (divisionAt == i) playlist.side1Tracks = playlist.tracks.size();
    if (headed && !e.marked && markedAfter[i + 1]) {
      if (!anyTrack && playlist.title.empty()) {
        playlist.title = std::string(e.text);
      } else if (anyTrack && !divisionAt) {
        divisionAt = i;
        playlist.side1Tracks = playlist.tracks.size();
      } else if (divisionAt != i) {
        warnOf(playlist, lineNumbered(e.line, "'" + shownSafely(e.text, 60) +
                                                  "' is taken as a heading, not a "
                                                  "song: it is left out"));
      }
      continue;
    }
    anyTrack = true;
    if (e.recordSide == 'A') sideA = true;
    if (e.recordSide == 'B' && sideA && !firstOfSideB) firstOfSideB = playlist.tracks.size();
    if (e.track)
      addTrack(playlist, std::move(*e.track));
    else
      ++playlist.tracksNotKept;
  }
  if (divisionAt == entries.size()) playlist.side1Tracks = playlist.tracks.size();
  if (!playlist.side1Tracks && firstOfSideB) playlist.side1Tracks = firstOfSideB;
  return playlist;
}

}  // namespace

Recognition recognisePlainText(const PlaylistSample&) {
  return Recognition::No;
}

Playlist parsePlainText(std::string_view text, ImportLibraries&, const ReadOptions&) {
  return parsePlainTextLines(linesOf(text));
}

}  // namespace vorlix
