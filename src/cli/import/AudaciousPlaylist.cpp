// SPDX-License-Identifier: GPL-3.0-or-later
// Audacious playlists (.audpl): "title=" the playlist's title, then each entry a "uri=" line and
// the fields of it that follow ("title=", "artist=", "length=" in milliseconds, ...), every
// value percent-encoded.
#include <string>

#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLines.h"
#include "cli/import/TrackNames.h"
#include "text/Blanks.h"

namespace vorlix {

// Recognises and reads playlists made of key=value lines. Recognition needs a first line of either
// key and a "uri=" line in the sample. Parsing is a small state machine: each "uri" line closes
// the open entry and begins the next, and the fields after it fill that entry until finish() turns
// it into a track.
Recognition recogniseAudacious(const PlaylistSample& sample) {
  const bool begins =
      sample.firstLine.starts_with("title=") || sample.firstLine.starts_with("uri=");
  if (!begins) return Recognition::No;
  for (std::string_view line : sample.lines)
    if (line.starts_with("uri=")) return Recognition::FirstLine;
  return Recognition::No;
}

Playlist parseAudacious(std::string_view text, ImportLibraries&, const ReadOptions&) {
  Playlist playlist;
  struct Entry {
    std::string title, artist, length;
    int lengthLine = 0;
  };
  std::optional<Entry> entry;
  Track track;
  // Does nothing before the first "uri". Afterwards it resets both track and entry, so that an
  // album or artist does not carry over into the next entry.
  const auto finish = [&] {
    if (!entry) return;
    if (entry->title.empty())
      nameTrackAfterFile(track, track.location);
    else
      artistAndTitle(entry->artist, entry->title, track.artist, track.title);
    track.milliseconds = millisecondsGiven(entry->length, entry->lengthLine, playlist);
    addTrack(playlist, std::move(track));
    track = Track();
    entry.reset();
  };
  int number = 0;
  for (std::string_view raw : linesOf(text)) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    // Splits at the first '=' only, so later ones stay in the value.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string value = percentDecoded(line.substr(equals + 1));
    if (key == "uri") {
      finish();
      entry.emplace();
      track.line = number;
      track.location = value;
    } else if (!entry) {
      // Before any "uri" a title is the playlist's own; after one it is the entry's.
      if (key == "title") playlist.title = value;
    } else if (key == "title") {
      entry->title = value;
    } else if (key == "artist") {
      entry->artist = value;
    } else if (key == "length") {
      entry->length = value;
      entry->lengthLine = number;
    } else if (key == "album") {
      track.album = value;
    }
  }
  // No further "uri" line follows the last entry, so it is closed here.
  finish();
  return playlist;
}

}  // namespace vorlix
