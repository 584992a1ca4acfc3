// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "console/Backends.h"

// Keys without a character that the tests type, by their DOS scan codes.
namespace vorlix::key {
inline const std::string F1 = scan(59);
inline const std::string F3 = scan(61);
inline const std::string F10 = scan(68);
inline const std::string Home = scan(71);
inline const std::string Up = scan(72);
inline const std::string PageUp = scan(73);
inline const std::string Left = scan(75);
inline const std::string Right = scan(77);
inline const std::string End = scan(79);
inline const std::string Down = scan(80);
inline const std::string PageDown = scan(81);
inline const std::string Insert = scan(82);
inline const std::string Delete = scan(83);
}  // namespace vorlix::key
