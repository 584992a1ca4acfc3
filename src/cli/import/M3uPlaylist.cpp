// SPDX-License-Identifier: GPL-3.0-or-later
// M3U and M3U8: #EXTINF:LENGTH,Artist - Title before each entry (the length in seconds, m:ss
// or h:mm:ss); an entry without a name is named after its file; #EXTART the artist of the
// next entry; #PLAYLIST the title; iTunes' "Name - Artist" read the right way round.
#include <optional>
#include <string>
#include <utility>

#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLines.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// Whether a path holds a folder of this name (without regard to case).
bool inFolderNamed(std::string_view path, std::string_view name) {
  const std::string lower = lowerAscii(path);
  const std::string folder = lowerAscii(name);
  for (std::size_t at = lower.find(folder); at != std::string::npos;
       at = lower.find(folder, at + 1)) {
    const std::size_t end = at + folder.size();
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if ((at == 0 || separator(lower[at - 1])) && end < lower.size() && separator(lower[end]))
      return true;
  }
  return false;
}

// iTunes writes "#EXTINF:355,Name - Artist", the other way round from every other player. Its
// entries are known by their path (".../iTunes Media/Music/Queen/...") or by a folder of the
// artist's name; the tags, when the files are there, decide.
void nameTheRightWayRound(Track& track) {
  if (track.artist.empty()) return;
  const std::string lower = lowerAscii(track.location);
  const bool iTunes = lower.find("itunes media") != std::string::npos ||
                      lower.find("itunes music") != std::string::npos;
  const bool reversed =
      inFolderNamed(track.location, track.title) && !inFolderNamed(track.location, track.artist);
  if (!iTunes && !reversed) return;
  std::swap(track.artist, track.title);
  track.namedAfterFile = true;
}

Playlist parseM3uLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct Info {
    std::optional<std::int64_t> milliseconds;
    std::string name;
    int line = 0;
  };
  std::optional<Info> info;
  std::string artist;  // #EXTART
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    if (line.empty()) continue;
    if (startsWithWord(line, "#EXTINF:")) {
      const std::string_view rest = line.substr(8);
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != ',' && rest[end] != ' ') ++end;
      Info next;
      next.line = number;
      next.milliseconds = lengthGiven(rest.substr(0, end), number, playlist);
      // The name follows the first comma outside the quoted attributes.
      bool quoted = false;
      for (std::size_t i = end; i < rest.size(); ++i) {
        if (rest[i] == '"') quoted = !quoted;
        if (rest[i] == ',' && !quoted) {
          next.name = std::string(trimBlanks(rest.substr(i + 1)));
          break;
        }
      }
      info = std::move(next);
    } else if (startsWithWord(line, "#EXTART:")) {
      artist = std::string(trimBlanks(line.substr(8)));
    } else if (startsWithWord(line, "#PLAYLIST:")) {
      playlist.title = std::string(trimBlanks(line.substr(10)));
    } else if (line.front() != '#') {
      Track track;
      track.line = number;
      track.location = std::string(line);
      const bool named = info && !info->name.empty();
      if (named)
        nameTrack(track, info->name);
      else
        nameTrackAfterFile(track, line);
      if (named && !track.namedAfterFile) nameTheRightWayRound(track);
      if (info) {
        track.milliseconds = info->milliseconds;
        track.line = info->line;
      }
      if (!artist.empty() && track.artist.empty()) track.artist = artist;
      addTrack(playlist, std::move(track));
      info.reset();
      artist.clear();
    }
  }
  return playlist;
}

}  // namespace

Recognition recogniseM3u(const PlaylistSample& sample) {
  if (startsWithWord(sample.firstLine, "#EXTM3U") || startsWithWord(sample.firstLine, "#EXTINF:"))
    return Recognition::FirstLine;
  for (std::string_view line : sample.lines)
    if (startsWithWord(line, "#EXTINF:")) return Recognition::Line;
  return Recognition::No;
}

Playlist parseM3u(std::string_view text, ImportLibraries&, const ReadOptions&) {
  return parseM3uLines(linesOf(text));
}

}  // namespace vorlix
