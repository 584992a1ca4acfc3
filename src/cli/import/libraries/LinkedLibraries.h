// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/import/ImportLibraries.h"
#include "cli/import/libraries/JapaneseReading.h"

namespace vorlix {

// The import's libraries as the import links them: TagLib for audio files, ICU and MeCab for
// other scripts, uchardet for encodings, expat for XML, libcsv for CSV. Only the import's helper
// and the tests link them.
class LinkedLibraries : public ImportLibraries {
 public:
  std::optional<AudioFile> audioFile(const std::string& path) override;
  bool isAudioFileName(std::string_view fileName) override;
  std::string latin(std::string_view utf8, std::string_view language) override;
  std::string ascii(std::string_view utf8) override;
  std::string detectedEncoding(std::string_view bytes) override;
  XmlElement xml(std::string_view text, std::size_t childrenKept,
                 const XmlDictEntriesKept* dictKept = nullptr) override;
  CsvRecords csv(std::string_view text, char delimiter, std::size_t recordsKept) override;

 private:
  std::optional<std::vector<std::string>> extensions_;
  JapaneseReading japanese_;
};

// The import's one set of libraries.
ImportLibraries& linkedImportLibraries();

}  // namespace vorlix
