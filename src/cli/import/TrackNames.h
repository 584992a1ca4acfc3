// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// Titles as a person would write them, from what playlists and players write. Texts in UTF-8.

// %XX sequences decoded (a URL's or a path's); a sequence that is not one is kept as it is.
std::string percentDecoded(std::string_view text);

// The local file a playlist entry names, as a path: a file:// URL decoded, a path as given;
// empty for another URL (http://…) or a path of another system (C:\…).
std::string localPathOf(std::string_view entry);

// A track's name made from a file name or URL: the folder, the query, the extension and a
// leading track or disc-track number ("01 - ", "02. ", "1-11 ", "A1 ") dropped, percent
// escapes decoded, '_' a blank: "Music/05_-_Canci%C3%B3n.mp3" is "Canción".
std::string nameFromFile(std::string_view pathOrUrl);

// Whether the text ends in the extension of a common audio file (".mp3", ".flac", …), as a
// file name a player wrote in place of a title does.
bool looksLikeAudioFileName(std::string_view text);

// The length of a leading track number ("01 - ", "2. ", "1-11 ", "A1 ", "B2. "), with the
// blanks and marks after it, or 0; only numbers of up to three digits count. With
// `bareNumber`, a number followed by a blank alone counts too ("01 Song").
std::size_t leadingTrackNumber(std::string_view text, bool bareNumber);

// "Artist - Title" as its two parts (the dash may be an en or em dash); without one it is all
// title. A leading part that is only a track number ("05 - Song") is no artist; a guest
// ("Artist feat. Guest - Title") stays with the title ("Title (feat. Guest)"), so the artist
// is the main one.
void splitArtistTitle(std::string_view name, std::string& artist, std::string& title);

// An artist and a title given apart (tags, columns): a guest in the artist ("A feat. B") goes
// to the title; an empty artist leaves "Artist - Title" in the title to be split.
void artistAndTitle(std::string_view artist, std::string_view title, std::string& outArtist,
                    std::string& outTitle);

// A running time written "m:ss" or "h:mm:ss" (minutes may run past 59 in "m:ss"), or seconds
// with an optional fraction; nothing for anything else.
std::optional<std::int64_t> clockMilliseconds(std::string_view text);

}  // namespace vorlix
