#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "escp/Commands.h"
#include "escp/Page.h"

namespace vorlix::escp {

// The settings a reset gives back: 10 characters per inch, 1/6-inch lines, single strike.
struct Settings {
  Pitch pitch = Pitch::Pica;
  int lineSpacing = UnitsPerInch / 6;
  bool doubleStrike = false;
  bool operator==(const Settings&) const = default;
};

// A dot-matrix printer on continuous paper, fed one byte at a time: it keeps its settings and
// its place on the paper for the whole run, as a printer does between jobs, so a command cut
// across two jobs reads the same as in one.
//
// What a job prints is laid onto the sheets when the job ends: a job that would not fit in the
// rest of the sheet starts at the top of the next one, so a card is never split unless it is
// taller than a sheet. Sheets with nothing printed on them are left out of pages().
class Interpreter {
 public:
  // The most glyphs kept at once: the paper a run can use up. Past it, characters are counted
  // in droppedGlyphs() and not kept, so no input makes memory grow without end.
  static constexpr std::size_t DefaultGlyphLimit = 1'000'000;

  explicit Interpreter(int printableHeight, std::size_t glyphLimit = DefaultGlyphLimit);

  void feed(std::string_view bytes);
  void feed(std::uint8_t byte);

  // Lays the job printed since the last endJob onto the sheets.
  void endJob();
  // The next job starts at the top of a fresh sheet.
  void newSheet();

  // The sheets of the jobs ended so far that have something printed on them.
  const std::vector<Page>& pages() const { return pages_; }
  // Hands over those sheets and forgets them; later jobs go on from where the head is.
  std::vector<Page> takePages();

  const Settings& settings() const { return settings_; }
  // The head's place on the current line, from the left edge of the carriage.
  int column() const { return x_; }
  // How far the head is below the top of its sheet; meaningful between jobs.
  std::int64_t lineOnSheet() const { return sheetY_; }
  // The glyphs held, laid onto sheets or waiting for their job to end.
  std::size_t glyphsKept() const { return kept_; }
  std::size_t droppedGlyphs() const { return dropped_; }

 private:
  // A glyph of the job not yet laid onto a sheet, its line measured from where the job began
  // (the first part) or from the top of the sheet a form feed began (each later part).
  struct Pending {
    std::int64_t y;
    std::uint32_t part;
    Glyph glyph;
  };

  void text(std::uint8_t byte);
  void control(std::uint8_t byte);
  void startCommand(std::uint8_t code);
  void parameter(std::uint8_t byte);
  void commandComplete();
  void apply(Effect effect);
  void print(std::uint8_t code);
  void lineFeed();
  void formFeed();
  void skip(std::uint64_t count);
  void dataDone();
  void startRun(std::uint8_t counter);
  void nextUserCharacter();
  void keep(const Glyph& glyph);

  enum class Mode : std::uint8_t {
    Text,
    Escape,      // after ESC
    Parameters,  // collecting a command's parameter bytes
    Data,        // skipping a counted block of data
    List,        // skipping values up to a NUL
    RunCounter,  // run-length coded raster data: expecting a counter byte
    RunLiteral,  // ... inside a run of literal bytes
    RunRepeat,   // ... expecting the byte to repeat
  };

  const int height_;
  const std::size_t glyphLimit_;

  Settings settings_;
  int x_ = 0;

  // The decoder.
  Mode mode_ = Mode::Text;
  const EscCommand* command_ = nullptr;
  std::uint8_t params_[8] = {};
  std::uint8_t have_ = 0;        // parameter bytes collected
  std::uint8_t want_ = 0;        // parameter bytes the command takes
  std::uint64_t left_ = 0;       // data bytes, list values or raster bytes still to come
  std::uint64_t runLeft_ = 0;    // literal bytes left in the current run
  std::uint64_t charsLeft_ = 0;  // user-defined characters still to come after this one
  bool userHeader_ = false;      // collecting a user-defined character's a0 a1 a2

  // The job in progress.
  std::vector<Pending> job_;
  std::int64_t jobY_ = 0;  // the head's line within the current part
  std::uint32_t part_ = 0;

  // The sheets.
  std::vector<Page> pages_;
  std::int64_t sheet_ = 0;   // the sheet the head is on, counted from the first
  std::int64_t sheetY_ = 0;  // the head's line on it
  std::int64_t lastPageSheet_ = -1;
  std::size_t kept_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace vorlix::escp
