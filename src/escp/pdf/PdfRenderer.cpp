// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/pdf/PdfRenderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "text/Cp437.h"
#include "text/Utf8.h"

namespace vorlix::escp {
namespace {

constexpr double PointsPerUnit = 72.0 / UnitsPerInch;

struct FaceDeleter {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};
using FacePtr = std::unique_ptr<cairo_font_face_t, FaceDeleter>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

// One face of the font.
struct Face {
  FacePtr face;
  FT_Face ftFace = nullptr;  // owned by `face`
  double advance = 0;        // a character's width at a size of one point
  // The face's glyph for a character (the missing-character box when it has none).
  unsigned long glyph(char32_t code) const { return FT_Get_Char_Index(ftFace, code); }
  // A character's own width at a size of one point (a proportional face's widths differ).
  double advanceOf(char32_t code) const {
    if (FT_Load_Glyph(ftFace, FT_Get_Char_Index(ftFace, code), FT_LOAD_NO_SCALE) != 0)
      return advance;
    const double width = static_cast<double>(ftFace->glyph->advance.x) / ftFace->units_per_EM;
    return width > 0 ? width : advance;
  }
};

// Where Debian's fonts-dejavu-core (upright) and fonts-dejavu-extra (oblique) put the fonts:
// DejaVu Sans Mono, and DejaVu Serif for proportional characters. The files are opened by name
// rather than looked up, so no other font can stand in for them: the cells are sized for these.
constexpr const char* FontDirectory = "/usr/share/fonts/truetype/dejavu/";

FT_Library freetype() {
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) throw RenderFailure("cannot start FreeType");
    return made;
  }();
  return library;
}

