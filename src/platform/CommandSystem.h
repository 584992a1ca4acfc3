// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "cli/CommandLine.h"
#include "console/Backends.h"
#include "platform/PrinterSettings.h"

namespace vorlix {

// The command line's printers, virtual printer and import on the real system (its files are
// HostCommandFiles, platform/HostFiles.h, which the import's helper has too).

// The printers VORLIX_PRINTER's values name (printerFor), none writing a guarded file.
class SystemPrinters final : public PrinterChoice {
 public:
  SystemPrinters(Clock& clock, GuardedFiles guarded)
      : clock_(clock), guarded_(std::move(guarded)) {}
  std::unique_ptr<Printer> printerFor(const char* setting, std::string_view source) override;

 private:
  Clock& clock_;
  GuardedFiles guarded_;
};

// The virtual printer into a PDF file; a papersize file it passed over is warned of on
// standard error.
class SystemVirtualPrinter final : public VirtualPrinting {
 public:
  RenderReport render(std::string_view bytes, const std::string& pdf, bool factory,
                      escp::Model model) override;
};

// `vorlix import` in its helper program, given the program's own command line.
class ImportInHelper final : public ImportRunner {
 public:
  explicit ImportInHelper(char** argv) : argv_(argv) {}
  int runImport(const Arguments& args, CommandContext& context) override;

 private:
  char** argv_;
};

}  // namespace vorlix
