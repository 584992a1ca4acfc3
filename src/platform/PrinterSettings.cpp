// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrinterSettings.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/CommandPrinter.h"
#include "platform/DescriptorPrinter.h"
#include "platform/VirtualPrinter.h"
#include "text/Characters.h"

namespace vorlix {

namespace {

namespace fs = std::filesystem;

// Turns a printer setting into the printer object it names. The value is held against the rows of
// PrinterForms in their order, and the first row whose start it begins with and whose argument
// kind accepts the rest decides what is built. Where that rest is a path, it is compared with the
// guarded files before anything is constructed, so a refused setting leaves no printer behind. A
// value that no row accepts ends in an exception that lists the forms.
VirtualPrinter::Setup factory() {
  VirtualPrinter::Setup setup;
  setup.switches = escp::FactorySettings;
  return setup;
}

// `argument` is the text after the form's start, already accepted by fits(). The lambda delays
// building the CommandPrinter, so one exists only for the kinds that pipe to a command.
std::unique_ptr<Printer> make(PrinterKind kind, const std::string& argument, Clock& clock) {
  const auto command = [&] { return std::make_unique<CommandPrinter>(argument, clock); };
  switch (kind) {
    case PrinterKind::Cups:
      return VirtualPrinter::throughQueue("");
    case PrinterKind::CupsQueue:
      return VirtualPrinter::throughQueue(argument);
    case PrinterKind::NewPdf:
      return VirtualPrinter::intoNewFile(".");
    case PrinterKind::Pdf:
      return VirtualPrinter::intoFile(argument);
    case PrinterKind::PdfCommand:
      return VirtualPrinter::throughCommand(command());
    case PrinterKind::FactoryNewPdf:
      return VirtualPrinter::intoNewFile(".", factory());
    case PrinterKind::FactoryPdf:
      return VirtualPrinter::intoFile(argument, factory());
    case PrinterKind::FactoryPdfCommand:
      return VirtualPrinter::throughCommand(command(), factory());
    case PrinterKind::Device:
      // printerFor cut the form's start off, so the directory is put back here: `usb/lp0` opens
      // `/dev/usb/lp0`.
      return std::make_unique<DevicePrinter>("/dev/" + argument, clock);
    case PrinterKind::File:
      return std::make_unique<FilePrinter>(argument, clock);
    case PrinterKind::Command:
      return command();
  }
  throw std::logic_error("a printer form without a printer");
}

// A false answer is no error yet: printerFor goes on to the later rows, so several forms can share
// a start and differ in what may follow it.
bool fits(FormArgument argument, const std::string& rest) {
  switch (argument) {
    case FormArgument::None:
      return rest.empty();
    case FormArgument::Path:
      return !rest.empty();
    case FormArgument::Command:
      return rest.find_first_not_of(" \t") != std::string::npos;
    case FormArgument::Device:
      // The added slashes let one search find a `..` part at the start, in the middle or at the
      // end: `../x` becomes `/../x/` and is refused, while `lp..0` passes.
      return !rest.empty() && ("/" + rest + "/").find("/../") == std::string::npos;
    case FormArgument::Queue:
      return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) {
        return isPrintableAscii(c) && c != ' ' && c != '/' && c != '#';
      });
  }
  return false;
}

// The length is compared first because the pointer would otherwise start before the name. For
// `REPORT.DAT` and `.dat` the comparison starts at 10 - 4 = 6, the dot.
bool endsWithInAnyCase(const std::string& name, const std::string& end) {
  return name.size() >= end.size() &&
         ::strcasecmp(name.c_str() + name.size() - end.size(), end.c_str()) == 0;
}

bool isGuardedName(const std::string& name, const GuardedFiles& guarded) {
  for (const std::string& exact : guarded.names)
    if (name == exact) return true;
  for (const std::string& extension : guarded.extensions)
    if (endsWithInAnyCase(name, extension)) return true;
  return false;
}

// An inode number is unique only within its device, so both must agree.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The guarded file that a printer writing `path` would write, if any: by its name in the
// current directory, or by the file itself after following links.
std::optional<std::string> guardedFileAt(const std::string& path, const GuardedFiles& guarded) {
  if (guarded.names.empty() && guarded.extensions.empty()) return std::nullopt;
  struct stat here {};
  if (::stat(".", &here) != 0) return std::nullopt;
  const fs::path target(path);
  const std::string name = target.filename().string();
  struct stat folder {};
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // This check needs no existing file, so a guarded name is refused before it is first created.
  // Comparing folders by identity makes `./name` and an absolute path to the same place count
  // alike.
  if (isGuardedName(name, guarded) && ::stat(parent.c_str(), &folder) == 0 &&
      sameFile(folder, here))
    return name;
  // The second check goes by the file itself: stat follows links, so an unguarded name that leads
  // to a guarded file is found out.
  struct stat written {};
  if (::stat(path.c_str(), &written) != 0) return std::nullopt;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(".", error)) {
    const std::string each = entry.path().filename().string();
    struct stat file {};
    if (isGuardedName(each, guarded) && ::stat(each.c_str(), &file) == 0 && sameFile(file, written))
      return each;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Printer> printerFor(const char* setting, Clock& clock, std::string_view source,
                                    const GuardedFiles& guarded) {
  const std::string value = setting ? setting : "";
  if (value.empty()) return VirtualPrinter::intoNewFile(".");
  for (const PrinterForm& row : PrinterForms) {
    if (!value.starts_with(row.start)) continue;
    const std::string rest = value.substr(row.start.size());
    if (!fits(row.argument, rest)) continue;
    // Only path forms are compared with the guarded files; the other forms do not name a file to
    // be written.
    if (row.argument == FormArgument::Path) {
      if (const auto file = guardedFileAt(rest, guarded))
        throw std::invalid_argument(std::string(source) + " names " + *file +
                                    ", a file of the program's, not a printer: \"" + value + "\"");
    }
    return make(row.kind, rest, clock);
  }
  throw std::invalid_argument(std::string(source) + " must be " + printerFormList() + ", not \"" +
                              value + "\"");
}

}  // namespace vorlix
