// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/AudioTracks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>

#include "cli/SafeText.h"
#include "cli/import/ImportLibraries.h"
#include "cli/import/TrackNames.h"
#include "text/AsciiCase.h"

namespace vorlix {

namespace {

// Fills gaps in a playlist from the audio files it names, or builds a playlist from a folder's
// files. For completion, fileNamed looks for each entry on disk, AudioCache reads its tags once,
// and lengths and names are taken over where they are wanting. For folders, folderPlaylist reads,
// sorts and names the files, and discsPlaylist runs it for each sub-folder in disc order and
// merges the results. Paths are joined to the given folder before a file is looked up or read.
std::string joined(const std::string& folder, const std::string& path) {
  if (path.starts_with("/") || folder.empty() || folder == ".") return path;
  return folder.ends_with("/") ? folder + path : folder + "/" + path;
}

// "Track 2" before "Track 10".
bool naturallyBefore(const std::string& a, const std::string& b) {
  // Walks both names together, comparing runs of digits as numbers and the rest byte by byte.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (da && db) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
      while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
      // With leading zeros gone, the longer run is the larger number, so nothing is converted and
      // no length of digits can overflow. "2" against "10" is decided here, 1 < 2; "02" and "2"
      // are equal and the walk goes on.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // The name that runs out first comes first. When both are used up this is false, as a sort's
  // comparison needs for equal items.
  return a.size() - i < b.size() - j;
}

// The audio files read so far, so that a CUE sheet's tracks read their file once.
class AudioCache {
 public:
  explicit AudioCache(ImportLibraries& libraries) : libraries_(libraries) {}
  const std::optional<AudioFile>& operator[](const std::string& path) {
    auto it = files_.find(path);
    // A file that could not be read is stored as an empty optional too, so it is not tried again.
    // Adding to a std::map moves no element, so references returned earlier stay valid.
    if (it == files_.end()) it = files_.emplace(path, libraries_.audioFile(path)).first;
    return it->second;
  }

 private:
  ImportLibraries& libraries_;
  std::map<std::string, std::optional<AudioFile>> files_;
};

bool isThere(const std::string& path) {
  std::error_code error;
  // A path that cannot be examined counts as not there instead of throwing.
  return std::filesystem::exists(path, error);
}

// The file a playlist's entry names, as a path from the playlist's folder: the entry as it is,
// else percent-decoded (a relative URL, "My%20Song.mp3"), else a file of the same name with
// another audio extension (an image ripped as WAV and kept as FLAC). Nothing when none is
// there; nothing either, but no file missing, for an entry that is no local file (a URL).
struct FileNamed {
  std::string path;  // empty when the entry names no file here
  bool missing = false;
};

FileNamed fileNamed(const std::string& folder, const std::string& location) {
  const std::string local = localPathOf(location);
  if (local.empty()) {
    // A path of another system (C:\Music\..., \\server\...) is a file that is not here.
    const bool url = location.find("://") != std::string::npos;
    return {"", !url};
  }
  // The undecoded path goes first, as a file name may really contain "%20". The decoded one is
  // added only when it differs.
  std::vector<std::string> candidates = {joined(folder, local)};
  if (const std::string decoded = joined(folder, percentDecoded(local));
      decoded != candidates.front())
    candidates.push_back(decoded);
  for (const std::string& path : candidates)
    if (isThere(path)) return {path, false};
  static constexpr std::array<std::string_view, 7> others = {"flac", "wav", "ape", "wv",
                                                             "mp3",  "ogg", "m4a"};
  for (const std::string& path : candidates) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, as in "a.b/song", which has no extension to
    // swap.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) continue;
    for (std::string_view extension : others) {
      // The dot is kept: "cd/image.wav" is cut to "cd/image." and then tried as "cd/image.flac"
      // first, in the order of the list above.
      const std::string other = path.substr(0, dot + 1) + std::string(extension);
      if (isThere(other)) return {other, false};
    }
  }
  return {"", true};
}

// "3 of the 12 files the playlist names are not there ...", each named once.
std::string missingFiles(const std::vector<const Track*>& missing, std::size_t named,
                         const std::string& folder) {
  // Limits only the lines listed, not the count: 25 missing files give 20 lines and "and 5 more".
  constexpr std::size_t Listed = 20;
  std::string text =
      (missing.size() == 1 ? "1 of the " : std::to_string(missing.size()) + " of the ") +
      std::to_string(named) + (named == 1 ? " file" : " files") + " the playlist names " +
      (missing.size() == 1 ? "is" : "are") + " not there (relative paths start from " +
      shownSafely(folder, 60) +
      "), so their lengths and tags are unknown; move the playlist beside its "
      "files or mend its paths:";
  for (std::size_t n = 0; n < missing.size() && n < Listed; ++n)
    text += "\n  line " + std::to_string(missing[n]->line) + ": " +
            shownSafely(missing[n]->location, 60);
  if (missing.size() > Listed)
    text += "\n  and " + std::to_string(missing.size() - Listed) + " more";
  return text;
}

}  // namespace

