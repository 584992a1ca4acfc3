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
void renderPdf(const std::vector<Page>& pages, const Paper& paper, const ByteSink& sink);
std::string renderPdf(const std::vector<Page>& pages, const Paper& paper);

}  // namespace vorlix::escp
