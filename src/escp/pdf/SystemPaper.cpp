// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/pdf/SystemPaper.h"

#include <langinfo.h>
#include <locale.h>
#include <paper.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace vorlix::escp {
namespace {

constexpr double PointsPerMillimetre = 72 / 25.4;

Paper made(const char* name, double width, double height) {
  Paper paper;
  std::snprintf(paper.name, sizeof paper.name, "%s", name);
  paper.width = width;
  paper.height = height;
  return paper;
}

std::optional<Paper> named(const char* name) {
  if (!name || !*name) return std::nullopt;
  const struct paper* found = paperinfo(name);
  if (!found) return std::nullopt;
  return made(papername(found), paperpswidth(found), paperpsheight(found));
}

bool isPlainLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// glibc gives the paper's size as a number where nl_langinfo returns a pointer: the number is
// the first bytes of that pointer as it is stored, in either byte order.
unsigned sizeIn(const char* item) {
  unsigned millimetres = 0;
  static_assert(sizeof millimetres <= sizeof item);
  std::memcpy(&millimetres, &item, sizeof millimetres);
  return millimetres;
}

std::optional<Paper> localePaper() {
  // The plain C locale says A4, but it is what a system with no locale set runs in.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  if (!name || isPlainLocale(name)) return std::nullopt;
  const locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale) return std::nullopt;
  const unsigned width = sizeIn(::nl_langinfo_l(_NL_PAPER_WIDTH, locale));
  const unsigned height = sizeIn(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale));
  ::freelocale(locale);
  if (width == 0 || height == 0 || width > 10000 || height > 10000) return std::nullopt;
  const auto millimetres = [](double points) {
    return static_cast<unsigned>(std::lround(points / PointsPerMillimetre));
  };
  for (const struct paper* known = paperfirst(); known; known = papernext(known)) {
    if (millimetres(paperpswidth(known)) == width && millimetres(paperpsheight(known)) == height)
      return made(papername(known), paperpswidth(known), paperpsheight(known));
  }
  char size[24];
  std::snprintf(size, sizeof size, "%ux%umm", width, height);
  return made(size, width * PointsPerMillimetre, height * PointsPerMillimetre);
}

}  // namespace

Paper systemPaper() {
  static const bool ready = (paperinit(), true);
  (void)ready;
  if (auto paper = named(std::getenv("PAPERSIZE"))) return *paper;
  if (auto paper = localePaper()) return *paper;
  // libpaper reads the file (PAPERSIZE first, which is passed over by now).
  const std::unique_ptr<char, decltype(&std::free)> system(systempapername(), &std::free);
  if (auto paper = named(system.get())) return *paper;
  if (auto paper = named("letter")) return *paper;
  return Letter;
}

}  // namespace vorlix::escp