std::size_t completeFromAudioFiles(Playlist& playlist, const std::string& folder,
                                   ImportLibraries& libraries) {
  AudioCache cache(libraries);
  std::map<std::string, bool> seen;  // each location once: whether it is there
  std::vector<const Track*> missing;
  for (Track& track : playlist.tracks) {
    if (track.location.empty()) continue;
    const FileNamed file = fileNamed(folder, track.location);
    // emplace succeeds only the first time a location is met, so ten tracks of one missing file
    // count once. The pointers stay good because the loop adds no tracks to the playlist.
    if (seen.emplace(track.location, !file.missing).second && file.missing)
      missing.push_back(&track);
    if (file.path.empty()) continue;
    const bool wantsLength = !track.milliseconds;
    // A playlist that gives only titles (PLS, ASX): the artist is in the file's tags.
    const bool wantsArtist = track.artist.empty();
    // Leaves the file unopened when the playlist already gives length, artist and a name of its
    // own.
    if (!wantsLength && !track.namedAfterFile && !wantsArtist) continue;
    const std::optional<AudioFile>& audio = cache[file.path];
    if (!audio) continue;
    if (wantsLength && audio->milliseconds) {
      const std::int64_t from = track.startInFile.value_or(0);
      // What remains after the track's start: a start at 3000000 in a file of 3240000 gives
      // 240000. A start at or past the file's end leaves the length unset rather than zero or
      // negative.
      if (*audio->milliseconds > from) track.milliseconds = *audio->milliseconds - from;
    }
    if (track.namedAfterFile && !audio->title.empty()) {
      // The artist may also have been guessed from the file's name, so it goes together with the
      // guessed title.
      track.artist.clear();
      if (audio->artist.empty())
        track.title = audio->title;
      else
        artistAndTitle(audio->artist, audio->title, track.artist, track.title);
      track.namedAfterFile = false;
    } else if (wantsArtist && !audio->artist.empty()) {
      // Copied first, because track.title is also where artistAndTitle puts its result.
      const std::string title = track.title;
      artistAndTitle(audio->artist, title, track.artist, track.title);
    }
    track.album = audio->album;
  }
  // First, as it tells why lengths and names may be wanting.
  if (!missing.empty())
    playlist.warnings.insert(playlist.warnings.begin(), missingFiles(missing, seen.size(), folder));
  return missing.size();
}

Playlist folderPlaylist(const std::string& folder, const std::vector<std::string>& names,
                        ImportLibraries& libraries) {
  struct File {
    std::string name;
    AudioFile audio;
  };
  Playlist playlist;
  playlist.fromFolder = true;
  std::vector<File> files;
  for (const std::string& name : names) {
    // Other kinds of file are passed over in silence; only one with an audio file's name that
    // cannot be read earns a warning.
    if (!libraries.isAudioFileName(name)) continue;
    auto audio = libraries.audioFile(joined(folder, name));
    if (!audio) {
      playlist.warnings.push_back(name + " is not an audio file Vorlix can read: it is left out");
      continue;
    }
    files.push_back({name, std::move(*audio)});
  }
  if (files.empty())
    throw PlaylistError(0,
                        "it holds no audio file Vorlix reads (MP3, FLAC, Ogg, Opus, M4A, "
                        "WAV and the others TagLib reads)");
  std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) {
    const auto key = [](const File& f) {
      // Orders by disc, then track. Track 0 means no number and is put last within its disc, so
      // tracks 0, 2, 1 come out as 1, 2, 0. Ties fall to the names.
      return std::pair(f.audio.disc, f.audio.track == 0 ? INT_MAX : f.audio.track);
    };
    if (key(a) != key(b)) return key(a) < key(b);
    return naturallyBefore(a.name, b.name);
  });
  for (std::size_t i = 0; i < files.size(); ++i) {
    const File& f = files[i];
    Track track;
    track.line = static_cast<int>(i) + 1;
    track.location = f.name;
    track.milliseconds = f.audio.milliseconds;
    track.disc = f.audio.disc;
    track.album = f.audio.album;
    if (f.audio.title.empty()) {
      // Without a title tag both parts come from the file's name, but a tagged artist then
      // overrides the guessed one.
      splitArtistTitle(nameFromFile(f.name), track.artist, track.title);
      if (!f.audio.artist.empty()) track.artist = f.audio.artist;
    } else if (f.audio.artist.empty()) {
      track.title = f.audio.title;
    } else {
      artistAndTitle(f.audio.artist, f.audio.title, track.artist, track.title);
    }
    addTrack(playlist, std::move(track));
  }
  // What every file tagged with it shares: a WAV without tags in an album's folder is of it.
  const auto shared = [&](auto field) -> std::string {
    std::string value;
    for (const File& f : files) {
      const std::string& v = f.audio.*field;
      // Untagged files have no say: "A", "", "A" share "A", while "A", "B" share nothing.
      if (v.empty()) continue;
      if (!value.empty() && v != value) return "";
      value = v;
    }
    return value;
  };
  divideAtRecordSides(playlist);
  playlist.title = shared(&AudioFile::album);
  playlist.albumArtist = shared(&AudioFile::albumArtist);
  return playlist;
}

