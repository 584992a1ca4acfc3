#pragma once

// The libraries that only `vorlix import` needs (TagLib for audio files, ICU for other
// scripts, pugixml and libcsv for XML and CSV playlists), in a module of their own that the
// import loads: the full-screen program never pays for them at its start. The module has a C++
// library of its own, so only plain data crosses, and in one direction: the module hands what
// it read to the caller's functions, with texts that live only for the call. The caller's
// functions never throw.
#include <cstddef>

extern "C" {

// UTF-8 text and its size.
struct VorlixText {
  const char* data;
  std::size_t size;
};

struct VorlixAudio {
  long long milliseconds;  // -1 when the file does not tell
  int track;               // 0 when not tagged
  int disc;
  VorlixText title, artist, album, albumArtist;  // empty when not tagged
};

struct VorlixXmlEvents {
  void* to;
  // An element begins: its name, its attributes as name and value pairs (2 * count texts), and
  // the byte offset of its name in the document.
  void (*start)(void* to, VorlixText name, const VorlixText* attributes, std::size_t count,
                std::size_t offset);
  void (*text)(void* to, VorlixText text);  // character data inside the element last begun
  void (*end)(void* to);
};

inline constexpr int VorlixImportAbi = 1;

struct VorlixImportEntryPoints {
  int abi;  // VorlixImportAbi
  // Reads the length and tags of a regular file TagLib knows; returns 1 and calls `got` once,
  // or 0 when it is no audio file TagLib reads (or not a regular file, never waited on).
  int (*readAudio)(const char* path, void* to, void (*got)(void* to, const VorlixAudio* audio));
  // The file name extensions TagLib reads, in lower case, without the dot.
  void (*audioExtensions)(void* to, void (*each)(void* to, VorlixText extension));
  // ICU's "Any-Latin" (or, with `toAscii`, "Latin-ASCII") of the text; 0 on success.
  int (*transliterate)(VorlixText text, int toAscii, void* to,
                       void (*result)(void* to, VorlixText text));
  // Parses an XML document and calls `events` for its elements in document order; 0 when it
  // is well formed, else why not (cut to errorSize) and the byte offset of the fault.
  int (*readXml)(VorlixText text, const VorlixXmlEvents* events, char* error, std::size_t errorSize,
                 std::size_t* errorOffset);
  // Reads CSV records (RFC 4180: quoted fields, doubled quotes, line ends inside quotes) with
  // this delimiter; 0 on success, else why not.
  int (*readCsv)(VorlixText text, char delimiter, void* to,
                 void (*field)(void* to, VorlixText field), void (*endRecord)(void* to),
                 char* error, std::size_t errorSize);
};

// The module's one symbol.
const VorlixImportEntryPoints* vorlix_import_entry_points();
}

namespace vorlix {
// The entry points as the module's code has them, for a program linked with it (the tests).
const VorlixImportEntryPoints& importEntryPoints();
// The module's file name; the program looks for it beside itself, then in its library folder.
inline constexpr const char* ImportModuleFile = "vorlix-import.so";
}  // namespace vorlix
