#include "escp/pdf/PdfRenderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix::escp {
namespace {

constexpr double PointsPerUnit = 72.0 / UnitsPerInch;
// The baseline lies three quarters of the way down a character's 1/6-inch cell, where the
// font's line-drawing characters meet those of the lines above and below.
constexpr double BaselineOffset = 45 * PointsPerUnit;

struct FaceDeleter {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};
using FacePtr = std::unique_ptr<cairo_font_face_t, FaceDeleter>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

// One face of the font, with the glyph of every code-page-437 character.
struct Face {
  FacePtr face;
  std::array<unsigned long, 256> glyph{};
  double advance = 0;  // a character's width at a size of one point
};

// Where Debian's fonts-dejavu-core puts the font. The file is opened by name rather than looked
// up, so no other font can stand in for it: the cells are sized for this one.
constexpr const char* FontDirectory = "/usr/share/fonts/truetype/dejavu/";

FT_Library freetype() {
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) throw RenderFailure("cannot start FreeType");
    return made;
  }();
  return library;
}

Face loadFace(bool bold) {
  const std::string file =
      std::string(FontDirectory) + (bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf");
  FT_Face ftFace = nullptr;
  if (FT_New_Face(freetype(), file.c_str(), 0, &ftFace) != 0 || !ftFace->family_name ||
      std::strcmp(ftFace->family_name, "DejaVu Sans Mono") != 0 ||
      ((ftFace->style_flags & FT_STYLE_FLAG_BOLD) != 0) != bold) {
    if (ftFace) FT_Done_Face(ftFace);
    throw RenderFailure("the font " + file + " is missing (Debian package fonts-dejavu-core)");
  }
  // The FreeType face lives as long as the cairo face that uses it.
  Face loaded;
  loaded.face.reset(cairo_ft_font_face_create_for_ft_face(ftFace, 0));
  static const cairo_user_data_key_t FreeTypeFace{};
  cairo_font_face_set_user_data(loaded.face.get(), &FreeTypeFace, ftFace,
                                [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
  // Widths are measured unhinted, at a size large enough for them to be exact.
  constexpr double Size = 2048;
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, Size, Size);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  ScaledFontPtr font(cairo_scaled_font_create(loaded.face.get(), &size, &identity, options));
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS)
    throw RenderFailure("cannot load the font DejaVu Sans Mono");

  for (int code = 0; code < 256; ++code) {
    std::string utf8;
    appendUtf8(utf8, cp437ToUnicode(static_cast<std::uint8_t>(code)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font.get(), 0, 0, utf8.data(),
                                         static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
      loaded.glyph[code] = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
  }
  cairo_text_extents_t extents;
  cairo_glyph_t m{loaded.glyph['M'], 0, 0};
  cairo_scaled_font_glyph_extents(font.get(), &m, 1, &extents);
  loaded.advance = extents.x_advance / Size;
  if (loaded.advance <= 0) throw RenderFailure("the font DejaVu Sans Mono has no character widths");
  return loaded;
}

// Each face is loaded when the first PDF needs it, and kept for the rest of the run: a run of
// cards in double strike never loads the regular one.
const Face& face(bool bold) {
  if (bold) {
    static const Face loaded = loadFace(true);
    return loaded;
  }
  static const Face loaded = loadFace(false);
  return loaded;
}

// A run of characters printed one after another on one line in one style, drawn as one text.
class Run {
 public:
  void add(const Glyph& glyph, const Face& face) {
    const std::size_t before = utf8_.size();
    appendUtf8(utf8_, cp437ToUnicode(glyph.code));
    glyphs_.push_back({face.glyph[glyph.code], (Margin + glyph.x) * PointsPerUnit,
                       (Margin + glyph.y) * PointsPerUnit + BaselineOffset});
    clusters_.push_back({static_cast<int>(utf8_.size() - before), 1});
  }
  bool empty() const { return glyphs_.empty(); }
  void draw(cairo_t* cr) {
    cairo_show_text_glyphs(cr, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
    utf8_.clear();
    glyphs_.clear();
    clusters_.clear();
  }

 private:
  std::string utf8_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
};

// Sizes the face so that a character fills its cell exactly and is as tall as a dot-matrix
// printer's, whose characters just touch at 1/8-inch spacing: an em of 1/8 inch, ascender to
// descender. Condensed characters keep that height and are narrowed.
void useStyle(cairo_t* cr, const Face& face, Pitch pitch) {
  const double height = UnitsPerInch / 8.0 * PointsPerUnit;
  const double width = cellWidth(pitch) * PointsPerUnit / face.advance;
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, width, 0, 0, height, 0, 0);
  cairo_set_font_face(cr, face.face.get());
  cairo_set_font_matrix(cr, &matrix);
}

void drawPage(cairo_t* cr, const Page& page) {
  Run run;
  const Glyph* style = nullptr;
  for (const Glyph& glyph : page.glyphs) {
    if (!style || glyph.y != style->y || glyph.pitch != style->pitch ||
        glyph.doubleStrike != style->doubleStrike) {
      if (!run.empty()) run.draw(cr);
      useStyle(cr, face(glyph.doubleStrike), glyph.pitch);
      style = &glyph;
    }
    run.add(glyph, face(glyph.doubleStrike));
  }
  if (!run.empty()) run.draw(cr);
}

// Every character each face and pitch of the pages may need, one line of each in code order.
Page fontPageFor(const std::vector<Page>& pages) {
  bool plain = true;
  std::array<bool, 4> used{};  // by pitch and strike
  for (const Page& page : pages) {
    for (const Glyph& glyph : page.glyphs) {
      plain = plain && glyph.code < 127;
      used[(glyph.pitch == Pitch::Condensed ? 2u : 0u) + (glyph.doubleStrike ? 1u : 0u)] = true;
    }
  }
  Page page;
  std::int32_t y = 0;
  for (std::size_t style = 0; style < used.size(); ++style) {
    if (!used[style]) continue;
    const Pitch pitch = style >= 2 ? Pitch::Condensed : Pitch::Pica;
    const int width = cellWidth(pitch);
    std::int32_t x = 0;
    // What leaves ink: from '!' on, without DEL (a control code) and the non-breaking space.
    for (int code = '!'; code < (plain ? 127 : 255); ++code) {
      if (code == 127) continue;
      if (x + width > CarriageWidth) {
        x = 0;
        y += GlyphHeight;
      }
      page.glyphs.push_back({x, y, static_cast<std::uint8_t>(code), pitch, (style & 1) != 0});
      x += width;
    }
    y += GlyphHeight;
  }
  return page;
}

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  const auto& sink = *static_cast<const ByteSink*>(closure);
  return sink(std::string_view(reinterpret_cast<const char*>(data), length))
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void renderPdf(const std::vector<Page>& pages, const Paper& paper, const ByteSink& sink,
               bool fontPage) {
  // The font is there, or no PDF is begun.
  for (const Page& page : pages)
    for (const Glyph& glyph : page.glyphs) face(glyph.doubleStrike);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      writeToSink, const_cast<ByteSink*>(&sink), paper.width, paper.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Cassette cards");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vorlix");
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (fontPage) {
    drawPage(cr, fontPageFor(pages));
    cairo_show_page(cr);
  }
  // The head starts where the paper says, a quarter inch in unless the printer needs more.
  cairo_translate(cr, paper.left - Margin * PointsPerUnit, paper.top - Margin * PointsPerUnit);
  for (const Page& page : pages) {
    drawPage(cr, page);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_WRITE_ERROR) throw RenderFailure("cannot write the PDF");
  if (status != CAIRO_STATUS_SUCCESS)
    throw RenderFailure(std::string("cannot make the PDF: ") + cairo_status_to_string(status));
}

std::string renderPdf(const std::vector<Page>& pages, const Paper& paper, bool fontPage) {
  std::string pdf;
  renderPdf(
      pages, paper,
      [&pdf](std::string_view bytes) {
        pdf.append(bytes);
        return true;
      },
      fontPage);
  return pdf;
}

}  // namespace vorlix::escp
