// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "cli/import/Playlist.h"

namespace vorlix {

class ImportLibraries;

// What the audio files a playlist names tell, for each entry that names a local file that is
// there (relative to `folder`, the playlist's own, or a file:// URL): where the playlist gives
// no length, the file's; where the playlist gave no name but the file's, the title and artist
// of its tags; a CUE sheet's last track in a file runs to that file's end.
void completeFromAudioFiles(Playlist& playlist, const std::string& folder,
                            ImportLibraries& libraries);

// The audio files among a folder's files, as a playlist: in the order of their disc and track
// numbers, then of their names; with the titles, artists and lengths of their tags (a file's
// name where it has no title). The album all of them share is the title, the album artist they
// share the playlist's artist. A file with the name of an audio file that is none is left out
// with a warning. Throws PlaylistError when none is an audio file.
Playlist folderPlaylist(const std::string& folder, const std::vector<std::string>& names,
                        ImportLibraries& libraries);

}  // namespace vorlix
