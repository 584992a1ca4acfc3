// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "escp/Page.h"

namespace vorlix::escp {

// The PDF could not be made: the font is not installed, or the bytes could not be written.
class RenderFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes the PDF's bytes as they are made; false when it cannot, which fails the rendering.
using ByteSink = std::function<bool(std::string_view)>;

// Draws the pages on sheets of `paper` at their real size, one PDF page each, every character
// as selectable text in DejaVu Sans Mono (double strike in its bold face) filling exactly its
// cell. Throws RenderFailure.
//
// With `fontPage`, a page comes first that holds every character of each face and pitch the
// pages use (all of code page 437 where they use more than printable ASCII), in a fixed order:
// the fonts embedded then come out the same for every PDF whose pages need the same faces, so
// that one copy of them can serve the pages of many (see PdfAssembly). That page is not one of
// the paper's.
void renderPdf(const std::vector<Page>& pages, const Paper& paper, const ByteSink& sink,
               bool fontPage = false);
std::string renderPdf(const std::vector<Page>& pages, const Paper& paper, bool fontPage = false);

}  // namespace vorlix::escp
