// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

struct Track;

// What the line-based readers share: the lines, the commands and the names of their entries.

// The lines of a text, each without its line end (13 10, a lone 10 or a lone 13).
std::vector<std::string_view> linesOf(std::string_view text);

// Whether a line begins with a command word (given in upper case), in any case: "TRACK 01"
// and "track 01", not "TRACKS"; a word ending in ':' needs nothing after it.
bool startsWithWord(std::string_view line, std::string_view word);

// "line 12: what".
std::string lineNumbered(int line, const std::string& what);

// A track named by a name as a playlist gives it; a player's file name in place of one
// ("05 - Song.mp3", "Some_Band_-_Some_Song") is read as a file name.
void nameTrack(Track& track, std::string_view name);
// A track named after its file: its tags, when the file is there, come first.
void nameTrackAfterFile(Track& track, std::string_view location);

}  // namespace vorlix
