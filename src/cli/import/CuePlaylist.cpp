// SPDX-License-Identifier: GPL-3.0-or-later
// CUE sheets: TRACK, TITLE, PERFORMER (the sheet's own is every track's default and the album
// artist), FILE and INDEX.
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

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

std::string cueTime(std::int64_t frames) {
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return two(frames / 75 / 60) + ":" + two(frames / 75 % 60) + ":" + two(frames % 75);
}

struct CueTrack {
  Track track;
  bool hasPerformer = false;
  bool audio = true;
  std::string number;  // as the TRACK command gives it
  // The FILE its INDEX 01 is in (the one of its TRACK command until then), as a count of the
  // FILE commands so far, and that INDEX in frames.
  std::size_t file = 0;
  std::optional<std::int64_t> start;
  int startLine = 0;
  // Its pregap's INDEX 00 and the FILE that is in.
  std::optional<std::int64_t> pregap;
  std::size_t pregapFile = 0;
};

// Each track runs from its INDEX 01 to the next track's INDEX 01 in the same file, or to the end
// of its file, which the audio file tells. So in every layout a ripper writes - one file, a file
// a track with the gaps appended to the end of the previous file, left out or at the start of
// the next file - the tracks' lengths add up to the audio. The first track of a file begins at
// its pregap when that is in the same file.
void cueLengths(std::vector<CueTrack>& tracks, Playlist& playlist) {
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    CueTrack& t = tracks[i];
    if (!t.start) continue;
    std::int64_t begin = *t.start;
    const bool firstInFile = i == 0 || tracks[i - 1].file != t.file;
    if (firstInFile && t.pregap && t.pregapFile == t.file && *t.pregap < begin) begin = *t.pregap;
    const CueTrack* next = i + 1 < tracks.size() ? &tracks[i + 1] : nullptr;
    if (!next || next->file != t.file) {
      // The last track of its file runs to the file's end.
      t.track.startInFile = begin * 1000 / 75;
    } else if (next->start && *next->start > begin) {
      t.track.milliseconds = (*next->start - begin) * 1000 / 75;
    } else if (next->start && t.audio) {
      warnOf(playlist,
             lineNumbered(next->startLine,
                          "track " + next->number + " begins at " + cueTime(*next->start) +
                              ", not after track " + t.number + " (line " +
                              std::to_string(t.startLine) + ", at " + cueTime(begin) +
                              "): the INDEX times of a file run forward; the length of track " +
                              t.number + " is taken as unknown"));
    }
  }
}

Playlist parseCueLines(const std::vector<std::string_view>& lines) {
  Playlist playlist;
  std::vector<CueTrack> tracks;
  std::vector<std::string> files;
  int number = 0;
  // The tracks a playlist keeps and the one after, whose start ends the last; the rest are
  // counted, their lines passed over.
  bool counting = false;
  for (std::string_view raw : lines) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    const auto space = line.find_first_of(" \t");
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    if (startsWithWord(line, "TRACK") && tracks.size() > TracksKept) counting = true;
    if (counting) {
      if (startsWithWord(line, "TRACK")) ++playlist.tracksNotKept;
      continue;
    }
    if (startsWithWord(line, "FILE")) {
      files.push_back(cueFile(rest));
    } else if (startsWithWord(line, "TRACK")) {
      CueTrack next;
      next.track.line = number;
      next.file = files.size();
      if (!files.empty()) next.track.location = files.back();
      const std::string_view fields = trimBlanks(rest);
      const auto gap = fields.find_first_of(" \t");
      const std::string_view type =
          gap == std::string_view::npos ? "" : trimBlanks(fields.substr(gap));
      next.audio = type.empty() || startsWithWord(type, "AUDIO");
      next.number = std::string(fields.substr(0, gap));
      next.track.title = "Track " + next.number;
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
      CueTrack& t = tracks.back();
      if (index == 0) {
        t.pregap = frames;
        t.pregapFile = files.size();
      } else if (index == 1) {
        t.start = frames;
        t.startLine = number;
        t.file = files.size();
        if (!files.empty()) t.track.location = files.back();
      }
    }
  }
  cueLengths(tracks, playlist);
  for (CueTrack& t : tracks) {
    if (!t.audio) continue;
    if (!t.hasPerformer) t.track.artist = playlist.albumArtist;
    addTrack(playlist, std::move(t.track));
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

Playlist parseCue(std::string_view text, ImportLibraries&, const ReadOptions&) {
  return parseCueLines(linesOf(text));
}

}  // namespace vorlix
