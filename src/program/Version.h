// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vorlix {

// The version the screens show: the project's major and minor number ("5.5" of 5.5.0).
inline constexpr std::string_view ScreenVersion = [] {
  constexpr std::string_view full = VORLIX_VERSION;
  const std::size_t minor = full.find('.');
  return full.substr(0, minor == std::string_view::npos ? full.size() : full.find('.', minor + 1));
}();

}  // namespace vorlix
