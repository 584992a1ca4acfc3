// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstring>
#include <string>

namespace vorlix {

// The system's words for an error number (errno), for a message.
inline std::string errorText(int error) {
  return std::strerror(error);
}

}  // namespace vorlix