// Looks for each word in turn, then for optional separators and a number of one to three digits
// that stands by itself.
int discOfFolder(std::string_view name) {
  std::string lower;
  for (char c : name)
    if (c != '/') lower += lowerAscii(c);
  for (std::string_view word : {"disc", "disk", "cd"}) {
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + 1)) {
      // The word must not be the tail of another: the "cd" in "abcd1" is passed over.
      if (at > 0 && std::isalnum(static_cast<unsigned char>(lower[at - 1]))) continue;
      std::size_t digits = at + word.size();
      while (digits < lower.size() &&
             std::string_view(" _.-").find(lower[digits]) != std::string_view::npos)
        ++digits;
      int disc = 0;
      std::size_t end = digits;
      // Three digits at most keep the sum small. "cd 2001" stops after 200, and the digit that
      // follows makes the test below reject it.
      while (end < lower.size() && std::isdigit(static_cast<unsigned char>(lower[end])) &&
             end - digits < 3)
        disc = disc * 10 + (lower[end++] - '0');
      if (end > digits &&
          (end == lower.size() || !std::isalnum(static_cast<unsigned char>(lower[end]))))
        return disc;
    }
  }
  return 0;
}

Playlist discsPlaylist(const std::string& folder, std::vector<DiscFolder> discs,
                       ImportLibraries& libraries) {
  // Folders with the same disc number keep the order they were given in.
  std::stable_sort(discs.begin(), discs.end(),
                   [](const DiscFolder& a, const DiscFolder& b) { return a.disc < b.disc; });
  Playlist whole;
  whole.fromFolder = true;
  for (std::size_t n = 0; n < discs.size(); ++n) {
    const DiscFolder& d = discs[n];
    // A sub-folder with no readable audio file throws PlaylistError from here, which ends the
    // whole import.
    Playlist disc = folderPlaylist(joined(folder, d.name), d.names, libraries);
    for (Track& t : disc.tracks) {
      // The sub-folder's name already ends in a slash: "CD1/" and "01.flac" give "CD1/01.flac".
      t.location = d.name + t.location;
      t.line = static_cast<int>(whole.tracks.size()) + 1;
      // The disc's place in the sorted order, replacing the tag's number: folders for discs 1 and
      // 3 become 1 and 2.
      t.disc = static_cast<int>(n) + 1;
      addTrack(whole, std::move(t));
    }
    // Tracks dropped while reading the sub-folder never reach the loop above, so their count is
    // carried over here.
    whole.tracksNotKept += disc.tracksNotKept;
    for (std::string& w : disc.warnings) whole.warnings.push_back(d.name + w);
    // What every disc shares.
    if (n == 0) {
      whole.title = disc.title;
      whole.albumArtist = disc.albumArtist;
    } else {
      // Once cleared, a title stays empty: a later disc either has none as well or differs and
      // clears it again.
      if (disc.title != whole.title) whole.title.clear();
      if (disc.albumArtist != whole.albumArtist) whole.albumArtist.clear();
    }
  }
  return whole;
}

}  // namespace vorlix
