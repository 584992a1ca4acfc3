// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "escp/Page.h"
#include "escp/pdf/PdfRenderer.h"

struct VorlixPdfDocument;

namespace vorlix {

// A PDF put together page by page (escp::PdfAssembly) through the renderer module, which is
// loaded on first use and kept. Throws escp::RenderFailure when the module cannot be loaded or
// the PDF not made.
class PdfDocument {
 public:
  explicit PdfDocument(const escp::Paper& paper);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Draws the pages and puts them at the end; with `replaceLast`, the first takes the last
  // page's place. On failure nothing has changed.
  void add(const std::vector<escp::Page>& pages, bool replaceLast = false);
  // The whole PDF, in pieces; a sink that returns false ends the writing, which then fails.
  void write(const escp::ByteSink& sink);

 private:
  VorlixPdfDocument* document_;
};

// The system's paper (escp::systemPaper), through the module.
escp::Paper systemPaperThroughModule();

}  // namespace vorlix
