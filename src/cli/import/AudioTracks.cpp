// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/import/AudioTracks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <map>
#include <optional>

#include "cli/import/ImportLibraries.h"
#include "cli/import/TrackNames.h"

namespace vorlix {

namespace {

std::string joined(const std::string& folder, const std::string& path) {
  if (path.starts_with("/") || folder.empty() || folder == ".") return path;
  return folder.ends_with("/") ? folder + path : folder + "/" + path;
}

// "Track 2" before "Track 10".
bool naturallyBefore(const std::string& a, const std::string& b) {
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
  return a.size() - i < b.size() - j;
}

// The audio files read so far, so that a CUE sheet's tracks read their file once.
class AudioCache {
 public:
  explicit AudioCache(ImportLibraries& libraries) : libraries_(libraries) {}
  const std::optional<AudioFile>& operator[](const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) it = files_.emplace(path, libraries_.audioFile(path)).first;
    return it->second;
  }

 private:
  ImportLibraries& libraries_;
  std::map<std::string, std::optional<AudioFile>> files_;
};

// A CUE sheet's FILE, or a file of the same name with another audio extension beside it
// (an image ripped as WAV and kept as FLAC).
const std::optional<AudioFile>& cueAudio(AudioCache& cache, const std::string& path) {
  const auto& named = cache[path];
  if (named) return named;
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return named;
  static constexpr std::array<std::string_view, 7> others = {"flac", "wav", "ape", "wv",
                                                             "mp3",  "ogg", "m4a"};
  for (std::string_view extension : others) {
    const auto& other = cache[path.substr(0, dot + 1) + std::string(extension)];
    if (other) return other;
  }
  return named;
}

}  // namespace

void completeFromAudioFiles(Playlist& playlist, const std::string& folder,
                            ImportLibraries& libraries) {
  AudioCache cache(libraries);
  for (Track& track : playlist.tracks) {
    const bool wantsLength = !track.milliseconds;
    if (!wantsLength && !track.namedAfterFile) continue;
    const std::string local = localPathOf(track.location);
    if (local.empty()) continue;
    const std::string path = joined(folder, local);
    const std::optional<AudioFile>& audio = track.startInFile ? cueAudio(cache, path) : cache[path];
    if (!audio) continue;
    if (wantsLength && audio->milliseconds) {
      const std::int64_t from = track.startInFile.value_or(0);
      if (*audio->milliseconds > from) track.milliseconds = *audio->milliseconds - from;
    }
    if (track.namedAfterFile && !audio->title.empty()) {
      track.artist.clear();
      if (audio->artist.empty())
        track.title = audio->title;
      else
        artistAndTitle(audio->artist, audio->title, track.artist, track.title);
      track.namedAfterFile = false;
    }
  }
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
    if (f.audio.title.empty()) {
      splitArtistTitle(nameFromFile(f.name), track.artist, track.title);
      if (!f.audio.artist.empty()) track.artist = f.audio.artist;
    } else if (f.audio.artist.empty()) {
      track.title = f.audio.title;
    } else {
      artistAndTitle(f.audio.artist, f.audio.title, track.artist, track.title);
    }
    playlist.tracks.push_back(std::move(track));
  }
  // What every file tagged with it shares: a WAV without tags in an album's folder is of it.
  const auto shared = [&](auto field) -> std::string {
    std::string value;
    for (const File& f : files) {
      const std::string& v = f.audio.*field;
      if (v.empty()) continue;
      if (!value.empty() && v != value) return "";
      value = v;
    }
    return value;
  };
  playlist.title = shared(&AudioFile::album);
  playlist.albumArtist = shared(&AudioFile::albumArtist);
  return playlist;
}

}  // namespace vorlix
