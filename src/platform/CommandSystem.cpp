// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandSystem.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/SafeText.h"
#include "escp/Interpreter.h"
#include "platform/ImportHelper.h"
#include "platform/VirtualPrinter.h"

namespace vorlix {

// Ties the command line's print, render and import requests to the real system. Each method
// settles a few choices, hands the work to a printer or the helper and passes back its result,
// with no state kept from one call to the next.
std::unique_ptr<Printer> SystemPrinters::printerFor(const char* setting, std::string_view source) {
  // An empty setting still counts as given; only null falls back to the environment.
  if (setting) return vorlix::printerFor(setting, clock_, source, guarded_);
  return vorlix::printerFor(std::getenv("VORLIX_PRINTER"), clock_, "VORLIX_PRINTER", guarded_);
}

RenderReport SystemVirtualPrinter::render(std::string_view bytes, const std::string& pdf,
                                          bool factory, escp::Model model) {
  escp::Settings switches = factory ? escp::FactorySettings : escp::CardSettings;
  // Set after the preset is copied, which would otherwise overwrite it.
  switches.model = model;
  const auto printer = VirtualPrinter::intoFile(
      pdf, {.switches = switches, .layout = escp::Layout::Capture, .paper = std::nullopt});
  printer->send(bytes);
  printer->endJob();
  for (const std::string& note : printer->takeNotes())
    std::fprintf(stderr, "%s\n", shownSafely(note).c_str());
  return RenderReport{printer->writtenPdf().has_value(), printer->lostCharacters(),
                      printer->lostToSheetLimit(), printer->skippedCommands()};
}

int ImportInHelper::runImport(const Arguments&, CommandContext& context) {
  // Text still buffered here would come out after the helper's own, or be lost if the helper
  // replaces this process.
  context.out.flush();
  context.err.flush();
  return execImportHelper(argv_, context.err);
}

}  // namespace vorlix
