// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/pdf/SystemPaper.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <paper.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/Blanks.h"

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

std::optional<Paper> named(std::string_view given) {
  const std::string name(trimBlanks(given));
  if (name.empty()) return std::nullopt;
  const struct paper* found = paperinfo(name.c_str());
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

// The most a papersize file holds: a name and a few comments.
constexpr off_t MostInPaperFile = 4096;

// The paper name in the system's papersize file (PAPERCONF, else /etc/papersize): its first line
// that is not blank or a comment. Read here, not by libpaper, and only from a small regular file:
// a device or a pipe there (/dev/zero, a FIFO) would make a read that never ends. Anything else
// is passed over, and `warning` says so.
std::string paperFileName(std::string& warning) {
  const char* conf = std::getenv("PAPERCONF");
  const std::string path = conf && *conf ? conf : "/etc/papersize";
  // Without blocking, so that opening a pipe nothing writes to returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat file {};
  std::string text;
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    warning = "the papersize file " + path + " is not a regular file: passed over";
  } else if (file.st_size > MostInPaperFile) {
    warning = "the papersize file " + path + " is too large to be one: passed over";
  } else {
    char bytes[MostInPaperFile];
    ssize_t n;
    while ((n = ::read(fd, bytes, sizeof bytes - text.size())) > 0 && text.size() < MostInPaperFile)
      text.append(bytes, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trimBlanks(std::string_view(text).substr(start, end - start));
    if (!line.empty() && line.front() != '#') return std::string(line);
    start = end + 1;
  }
  return "";
}

}  // namespace

Paper systemPaper() {
  static const bool ready = (paperinit(), true);
  (void)ready;
  const char* variable = std::getenv("PAPERSIZE");
  if (auto paper = named(variable ? variable : "")) return *paper;
  if (auto paper = localePaper()) return *paper;
  std::string warning;
  const std::string inFile = paperFileName(warning);
  Paper paper = named(inFile).value_or(named("letter").value_or(Letter));
  std::snprintf(paper.warning, sizeof paper.warning, "%s", warning.c_str());
  return paper;
}

}  // namespace vorlix::escp
