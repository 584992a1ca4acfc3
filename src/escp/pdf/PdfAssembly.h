// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "escp/Page.h"
#include "escp/pdf/PdfRenderer.h"

namespace vorlix::escp {

// A PDF put together page by page with qpdf, each batch of pages drawn once by cairo into a PDF
// of its own and its pages copied in, so adding pages costs the same however many came before.
// The fonts of all the batches are one copy where they come out the same (see renderPdf's font
// page), and so are the pages' resources. The file asks viewers to print it at its real size
// (/ViewerPreferences /PrintScaling /None, a key of PDF 1.6, which the file says it is).
class PdfAssembly {
 public:
  explicit PdfAssembly(const Paper& paper);
  ~PdfAssembly();
  PdfAssembly(const PdfAssembly&) = delete;
  PdfAssembly& operator=(const PdfAssembly&) = delete;

  // Draws the pages and puts them at the end; with `replaceLast`, the first of them takes the
  // place of the last page (a sheet that more was printed on). Throws RenderFailure, having
  // changed nothing.
  void add(const std::vector<Page>& pages, bool replaceLast = false);
  std::size_t pageCount() const;
  // The whole PDF. Throws RenderFailure when it cannot be made or the sink takes no more.
  void write(const ByteSink& sink);

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

}  // namespace vorlix::escp
