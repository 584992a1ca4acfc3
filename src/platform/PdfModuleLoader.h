#pragma once

#include <string>
#include <vector>

#include "escp/Page.h"

namespace vorlix {

// The run's pages as a PDF, through the renderer module, loaded on the first call and kept.
// Throws escp::RenderFailure when the module cannot be loaded or the PDF not made.
std::string renderPdfThroughModule(const std::vector<escp::Page>& pages, const escp::Paper& paper);

}  // namespace vorlix
