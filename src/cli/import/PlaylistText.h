// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

class ImportLibraries;

// A playlist file's bytes as UTF-8 text. A byte-order mark is dropped (UTF-16 with one is
// read as such); text in `encoding`, when one is given, is read through iconv. Otherwise UTF-8
// is read as it is; other text is read in the encoding the import's libraries find (uchardet),
// checked against the encodings it is easily taken for (ISO-8859-2 and Windows-1250), or
// without the libraries as Windows-1252 when it looks so; `readAs` names the encoding read
// when it was not UTF-8. Throws PlaylistError for what is not text (NUL bytes, binary data,
// an audio file) and for text whose encoding is not clear, naming the likely ones.
std::string playlistText(std::string_view bytes, const std::optional<std::string>& encoding,
                         std::string& readAs, ImportLibraries* libraries = nullptr);
// The same, keeping the bytes themselves when they are UTF-8 already.
std::string playlistText(std::string&& bytes, const std::optional<std::string>& encoding,
                         std::string& readAs, ImportLibraries* libraries = nullptr);

// Whether bytes that are not UTF-8 look like Windows-1252 text: no byte Windows-1252 leaves
// undefined, no run of three bytes or more above 127 (a word of Cyrillic, Greek or Hebrew
// letters, or of Chinese or Japanese characters, read as Windows-1252), and no more than one
// of the marks that begin most Japanese characters in Shift-JIS.
bool looksLikeWindows1252(std::string_view bytes);

// Windows-1252 text as UTF-8.
std::string windows1252ToUtf8(std::string_view bytes);

// Text that should be UTF-8 made so: a byte that is not of a UTF-8 character becomes U+FFFD.
std::string repairedUtf8(std::string_view text);

// Whether iconv knows an encoding of this name.
bool isKnownEncoding(const std::string& name);

}  // namespace vorlix
