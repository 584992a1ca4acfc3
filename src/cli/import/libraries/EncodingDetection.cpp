// SPDX-License-Identifier: GPL-3.0-or-later
// A text's encoding found by uchardet.
#include <uchardet/uchardet.h>

#include <memory>
#include <string>

#include "cli/import/libraries/LinkedLibraries.h"

namespace vorlix {

std::string LinkedLibraries::detectedEncoding(std::string_view bytes) {
  const std::unique_ptr<struct uchardet, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                        uchardet_delete);
  if (!detector) return "";
  // What is read of it is enough to tell; the rest would only cost time.
  constexpr std::size_t Enough = 1 << 20;
  if (uchardet_handle_data(detector.get(), bytes.data(), std::min(bytes.size(), Enough)) != 0)
    return "";
  uchardet_data_end(detector.get());
  const char* found = uchardet_get_charset(detector.get());
  return found ? found : "";
}

}  // namespace vorlix
