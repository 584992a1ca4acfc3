// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/import/ImportLibraries.h"

namespace vorlix {

// The import's libraries as the import links them: TagLib for audio files, ICU for other
// scripts, pugixml for XML, libcsv for CSV. Only the import's helper and the tests link them.
class LinkedLibraries : public ImportLibraries {
 public:
  std::optional<AudioFile> audioFile(const std::string& path) override;
  bool isAudioFileName(std::string_view fileName) override;
  std::string latin(std::string_view utf8) override;
  std::string ascii(std::string_view utf8) override;
  XmlElement xml(std::string_view text) override;
  CsvRecords csv(std::string_view text, char delimiter) override;

 private:
  std::optional<std::vector<std::string>> extensions_;
};

// The import's one set of libraries.
ImportLibraries& linkedImportLibraries();

}  // namespace vorlix
