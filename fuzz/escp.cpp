// SPDX-License-Identifier: GPL-3.0-or-later
// The printer on any bytes, cut into jobs anywhere: fed a byte at a time it prints what it
// prints fed each job whole; every glyph is inside the carriage and on its sheet, every sheet
// kept has something on it, and it never keeps more glyphs than its limit. Plain characters
// alone are printed as themselves, in order.
//
// The first two sheets, drawn, make a PDF.
//
// The input: the paper's printable height, the glyph limit, the number of job ends (the top
// bit: draw the sheets; the next: lay them out as a capture; the next: read them as the 9-pin
// printer) and where each falls (the top bit: a new sheet after it), then the bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "escp/Interpreter.h"
#include "escp/pdf/PdfRenderer.h"
#include "support/Harness.h"

namespace vorlix::fuzz {
namespace {

using escp::Interpreter;

struct JobEnd {
  std::size_t at;
  bool newSheet;
};

void endJob(Interpreter& printer, bool newSheet) {
  if (newSheet)
    printer.newSheet();
  else
    printer.endJob();
}

void run(Interpreter& printer, std::string_view bytes, const std::vector<JobEnd>& ends,
         bool byByte) {
  std::size_t from = 0;
  for (const JobEnd& end : ends) {
    const std::string_view job = bytes.substr(from, end.at - from);
    if (byByte)
      for (const char c : job) printer.feed(static_cast<std::uint8_t>(c));
    else
      printer.feed(job);
    endJob(printer, end.newSheet);
    from = end.at;
  }
}

void checkPages(const Interpreter& printer, int height, std::size_t limit) {
  std::size_t glyphs = 0;
  for (const escp::Page& page : printer.pages()) {
    require(!page.glyphs.empty(), "a sheet with nothing on it");
    for (const escp::Glyph& glyph : page.glyphs) {
      const bool dots = (glyph.style & escp::Dots) != 0;
      require(glyph.x >= 0 && glyph.x + (dots ? 1 : glyph.width) <= escp::CarriageWidth,
              "a glyph outside the carriage");
      require(dots ? (glyph.code & escp::DotsMask) != 0 && glyph.style == escp::Dots
                   : glyph.width > 0 && (glyph.code & escp::DotsHalfUnit) == 0,
              "a glyph of no size, or a column of no dots");
      const int sheet = std::max(height, escp::GlyphHeight);
      require(glyph.y >= 0 && glyph.y + std::min(escp::reach(glyph), sheet) <= sheet,
              "a glyph off its sheet");
      require(dots || (glyph.style & escp::Underlined) != 0 ||
                  (glyph.code != U' ' && glyph.code != U'\u00A0'),
              "a blank kept as a glyph");
    }
    glyphs += page.glyphs.size();
  }
  require(printer.glyphsKept() == glyphs, "glyphs kept that are on no sheet");
  require(glyphs <= limit, "more glyphs kept than the limit");
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix;
  using namespace vorlix::fuzz;
  InputBytes input(data, size);
  // Letter, A4, or anything from less than a line to a few lines.
  const std::uint8_t paper = input.byte();
  const int height = paper == 0   ? escp::printableHeight(escp::Letter)
                     : paper == 1 ? escp::printableHeight(escp::A4)
                                  : paper * 3;
  const std::uint8_t limitByte = input.byte();
  const std::size_t limit = limitByte == 0 ? Interpreter::DefaultGlyphLimit : limitByte;
  const std::uint8_t jobs = input.byte();
  const bool render = (jobs & 0x80) != 0;  // drawing costs ten runs: only when asked
  std::vector<std::size_t> cuts(jobs % 8);
  std::vector<bool> sheets(cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const std::size_t word = input.word();
    cuts[i] = word & 0x7FFF;
    sheets[i] = (word & 0x8000) != 0;
  }
  const std::string bytes = input.rest();

  std::vector<JobEnd> ends;
  for (std::size_t i = 0; i < cuts.size(); ++i)
    ends.push_back({std::min(cuts[i], bytes.size()), sheets[i]});
  std::sort(ends.begin(), ends.end(), [](const JobEnd& a, const JobEnd& b) { return a.at < b.at; });
  ends.push_back({bytes.size(), false});

  escp::Settings powerOn = escp::CardSettings;
  if ((jobs & 0x20) != 0) powerOn.model = escp::Model::NinePin;
  const Interpreter::Options options{
      .powerOn = powerOn,
      .layout = (jobs & 0x40) != 0 ? escp::Layout::Capture : escp::Layout::Jobs,
      .glyphLimit = limit};
  Interpreter whole(height, options), byByte(height, options);
  run(whole, bytes, ends, false);
  run(byByte, bytes, ends, true);
  checkPages(whole, height, limit);

  require(byByte.pages().size() == whole.pages().size(), "fed by byte, another number of sheets");
  for (std::size_t i = 0; i < whole.pages().size(); ++i)
    require(byByte.pages()[i].glyphs == whole.pages()[i].glyphs, "fed by byte, another sheet");
  require(byByte.settings() == whole.settings() && byByte.column() == whole.column() &&
              byByte.lineOnSheet() == whole.lineOnSheet() &&
              byByte.droppedGlyphs() == whole.droppedGlyphs() &&
              byByte.skippedCommands().size() == whole.skippedCommands().size(),
          "fed by byte, the printer ends elsewhere");

  // Plain characters are printed as themselves, up to the limit; the rest are counted.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > ' ' && c < 127; })) {
    std::string printed;
    for (const escp::Page& page : whole.pages())
      for (const escp::Glyph& glyph : page.glyphs) printed += static_cast<char>(glyph.code);
    const std::size_t kept = std::min(bytes.size(), limit);
    require(printed == bytes.substr(0, kept), "plain characters printed otherwise");
    require(whole.droppedGlyphs() == bytes.size() - kept, "characters past the limit miscounted");
  }

  // The first sheets drawn make a PDF.
  if (render && !whole.pages().empty()) {
    const std::size_t shown = std::min<std::size_t>(whole.pages().size(), 2);
    const std::vector<escp::Page> first(whole.pages().begin(),
                                        whole.pages().begin() + static_cast<std::ptrdiff_t>(shown));
    const std::string pdf = escp::renderPdf(first, paper == 1 ? escp::A4 : escp::Letter);
    require(pdf.starts_with("%PDF-") &&
                pdf.find("%%EOF", pdf.size() - std::min<std::size_t>(pdf.size(), 16)) !=
                    std::string::npos,
            "the sheets drawn are not a whole PDF");
  }
  return 0;
}