Face loadFace(bool bold, bool oblique, bool proportional = false) {
  const char* const names[2][2][2] = {
      {{"DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf"},
       {"DejaVuSansMono-Bold.ttf", "DejaVuSansMono-BoldOblique.ttf"}},
      {{"DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf"},
       {"DejaVuSerif-Bold.ttf", "DejaVuSerif-BoldItalic.ttf"}}};
  const char* const family = proportional ? "DejaVu Serif" : "DejaVu Sans Mono";
  const std::string file = std::string(FontDirectory) + names[proportional][bold][oblique];
  FT_Face ftFace = nullptr;
  if (FT_New_Face(freetype(), file.c_str(), 0, &ftFace) != 0 || !ftFace->family_name ||
      std::strcmp(ftFace->family_name, family) != 0 ||
      ((ftFace->style_flags & FT_STYLE_FLAG_BOLD) != 0) != bold ||
      ((ftFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0) != oblique) {
    if (ftFace) FT_Done_Face(ftFace);
    throw RenderFailure("the font " + file + " is missing (Debian package " +
                        (oblique ? "fonts-dejavu-extra" : "fonts-dejavu-core") + ")");
  }
  // The FreeType face lives as long as the cairo face that uses it.
  Face loaded;
  loaded.ftFace = ftFace;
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
    throw RenderFailure(std::string("cannot load the font ") + family);
  cairo_text_extents_t extents;
  cairo_glyph_t m{loaded.glyph(U'M'), 0, 0};
  cairo_scaled_font_glyph_extents(font.get(), &m, 1, &extents);
  loaded.advance = extents.x_advance / Size;
  if (loaded.advance <= 0)
    throw RenderFailure(std::string("the font ") + family + " has no character widths");
  return loaded;
}

// Each face is loaded when the first PDF needs it, and kept for the rest of the run: a run of
// cards in double strike never loads the regular one. Double strike and emphasis are the bold
// face, italics the oblique one; proportional characters are in the serif faces.
const Face& serifFace(bool bold, bool oblique) {
  if (bold && oblique) {
    static const Face loaded = loadFace(true, true, true);
    return loaded;
  }
  if (bold) {
    static const Face loaded = loadFace(true, false, true);
    return loaded;
  }
  if (oblique) {
    static const Face loaded = loadFace(false, true, true);
    return loaded;
  }
  static const Face loaded = loadFace(false, false, true);
  return loaded;
}

const Face& face(const Glyph& glyph) {
  const bool bold = glyph.doubleStrike || (glyph.style & Emphasized) != 0;
  const bool oblique = (glyph.style & Italic) != 0;
  if ((glyph.style & Proportional) != 0) return serifFace(bold, oblique);
  if (bold && oblique) {
    static const Face loaded = loadFace(true, true);
    return loaded;
  }
  if (bold) {
    static const Face loaded = loadFace(true, false);
    return loaded;
  }
  if (oblique) {
    static const Face loaded = loadFace(false, true);
    return loaded;
  }
  static const Face loaded = loadFace(false, false);
  return loaded;
}

// How a character's style sizes it: the height of its em and where its baseline lies below the
// top of its cell, in units. The baseline of plain characters lies three quarters of the way
// down their 1/6-inch cell, where the font's line-drawing characters meet those of the lines
// above and below, and an em of 1/8 inch is as tall as a dot-matrix printer's characters, which
// just touch at 1/8-inch spacing. Double height doubles both; super- and subscripts are two
// thirds high, at the top and at the foot of the line.
struct Sizing {
  double em;
  double baseline;
};

Sizing sizing(std::uint8_t style) {
  const double scale = (style & DoubleHeight) != 0 ? 2 : 1;
  if ((style & Superscript) != 0) return {30 * scale, 30 * scale};
  if ((style & Subscript) != 0) return {30 * scale, 52 * scale};
  return {45 * scale, 45 * scale};
}

// The styles that need a font of their own (underlining is drawn apart).
constexpr std::uint8_t FontStyles =
    Emphasized | Italic | DoubleHeight | Superscript | Subscript | Proportional;

// A run of characters printed one after another on one line in one style, drawn as one text.
class Run {
 public:
  void add(const Glyph& glyph, const Face& face) {
    const std::size_t before = utf8_.size();
    appendUtf8(utf8_, glyph.code);
    glyphs_.push_back({face.glyph(glyph.code), (Margin + glyph.x) * PointsPerUnit,
                       (Margin + glyph.y + sizing(glyph.style).baseline) * PointsPerUnit});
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

// Sizes the face so that a character fills its cell's width exactly and is as tall as its
// style makes it; condensed and double-width characters keep their height. A proportional
// character fills its own width.
void useStyle(cairo_t* cr, const Face& face, const Glyph& glyph) {
  const double height = sizing(glyph.style).em * PointsPerUnit;
  const double advance =
      (glyph.style & Proportional) != 0 ? face.advanceOf(glyph.code) : face.advance;
  const double width = glyph.width * PointsPerUnit / advance;
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, width, 0, 0, height, 0, 0);
  cairo_set_font_face(cr, face.face.get());
  cairo_set_font_matrix(cr, &matrix);
}

// Proportional characters are sized one by one.
bool sameStyle(const Glyph& a, const Glyph& b) {
  return a.y == b.y && a.width == b.width && a.doubleStrike == b.doubleStrike &&
         (a.style & FontStyles) == (b.style & FontStyles) &&
         ((a.style & Proportional) == 0 || a.code == b.code);
}

// An underline: one dot row (1/180 inch) across the whole cell, below the characters'
// descenders.
void underline(cairo_t* cr, const Glyph& glyph) {
  const double scale = (glyph.style & DoubleHeight) != 0 ? 2 : 1;
  cairo_rectangle(cr, (Margin + glyph.x) * PointsPerUnit,
                  (Margin + glyph.y + 54 * scale) * PointsPerUnit, glyph.width * PointsPerUnit,
                  2 * PointsPerUnit);
}

// Graphics dots, drawn into a mask of 720 dots per inch (every density's dots land on its
// pixels) over the part of the page they cover, and painted through it at once: a page of
// dots costs the PDF one image, however many there are. A dot of a 24-pin head is 0.2 mm
// across, one of a 9-pin head 0.3 mm.
constexpr double MaskPerUnit = 2;  // mask pixels per unit

double dotDiameter(const Glyph& column) {
  return (dotsPins(column) == 9 ? 0.3 : 0.2) / 25.4 * UnitsPerInch;
}

void drawDots(cairo_t* cr, const Page& page) {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  bool any = false;
  for (const Glyph& column : page.glyphs) {
    if ((column.style & Dots) == 0) continue;
    const double r = dotDiameter(column) / 2;
    any = true;
    left = std::min(left, column.x - r);
    right = std::max(right, column.x + 0.5 + r);
    top = std::min(top, column.y - r);
    bottom = std::max(bottom, column.y + dotsPins(column) * column.width + r);
  }
  if (!any) return;
  const int width = static_cast<int>((right - left) * MaskPerUnit) + 2;
  const int height = static_cast<int>((bottom - top) * MaskPerUnit) + 2;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  cairo_surface_flush(mask);
  // The pixels are set straight in the mask, a row of each dot at a time: a page can hold
  // millions of dots. A1 pixels go 32 to a word, the first in the low bit (on the machines
  // Debian runs on but a few big-endian ones, where it is the high bit).
  auto* const pixels = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const auto set = [&](int y, int from, int to) {
    if (y < 0 || y >= height) return;
    auto* const row =
        reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = std::max(from, 0); x <= std::min(to, width - 1); ++x) {
      const std::uint32_t bit =
          std::endian::native == std::endian::little ? 1u << (x & 31) : 0x8000'0000u >> (x & 31);
      row[x >> 5] |= bit;
    }
  };
  for (const Glyph& column : page.glyphs) {
    if ((column.style & Dots) == 0) continue;
    const int pins = dotsPins(column);
    const double x = column.x + ((column.code & DotsHalfUnit) != 0 ? 0.5 : 0);
    const double r = dotDiameter(column) / 2 * MaskPerUnit;
    const int cx = static_cast<int>(std::lround((x - left) * MaskPerUnit));
    for (int pin = 0; pin < pins; ++pin) {
      if ((column.code >> (pins - 1 - pin) & 1) == 0) continue;
      const int cy =
          static_cast<int>(std::lround((column.y + pin * column.width - top) * MaskPerUnit));
      const int reach = static_cast<int>(r);
      for (int dy = -reach; dy <= reach; ++dy) {
        const int half = static_cast<int>(std::sqrt(r * r - dy * dy));
        set(cy + dy, cx - half, cx + half);
      }
    }
  }
  cairo_surface_mark_dirty(mask);
  cairo_save(cr);
  cairo_translate(cr, (Margin + left) * PointsPerUnit, (Margin + top) * PointsPerUnit);
  cairo_scale(cr, PointsPerUnit / MaskPerUnit, PointsPerUnit / MaskPerUnit);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void drawPage(cairo_t* cr, const Page& page) {
  Run run;
  const Glyph* style = nullptr;
  bool underlined = false;
  for (const Glyph& glyph : page.glyphs) {
    if ((glyph.style & Dots) != 0) continue;
    underlined = underlined || (glyph.style & Underlined) != 0;
    if (!style || !sameStyle(glyph, *style)) {
      if (!run.empty()) run.draw(cr);
      useStyle(cr, face(glyph), glyph);
      style = &glyph;
    }
    run.add(glyph, face(glyph));
  }
  if (!run.empty()) run.draw(cr);
  if (underlined) {
    for (const Glyph& glyph : page.glyphs)
      if ((glyph.style & (Underlined | Dots)) == Underlined) underline(cr, glyph);
    cairo_fill(cr);
  }
  drawDots(cr, page);
}

// Every character each face and width of the pages may need, one line of each in code order.
Page fontPageFor(const std::vector<Page>& pages) {
  bool plain = true;
  // The faces and widths used, as glyphs with no character.
  std::vector<Glyph> used;
  for (const Page& page : pages) {
    for (const Glyph& glyph : page.glyphs) {
      if ((glyph.style & Dots) != 0) continue;
      plain = plain && glyph.code < 127;
      // Proportional characters, each its own width, are given one width for their face.
      const bool proportional = (glyph.style & Proportional) != 0;
      Glyph kind{0,
                 0,
                 0,
                 proportional ? std::uint16_t{36} : glyph.width,
                 glyph.doubleStrike,
                 static_cast<std::uint8_t>(glyph.style & (Emphasized | Italic | Proportional))};
      if (std::find(used.begin(), used.end(), kind) == used.end()) used.push_back(kind);
    }
  }
  // Wider cells first, then the plain face before the bold one.
  std::sort(used.begin(), used.end(), [](const Glyph& a, const Glyph& b) {
    if (a.width != b.width) return a.width > b.width;
    if (a.doubleStrike != b.doubleStrike) return b.doubleStrike;
    return a.style < b.style;
  });
  Page page;
  std::int32_t y = 0;
  for (const Glyph& kind : used) {
    std::int32_t x = 0;
    // What leaves ink: from '!' on, without DEL (a control code) and the non-breaking space.
    for (int code = '!'; code < (plain ? 127 : 255); ++code) {
      if (code == 127) continue;
      if (x + kind.width > CarriageWidth) {
        x = 0;
        y += GlyphHeight;
      }
      Glyph glyph = kind;
      glyph.x = x;
      glyph.y = y;
      glyph.code = cp437ToUnicode(static_cast<std::uint8_t>(code));
      page.glyphs.push_back(glyph);
      x += kind.width;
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
    for (const Glyph& glyph : page.glyphs)
      if ((glyph.style & Dots) == 0) face(glyph);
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
