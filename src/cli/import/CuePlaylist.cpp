// CUE sheets: TRACK, TITLE, PERFORMER (the sheet's own is every track's default and the album
// artist) and INDEX 01; a track runs until the next track's INDEX 01 in the same file, the last
// in a file to that file's end.
#include <array>
#include <charconv>

#include "cli/import/Playlist.h"
#include "cli/import/PlaylistLines.h"
#include "text/Blanks.h"

namespace vorlix {

namespace {

// The value of a CUE command: a quoted string, or the rest of the line.
std::string cueValue(std::string_view rest) {
  rest = trimBlanks(rest);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const auto close = rest.find('"');
    return std::string(close == std::string_view::npos ? rest : rest.substr(0, close));
  }
  return std::string(rest);
}

// A FILE command's file: quoted, or the words before the type.
std::string cueFile(std::string_view rest) {
  rest = trimBlanks(rest);
  if (!rest.empty() && rest.front() == '"') return cueValue(rest);
  const auto gap = rest.find_last_of(" \t");
  return std::string(trimBlanks(gap == std::string_view::npos ? rest : rest.substr(0, gap)));
}

// "mm:ss:ff" in frames of 1/75 second.
std::optional<std::int64_t> cueFrames(std::string_view time) {
  std::array<std::int64_t, 3> parts{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const char* begin = time.data() + at;
    const auto [end, error] = std::from_chars(begin, time.data() + time.size(), parts[i]);
    if (error != std::errc{} || end == begin || parts[i] < 0) return std::nullopt;
    at = static_cast<std::size_t>(end - time.data());
    if (i < 2) {
      if (at >= time.size() || time[at] != ':') return std::nullopt;
      ++at;
    }
  }
  if (at != time.size() || parts[1] >= 60 || parts[2] >= 75 || parts[0] > 100000)
    return std::nullopt;
  return (parts[0] * 60 + parts[1]) * 75 + parts[2];
}

Playlist parseCueLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  struct CueTrack {
    Track track;
    bool hasPerformer = false;
    int file = 0;
    std::optional<std::int64_t> start;  // INDEX 01, in frames
    bool audio = true;
  };
  std::vector<CueTrack> tracks;
  std::vector<std::string> files;
  int number = 0;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    const auto space = line.find_first_of(" \t");
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    if (startsWithWord(line, "FILE")) {
      files.push_back(cueFile(rest));
    } else if (startsWithWord(line, "TRACK")) {
      CueTrack next;
      next.track.line = number;
      next.file = static_cast<int>(files.size());
      if (!files.empty()) next.track.location = files.back();
      const std::string_view fields = trimBlanks(rest);
      const auto gap = fields.find_first_of(" \t");
      const std::string_view type =
          gap == std::string_view::npos ? "" : trimBlanks(fields.substr(gap));
      next.audio = type.empty() || startsWithWord(type, "AUDIO");
      next.track.title = "Track " + std::string(fields.substr(0, gap));
      tracks.push_back(std::move(next));
    } else if (startsWithWord(line, "TITLE")) {
      (tracks.empty() ? playlist.title : tracks.back().track.title) = cueValue(rest);
    } else if (startsWithWord(line, "PERFORMER")) {
      if (tracks.empty()) {
        playlist.albumArtist = cueValue(rest);
      } else {
        tracks.back().track.artist = cueValue(rest);
        tracks.back().hasPerformer = true;
      }
    } else if (startsWithWord(line, "INDEX") && !tracks.empty()) {
      const std::string_view fields = trimBlanks(rest);
      const auto gap = fields.find_first_of(" \t");
      if (gap == std::string_view::npos)
        throw PlaylistError(number, lineNumbered(number, "an INDEX without a time"));
      int index = -1;
      std::from_chars(fields.data(), fields.data() + gap, index);
      const auto frames = cueFrames(trimBlanks(fields.substr(gap)));
      if (!frames)
        throw PlaylistError(number, lineNumbered(number, "an INDEX time is not mm:ss:ff"));
      if (index == 1) tracks.back().start = frames;
    }
  }
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    CueTrack& t = tracks[i];
    if (!t.audio) continue;
    if (!t.hasPerformer) t.track.artist = playlist.albumArtist;
    const CueTrack* next = i + 1 < tracks.size() ? &tracks[i + 1] : nullptr;
    if (next && next->file == t.file) {
      if (t.start && next->start && *next->start > *t.start)
        t.track.milliseconds = (*next->start - *t.start) * 1000 / 75;
    } else if (t.start) {
      // The last track of its file runs to the file's end.
      t.track.startInFile = *t.start * 1000 / 75;
    }
    playlist.tracks.push_back(std::move(t.track));
  }
  return playlist;
}

}  // namespace

Recognition recogniseCue(const PlaylistSample& sample) {
  bool track = false, index = false;
  for (std::string_view line : sample.lines) {
    track = track || startsWithWord(line, "TRACK");
    index = index || startsWithWord(line, "INDEX");
  }
  return track && index ? Recognition::Hint : Recognition::No;
}

Playlist parseCue(std::string_view text, ImportLibraries&) {
  return parseCueLines(linesOf(text));
}

}  // namespace vorlix
