/*
 * Gathers the module's functions into one table and copies error texts into the caller's buffers.
 */
#include <cstring>

#include "cli/libraries/LibraryCalls.h"

namespace vorlix {

void tellError(char* error, std::size_t size, const char* what) {
  if (size == 0) return;
  std::strncpy(error, what, size - 1);
  // strncpy writes no terminator when the text is cut.
  error[size - 1] = '\0';
}

const VorlixImportEntryPoints& importEntryPoints() {
  static const VorlixImportEntryPoints points = {
      VorlixImportAbi,   readAudioFile,   audioFileExtensions,
      transliterateText, readXmlDocument, readCsvRecords,
  };
  return points;
}

}  // namespace vorlix
