// SPDX-License-Identifier: GPL-3.0-or-later
// Playlists exported as CSV, with a header row that names the columns: the title's ("Track
// Name", "Title") and perhaps the artist's ("Artist Name(s)") and the length's ("Duration (ms)"),
// read with the CSV reader of the import's libraries.
#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "cli/import/ImportLibraries.h"
#include "cli/import/Playlist.h"
#include "cli/import/TrackNames.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// Reads a table of tracks whose columns are found by the names in its header row. delimiterOf
// tries each delimiter on the header line until one yields a known title column; recognition stops
// there, and parsing hands that delimiter to the library's CSV reader. Header names are matched
// after column() has normalised them, and each later row becomes a track unless it has neither
// title nor artist. The name lists run from most to least preferred.
constexpr std::array<std::string_view, 7> TitleColumns = {
    "track name", "title", "track title", "song", "song name", "song title", "name"};
constexpr std::array<std::string_view, 8> ArtistColumns = {
    "artist name(s)", "artist name",  "artist",    "artists",
    "artist(s)",      "track artist", "performer", "creator"};
constexpr std::array<std::string_view, 7> LengthColumns = {
    "duration (ms)", "duration_ms", "track duration (ms)", "duration",
    "length",        "time",        "track duration"};
constexpr std::array<std::string_view, 3> PlaylistColumns = {"playlist name", "playlist",
                                                             "playlist title"};
constexpr std::array<char, 3> Delimiters = {',', ';', '\t'};

// Strips blanks, one pair of quotes and case, so a quoted " Track Name " matches "track name". The
// names in the lists therefore have to be lower case.
std::string column(std::string_view cell) {
  cell = trimBlanks(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
    cell = cell.substr(1, cell.size() - 2);
  return lowerAscii(trimBlanks(cell));
}

template <std::size_t N>
std::optional<std::size_t> find(const std::vector<std::string>& header,
                                const std::array<std::string_view, N>& names) {
  // The list's order wins over the header's: for the columns "name", "title" this gives 1, since
  // "title" stands before "name" in TitleColumns.
  for (std::string_view name : names)
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return i;
  return std::nullopt;
}

// The cells of a header line split at a delimiter outside quotes.
std::vector<std::string> headerCells(std::string_view line, char delimiter) {
  std::vector<std::string> cells;
  bool quoted = false;
  std::size_t start = 0;
  // Runs one step past the end so that the last cell, which no delimiter closes, is added too.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    // A doubled quote inside a quoted cell flips this twice and so leaves it as it was.
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == delimiter && !quoted)) {
      cells.push_back(column(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return cells;
}

std::optional<char> delimiterOf(std::string_view line) {
  for (char d : Delimiters) {
    const auto cells = headerCells(line, d);
    // Two cells at least: a line that says only "Title" is not taken for a header.
    if (cells.size() >= 2 && find(cells, TitleColumns)) return d;
  }
  return std::nullopt;
}

}  // namespace

bool looksLikeCsvHeader(std::string_view line) {
  return delimiterOf(line).has_value();
}

Recognition recogniseCsv(const PlaylistSample& sample) {
  const std::string_view first = sample.firstLine;
  return !first.empty() && first.front() != '#' && looksLikeCsvHeader(first)
             ? Recognition::FirstLine
             : Recognition::No;
}

Playlist parseCsvPlaylist(std::string_view text, ImportLibraries& libraries, const ReadOptions&) {
  std::string_view first = text;
  while (!first.empty() && (first.front() == '\n' || first.front() == '\r')) first.remove_prefix(1);
  // The header is looked for in the first line that is not empty; without a line end, the whole
  // text is that line.
  const auto delimiter = delimiterOf(first.substr(0, first.find_first_of("\r\n")));
  if (!delimiter)
    throw PlaylistError(1,
                        "line 1: a CSV playlist needs a header row that names the title "
                        "column (such as \"Track Name\" or \"Title\")");
  // The header and the tracks a playlist keeps; the rest are counted.
  const CsvRecords read = libraries.csv(text, *delimiter, TracksKept + 1);
  const auto& records = read.records;
  Playlist playlist;
  playlist.tracksNotKept = read.notKept;
  // The steps below take records.front() as the header, so there has to be one.
  if (records.empty()) return playlist;
  std::vector<std::string> header;
  for (const std::string& cell : records.front()) header.push_back(column(cell));
  // A video site's export of a playlist: its own row, then video IDs, and no track's name.
  const std::array<std::string_view, 2> videos = {"playlist id", "video id"};
  if (std::any_of(records.begin(), records.end(), [&](const auto& record) {
        return !record.empty() &&
               std::find(videos.begin(), videos.end(), column(record.front())) != videos.end();
      }))
    throw PlaylistError(1,
                        "it is a YouTube Takeout list of video IDs, not a track list: it names "
                        "no track; make a CSV of the tracks' names (a \"Title\" and an "
                        "\"Artist\" column) and import that");
  // Used without a test: it relies on delimiterOf having found one of TitleColumns in this same
  // header line.
  const std::size_t title = *find(header, TitleColumns);
  const auto artist = find(header, ArtistColumns);
  const auto length = find(header, LengthColumns);
  const auto playlistName = find(header, PlaylistColumns);
  // Only names such as "duration (ms)" and "duration_ms" contain "ms"; a plain "duration" or
  // "time" goes to lengthGiven instead.
  const bool milliseconds = length && header[*length].find("ms") != std::string::npos;
  // Starts at 1 because record 0 is the header. read.lines is indexed alongside the records and
  // gives each one's line in the file.
  for (std::size_t r = 1; r < records.size(); ++r) {
    const auto& record = records[r];
    const int line = read.lines[r];
    const auto cell = [&](std::optional<std::size_t> i) {
      // A column the header lacks and a row too short to reach it both give an empty string.
      return i && *i < record.size() ? std::string(trimBlanks(record[*i])) : std::string();
    };
    // The first row with a playlist name supplies the title; later ones are ignored.
    if (playlist.title.empty()) playlist.title = cell(playlistName);
    Track track;
    track.line = line;
    const std::string name = cell(title);
    std::string by = cell(artist);
    if (name.empty() && by.empty()) continue;
    if (artist) {
      // "Daft Punk, Pharrell Williams" for "Get Lucky (feat. Pharrell Williams)": the first is
      // the main artist when the title names the others.
      if (const auto comma = by.find(", "); comma != std::string::npos) {
        // Holds only if every name after the first comma occurs in the title. In the example comma
        // is 9 and the other name starts at 11; it is in the title, so by is cut to "Daft Punk".
        // For "A, B, C" with only B in the title, all three stay.
        bool named = true;
        for (std::size_t at = comma; at != std::string::npos;) {
          const std::size_t from = at + 2;
          const std::size_t next = by.find(", ", from);
          const std::string other = by.substr(from, next == std::string::npos ? next : next - from);
          named = named && name.find(other) != std::string::npos;
          at = next;
        }
        if (named) by.resize(comma);
      }
      track.title = name;
      // With an artist column but an empty cell, the title is kept whole rather than searched for
      // an artist.
      if (by.empty())
        track.artist.clear();
      else
        artistAndTitle(by, name, track.artist, track.title);
    } else {
      // With no artist column at all, the title cell may hold both, so it is split.
      splitArtistTitle(name, track.artist, track.title);
    }
    if (length) {
      const std::string value = cell(length);
      track.milliseconds = milliseconds ? millisecondsGiven(value, line, playlist)
                                        : lengthGiven(value, line, playlist);
    }
    addTrack(playlist, std::move(track));
  }
  return playlist;
}

}  // namespace vorlix
