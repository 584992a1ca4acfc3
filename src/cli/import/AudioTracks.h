#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/import/Playlist.h"

namespace vorlix {

class ImportLibraries;

// What the audio files a playlist names tell, for each entry that names a local file that is
// there (relative to `folder`, the playlist's own, or a file:// URL): where the playlist gives
// no length, the file's; where the playlist gave no name but the file's, the title and artist
// of its tags; a CUE sheet's last track in a file runs to that file's end.
// Each file named that is not there is named in a warning; returns how many are not.
std::size_t completeFromAudioFiles(Playlist& playlist, const std::string& folder,
                                   ImportLibraries& libraries);

// The audio files among a folder's files, as a playlist: in the order of their disc and track
// numbers, then of their names; with the titles, artists and lengths of their tags (a file's
// name where it has no title). The album all of them share is the title, the album artist they
// share the playlist's artist. A file with the name of an audio file that is none is left out
// with a warning. Throws PlaylistError when none is an audio file.
Playlist folderPlaylist(const std::string& folder, const std::vector<std::string>& names,
                        ImportLibraries& libraries);

// The disc a sub-folder's name says it holds: "CD1", "CD 2", "Disc 1", "disk_02",
// "Album (Disc 2)"; 0 for another name.
int discOfFolder(std::string_view name);

// An album of several discs in sub-folders, each disc's files (its names, as folderPlaylist
// takes them) in the order of their discs: one playlist, each track of its disc, its location
// the sub-folder's and its file's name.
struct DiscFolder {
  std::string name;  // "CD1/"
  int disc = 0;
  std::vector<std::string> names;
};
Playlist discsPlaylist(const std::string& folder, std::vector<DiscFolder> discs,
                       ImportLibraries& libraries);

}  // namespace vorlix
