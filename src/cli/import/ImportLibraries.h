// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlix {

// What an audio file tells of itself; texts in UTF-8, empty when not tagged.
struct AudioFile {
  std::optional<std::int64_t> milliseconds;
  std::string title;
  std::string artist;
  std::string album;
  std::string albumArtist;
  int track = 0;  // 0 when not tagged
  int disc = 0;
};

// An element of an XML document: its name as written, its attributes, its own character
// data, its elements, and the line it starts on.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  std::vector<XmlElement> children;
  int line = 0;
  // On the root: the elements left out, past the most of one kind a playlist can use.
  std::size_t notKept = 0;

  // The name without a namespace prefix, in lower case: "xspf:Track" is "track".
  std::string localName() const;
  // The first element of that local name (compared without regard to case), or null.
  const XmlElement* child(std::string_view name) const;
  // The value of the attribute of that name (without regard to case), or empty.
  std::string attribute(std::string_view name) const;
};

// Of a plist's dict that is the value of `key` in its top dict (a library's "Tracks"), the
// entries kept: only those whose keys are among `entries`, so that a library's tracks cost
// what a playlist names of them.
struct XmlDictEntriesKept {
  std::string key;
  std::set<std::string, std::less<>> entries;
};

// A CSV text's records of fields, and the line each begins on.
struct CsvRecords {
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  std::size_t notKept = 0;  // the records past those asked for, counted
};

// The libraries only the import uses (cli/import/libraries/), which the full-screen program
// never loads.
class ImportLibraries {
 public:
  virtual ~ImportLibraries() = default;
  // The length and tags of a regular file that is an audio file TagLib reads, else nothing.
  virtual std::optional<AudioFile> audioFile(const std::string& path) = 0;
  // Whether a file name's extension is one of the audio files TagLib reads.
  virtual bool isAudioFileName(std::string_view fileName) = 0;
  // A run of letters of another script in Latin letters, as the language's own romanisation
  // spells it (`language` an ISO 639-1 code, or empty to go by the script alone: Cyrillic as
  // Russian, Han as Chinese, text with kana as Japanese), and Latin letters as ASCII
  // ("Latin-ASCII"); the text as it is when a transform cannot be had.
  virtual std::string latin(std::string_view utf8, std::string_view language) = 0;
  virtual std::string ascii(std::string_view utf8) = 0;
  // The encoding uchardet finds text that is not UTF-8 to be in, by its iconv name
  // ("WINDOWS-1251", "SHIFT_JIS"); empty when it finds none.
  virtual std::string detectedEncoding(std::string_view bytes) = 0;
  // The root element of an XML document, each element with at most `childrenKept` children
  // (a plist's dict all of its own, but for the entries `dictKept` leaves out), the rest
  // counted on the root; throws PlaylistError for one that is not well formed or nested deeper
  // than a playlist ever is.
  virtual XmlElement xml(std::string_view text, std::size_t childrenKept,
                         const XmlDictEntriesKept* dictKept = nullptr) = 0;
  // CSV records of fields, with the line each begins on, at most `recordsKept` of them and the
  // rest counted; throws PlaylistError, naming the line, for text that is not CSV.
  virtual CsvRecords csv(std::string_view text, char delimiter, std::size_t recordsKept) = 0;
};

}  // namespace vorlix
