// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// A song line as a person would shorten it to fit its field. Texts in code page 437, one
// byte a column.
//
// In order, until the line fits: the title's version and credit parts go (Remastered, Radio
// Edit, Live at ..., feat. ..., a remix credit, From "..." Soundtrack, Deluxe, ...), then the
// second artists of a joined list ("A, B & C", "A;B"); then the artist is kept whole and the
// title cut at a word; last, the whole line is cut at a word (cutAtWord). No line ends in an
// open bracket, a separator or a word that needs the next ("to", "of", "the", "feat.", ...).
struct SongText {
  std::string artist;  // empty when the line holds the title alone
  std::string title;
};

struct ShortenedLine {
  std::string text;
  bool shortened = false;       // shorter than the whole line
  bool beyondSuffixes = false;  // more went than version and credit parts
};

ShortenedLine shortenSongLine(const SongText& song, std::size_t limit);

// The lines of one side: as shortenSongLine makes them, and where two different songs would
// come out the same, each keeps what tells it apart (the movement after ':' or '-', the part
// number) and gives up words of what they share.
std::vector<ShortenedLine> sideSongLines(const std::vector<SongText>& songs, std::size_t limit);

// Whether a song line breaks the rules above: ends in an open bracket, a separator or a word
// that needs the next. For the checks that every line obeys them.
bool endsHanging(std::string_view line);

// The text without what it may not end on; the text itself (trimmed) when nothing would be
// left.
std::string withoutHangingEnd(std::string_view text);

// The first artist of a joined list ("A;B", "A / B", "A, B & C"), or nothing.
std::optional<std::string> firstArtist(std::string_view artist);

}  // namespace vorlix
