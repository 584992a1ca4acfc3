// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPicture.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "text/Cp437.h"

namespace vorlix::screenshots {
namespace {

// Where Debian's fonts-dejavu-core puts the face; the same font the virtual printer uses.
constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr double FontSize = 20;

struct Rgb {
  double r, g, b;
};

// Splits 0xRRGGBB into the 0 to 1 fractions cairo takes: 0xAA5500 gives 170/255, 85/255 and 0,
// about 0.67, 0.33 and 0.
constexpr Rgb rgb(unsigned value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// The index is a colour number whose bits add blue (1), green (2), red (4) and brightness (8), so
// the order must stay: 12 is 8 + 4, bright red, 0xFF5555. Entry 6 breaks the pattern with half the
// green, which makes it brown rather than dark yellow.
constexpr std::array<Rgb, 16> Palette = {
    rgb(0x000000), rgb(0x0000AA), rgb(0x00AA00), rgb(0x00AAAA), rgb(0xAA0000), rgb(0xAA00AA),
    rgb(0xAA5500), rgb(0xAAAAAA), rgb(0x555555), rgb(0x5555FF), rgb(0x55FF55), rgb(0x55FFFF),
    rgb(0xFF5555), rgb(0xFF55FF), rgb(0xFFFF55), rgb(0xFFFFFF),
};

// The mask keeps the index inside the palette whatever number comes in: 17 is drawn as 1.
void use(cairo_t* cr, int colour) {
  const Rgb& c = Palette[static_cast<std::size_t>(colour & 15)];
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// The face, loaded once; FreeType's face lives as long as cairo's face needs it.
class Font {
 public:
  Font() {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library_, FontFile, 0, &face_) != 0)
      throw std::runtime_error(std::string("no font at ") + FontFile +
                               " (Debian's fonts-dejavu-core)");
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    // cairo tells user data apart by the key's address, not its contents, so the key must be
    // static to outlive this constructor.
    static const cairo_user_data_key_t key{};
    // Hands the FreeType face over to cairo, which runs the lambda when the last reference to its
    // own face goes. If attaching fails the lambda will never run, so the branch below releases
    // both by hand, cairo's face first because it uses the other.
    if (cairo_font_face_set_user_data(cairoFace_, &key, face_, [](void* f) {
          FT_Done_Face(static_cast<FT_Face>(f));
        }) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(cairoFace_);
      FT_Done_Face(face_);
      throw std::runtime_error("cairo does not take the font");
    }
  }
  ~Font() {
    // The face goes with cairo's last reference to it. The library stays open: cairo's font
    // cache may hold the face until the process ends.
    cairo_font_face_destroy(cairoFace_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  cairo_font_face_t* face() const { return cairoFace_; }
  // Gives the index cairo_show_glyphs needs in place of a character code; a character the font
  // lacks gives 0, its missing-glyph shape.
  unsigned long glyphFor(char32_t ch) const { return FT_Get_Char_Index(face_, ch); }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* cairoFace_ = nullptr;
};

// Loaded at the first call. If the constructor throws, nothing is kept and the next call tries
// again.
const Font& font() {
  static const Font loaded;
  return loaded;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

}  // namespace

void writeScreenPicture(const ScreenModel& screen, const std::filesystem::path& png) {
  const Font& f = font();

  // Measure a cell: one advance wide, the face's full line high, so that box and block
  // characters meet their neighbours.
  cairo_font_extents_t extents;
  {
    // cairo measures a font only through a context, so a throwaway one-pixel surface supplies it
    // before the real picture's size is known.
    Surface probe(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy);
    Context cr(cairo_create(probe.get()), cairo_destroy);
    cairo_set_font_face(cr.get(), f.face());
    cairo_set_font_size(cr.get(), FontSize);
    cairo_font_extents(cr.get(), &extents);
  }
  // Whole pixels keep the edges of neighbouring cells sharp and shared; the height rounds up so
  // that ascent and descent both fit.
  const int cellWidth = static_cast<int>(std::lround(extents.max_x_advance));
  const int cellHeight = static_cast<int>(std::ceil(extents.ascent + extents.descent));
  const double baseline = std::round(extents.ascent);

  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cellWidth * ScreenModel::Columns,
                                             cellHeight * ScreenModel::Rows),
                  cairo_surface_destroy);
  Context cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_font_face(cr.get(), f.face());
  cairo_set_font_size(cr.get(), FontSize);

  for (int r = 1; r <= ScreenModel::Rows; ++r) {
    for (int c = 1; c <= ScreenModel::Columns; ++c) {
      const Cell& cell = screen.cell(r, c);
      // The screen counts rows and columns from 1, the picture from 0.
      const double x = (c - 1) * cellWidth;
      const double y = (r - 1) * cellHeight;
      use(cr.get(), cell.bg);
      cairo_rectangle(cr.get(), x, y, cellWidth, cellHeight);
      cairo_fill(cr.get());
      use(cr.get(), cell.fg);
      // The solid blocks fill their part of the cell exactly, so that the title's big letters
      // show no seams between rows.
      const double half = std::round(cellHeight / 2.0);
      // The block cases only add a rectangle to the path, which the fill after the switch paints.
      // Characters paint themselves and go on to the next cell.
      switch (cell.ch) {
        case 0xDB:
          cairo_rectangle(cr.get(), x, y, cellWidth, cellHeight);
          break;
        case 0xDC:
          // Takes what the upper half leaves, so the two always add up: a height of 23 splits into
          // 12 above and 11 below.
          cairo_rectangle(cr.get(), x, y + half, cellWidth, cellHeight - half);
          break;
        case 0xDF:
          cairo_rectangle(cr.get(), x, y, cellWidth, half);
          break;
        case 0xDD:
          cairo_rectangle(cr.get(), x, y, cellWidth / 2, cellHeight);
          break;
        case 0xDE:
          cairo_rectangle(cr.get(), x + cellWidth / 2, y, cellWidth - cellWidth / 2, cellHeight);
          break;
        default: {
          const char32_t ch = cp437ToUnicode(cell.ch);
          // A blank needs no glyph, as its background is already painted.
          if (ch == U' ' || ch == 0 || ch == U'\u00A0') continue;
          cairo_glyph_t glyph{f.glyphFor(ch), x, y + baseline};
          cairo_show_glyphs(cr.get(), &glyph, 1);
          continue;
        }
      }
      cairo_fill(cr.get());
    }
  }

  // The text-mode cursor: an underline in the colour of the text under it.
  const Cell& under = screen.cell(screen.cursorRow(), screen.cursorColumn());
  use(cr.get(), under.fg);
  // An eighth of the cell, but at least two pixels: a height of 24 gives 3.
  const double lineHeight = std::max(2.0, std::round(cellHeight / 8.0));
  // Row times height is the cell's bottom edge, and the extra 1 leaves a pixel free beneath the
  // line. In row 1 with height 24 it covers 20 to 23.
  cairo_rectangle(cr.get(), (screen.cursorColumn() - 1) * cellWidth,
                  screen.cursorRow() * cellHeight - lineHeight - 1, cellWidth, lineHeight);
  cairo_fill(cr.get());

  cairo_surface_flush(surface.get());
  // A cairo context keeps its first error and ignores later drawing, so this one check covers all
  // the calls above.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("drawing failed: ") +
                             cairo_status_to_string(cairo_status(cr.get())));
  const cairo_status_t written = cairo_surface_write_to_png(surface.get(), png.c_str());
  if (written != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + png.string() + ": " +
                             cairo_status_to_string(written));
}

}  // namespace vorlix::screenshots
