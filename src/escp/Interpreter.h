// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "escp/CharacterTables.h"
#include "escp/Commands.h"
#include "escp/Page.h"

namespace vorlix::escp {

// The pitch characters are printed at, before condensed and double width change it.
enum class Pitch : std::uint8_t { Pica, Elite, Fifteen };  // 10, 12 and 15 per inch
enum class Script : std::uint8_t { None, Super, Sub };
// Codes 128-159: printed, control codes, or as the character table has them (control codes in
// the italic table only).
enum class UpperCodes : std::uint8_t { ByTable, Printed, Controls };
// The high bit of each character and graphics byte: as sent, or forced to 0 or to 1.
enum class HighBit : std::uint8_t { AsSent, Zero, One };

inline constexpr int MaxHorizontalTabs = 32;
inline constexpr int MaxVerticalTabs = 16;

// Everything the commands set, in one value: what ESC @ puts back to its power-on state.
// Positions and lengths are in units (1/360 inch), across from the left edge of the carriage or
// down from the top of the form.
struct Settings {
  Model model = Model::TwentyFourPin;  // not a command's: the printer's
  Pitch pitch = Pitch::Pica;
  int lineSpacing = UnitsPerInch / 6;
  // A 9-pin spacing of n/216 inch is 5n/3 units: the thirds of a unit it has on top.
  std::uint8_t lineSpacingThirds = 0;
  bool doubleStrike = false;
  bool condensed = false;
  bool emphasized = false;
  bool italic = false;
  bool underline = false;
  bool doubleWidth = false;      // ESC W
  bool doubleWidthLine = false;  // SO: until the line ends
  bool doubleHeight = false;
  Script script = Script::None;
  bool proportional = false;
  bool letterQuality = false;
  std::uint8_t characterSpace = 0;  // ESC SP n: added after each character, in dots
  // Character tables: the table of each of ESC t's four slots, the one in use, the country.
  std::array<CharacterTable, 4> tables{CharacterTable::Italic, CharacterTable::Pc437,
                                       CharacterTable::Pc437, CharacterTable::Pc437};
  std::uint8_t table = 1;
  std::uint8_t country = 0;
  UpperCodes upperCodes = UpperCodes::ByTable;
  HighBit highBit = HighBit::AsSent;
  // The margins; horizontal tab stops (none set: every eight characters).
  int leftMargin = 0;
  int rightMargin = CarriageWidth;
  std::uint8_t justification = 0;  // 0 left, 1 centred, 2 right, 3 full
  bool defaultTabs = true;
  std::uint8_t horizontalTabCount = 0;
  std::array<std::int32_t, MaxHorizontalTabs> horizontalTabs{};
  // The form: its length (0: the sheet), the skip over the perforation at its foot, and the
  // vertical tab stops.
  int formLength = 0;
  int perforationSkip = 0;
  std::uint8_t verticalTabCount = 0;
  std::array<std::int32_t, MaxVerticalTabs> verticalTabs{};
  // The densities ESC K, L, Y and Z print in (ESC ? changes them).
  std::array<std::uint8_t, 4> graphicsDensity{0, 1, 2, 3};
  bool operator==(const Settings&) const = default;
};

// The width of a character cell in these settings, double width included.
int cellWidth(const Settings& settings);

// The settings a printer has at power-on and after ESC @, as its switches set them. A printer
// as it leaves the factory prints 10 characters per inch on 1/6-inch lines; the virtual
// printer's switches are set for the card: condensed, 1/8-inch lines, double strike (what the
// printer setup string selects), so a card fits its box whether or not the setup was sent.
inline constexpr Settings FactorySettings{};
inline constexpr Settings CardSettings{
    .lineSpacing = UnitsPerInch / 8, .doubleStrike = true, .condensed = true};

// A command met that the printer does not carry out, and how many times.
struct SkippedCommand {
  std::string name;  // "ESC ( G", "ESC * 72", "ESC 0x91"
  std::uint64_t count;
  bool operator==(const SkippedCommand&) const = default;
};

// How what is printed is laid onto sheets.
enum class Layout : std::uint8_t {
  // A job is laid onto the sheets when it ends: one that would not fit in the rest of the sheet
  // starts at the top of the next one, so a card is never split unless it is taller than a sheet.
  Jobs,
  // Bytes captured without their jobs (what file: collected): when a line would not fit, the
  // sheet ends at the tallest gap between printed lines on it (the lowest of equal ones), and
  // what follows the gap starts the next sheet. Between two cards lie nine lines the head was
  // only fed past; inside a card no more than one, as every other line of it prints at least a
  // blank: so no card is split, and a block of lines without a gap is split only where it is
  // taller than a sheet.
  Capture,
};

// A dot-matrix printer on continuous paper, fed one byte at a time: it keeps its settings and
// its place on the paper for the whole run, as a printer does between jobs, so a command cut
// across two jobs reads the same as in one. Sheets with nothing printed on them are left out.
class Interpreter {
 public:
  // The most characters a run puts on paper, and the most sheets it uses: past either,
  // characters are counted as left out and not kept, so no input makes the paper, the PDF or
  // the memory that holds them grow without end.
  static constexpr std::size_t DefaultGlyphLimit = 1'000'000;
  static constexpr std::size_t DefaultSheetLimit = 2'000;

  struct Options {
    Settings powerOn = CardSettings;
    Layout layout = Layout::Jobs;
    std::size_t glyphLimit = DefaultGlyphLimit;
    std::size_t sheetLimit = DefaultSheetLimit;
  };

  explicit Interpreter(int printableHeight) : Interpreter(printableHeight, Options{}) {}
  Interpreter(int printableHeight, Options options);

  void feed(std::string_view bytes);
  void feed(std::uint8_t byte);

  // Lays the job printed since the last endJob onto the sheets (in a capture, it already is).
  void endJob();
  // The next job starts at the top of a fresh sheet.
  void newSheet();

  // The sheets laid out so far that have something printed on them and have not been taken.
  const std::vector<Page>& pages() const { return pages_; }
  // Hands over those sheets and forgets them; later jobs go on from where the head is.
  std::vector<Page> takePages();
  // Hands over the sheets the head has left, which nothing more can be printed on; the sheet
  // it is on stays, as openPage().
  std::vector<Page> takeFinishedPages();
  // The sheet the head is on, when something is printed on it; later jobs may add to it.
  const Page* openPage() const;

  const Settings& settings() const { return settings_; }
  // The head's place on the current line, from the left edge of the carriage.
  int column() const { return x_; }
  // How far the head is below the top of its sheet; meaningful between jobs.
  std::int64_t lineOnSheet() const { return sheetY_; }
  // The glyphs held, laid onto sheets or waiting for their job to end.
  std::size_t glyphsKept() const { return kept_; }
  // The glyphs put on paper over the run, and the characters left out: past the glyph limit,
  // and on sheets past the sheet limit.
  std::size_t glyphsPrinted() const { return printed_; }
  std::size_t droppedGlyphs() const { return dropped_; }
  std::size_t droppedPastSheetLimit() const { return droppedForSheets_; }
  // The commands met that were not carried out, in the order of their bytes.
  std::vector<SkippedCommand> skippedCommands() const;

 private:
  // A glyph of the job not yet laid onto a sheet, its line measured from where the job began
  // (the first part) or from the top of the sheet a form feed began (each later part).
  struct Pending {
    std::int64_t y;
    std::uint32_t part;
    Glyph glyph;
  };

  void text(std::uint8_t byte);
  void captureLine(int reach);
  void endCapturedSheet();
  void control(std::uint8_t byte);
  void startCommand(std::uint8_t code);
  void parameter(std::uint8_t byte);
  void commandComplete();
  void apply(Effect effect);
  void listDone();
  void print(std::uint8_t code);
  void startGraphics(std::uint8_t density, std::uint64_t columns, bool ninePin = false);
  void graphicsByte(std::uint8_t byte);
  void lineFeed();
  void formFeed();
  void moveDown(std::int64_t units);
  void moveUp(std::int64_t units);
  void moveDownThirds(std::int64_t thirds);
  void moveUpThirds(std::int64_t thirds);
  bool hasCommand(const EscCommand& command) const;
  void advanceTo(std::int64_t formY);
  void endLine();
  void skip(std::uint64_t count);
  void dataDone();
  void startRun(std::uint8_t counter);
  void nextUserCharacter();
  void put(const Glyph& glyph);
  void place(const Glyph& glyph);
  void flushLine();
  void justifyFullLine();
  void printHeldOrProportional(std::uint8_t byte, char32_t code, std::uint8_t style);
  void settingsChanged();
  void keep(const Glyph& glyph);
  bool startPage();
  void countSkipped(std::uint32_t key);

  enum class Mode : std::uint8_t {
    Text,
    Escape,      // after ESC
    Parameters,  // collecting a command's parameter bytes
    Data,        // skipping a counted block of data
    List,        // collecting values up to a NUL
    Graphics,    // the columns of a bit image
    RunCounter,  // run-length coded raster data: expecting a counter byte
    RunLiteral,  // ... inside a run of literal bytes
    RunRepeat,   // ... expecting the byte to repeat
  };

  const int height_;
  const Options options_;

  Settings settings_;
  // Taken from the settings for each character: its cell, the space after it, the head's step
  // and its style.
  int cell_ = 0;
  int space_ = 0;
  int step_ = 0;
  std::uint8_t style_ = 0;
  bool heldOrProportional_ = false;  // a line held for its alignment, or proportional spacing
  int x_ = 0;
  std::int64_t formY_ = 0;   // how far the head is below the top of the form
  std::uint8_t thirds_ = 0;  // and the thirds of a unit below that (9-pin motion)

  // The decoder.
  Mode mode_ = Mode::Text;
  const EscCommand* command_ = nullptr;
  bool carriedOut_ = false;  // the model has the command
  std::uint8_t params_[8] = {};
  std::uint8_t have_ = 0;        // parameter bytes collected
  std::uint8_t want_ = 0;        // parameter bytes the command takes
  std::uint64_t left_ = 0;       // data bytes, list values or raster bytes still to come
  std::uint64_t runLeft_ = 0;    // literal bytes left in the current run
  std::uint64_t charsLeft_ = 0;  // user-defined characters still to come after this one
  bool userHeader_ = false;      // collecting a user-defined character's a0 a1 a2
  std::uint8_t data_[3] = {};    // the first bytes of an ESC ( command's data
  std::uint8_t dataHave_ = 0;
  std::int32_t list_[MaxHorizontalTabs] = {};  // an ESC B or ESC D list's values
  std::uint8_t listHave_ = 0;

  // A bit image: its density's dot pitch (in half units) and pins, its columns still to come,
  // where the next one stands (in half units), the bytes of the column being read, and the
  // dots of the one before (a density that cannot fire a pin twice in a row leaves them out).
  int dotPitch_ = 0;
  std::uint8_t columnBytes_ = 0;
  std::uint8_t pinSpacing_ = 0;
  bool noAdjacentDots_ = false;
  std::int64_t columnX_ = 0;
  std::uint32_t column_ = 0;
  std::uint8_t columnHave_ = 0;
  std::uint32_t lastColumn_ = 0;

  // A centred, right-aligned or justified line's glyphs, until the line ends; and where each
  // blank of a justified line stands.
  std::vector<Glyph> line_;
  std::vector<std::int32_t> lineBlanks_;

  // The commands met and not carried out, by ESC's byte (and ESC ('s sub-command, a density).
  std::map<std::uint32_t, std::uint64_t> skipped_;

  // The job in progress.
  std::vector<Pending> job_;
  std::int64_t jobY_ = 0;  // the head's line within the current part
  std::uint32_t part_ = 0;

  // A capture: the lines of the sheet the head is on where anything was printed, even a blank.
  std::vector<std::int64_t> printedLines_;

  // The sheets.
  std::vector<Page> pages_;
  std::int64_t sheet_ = 0;   // the sheet the head is on, counted from the first
  std::int64_t sheetY_ = 0;  // the head's line on it
  std::int64_t lastPageSheet_ = -1;
  bool lastPageKept_ = false;   // whether what is printed on sheet lastPageSheet_ is kept
  bool backIsCurrent_ = false;  // pages_.back() is that sheet's page
  std::size_t sheetsUsed_ = 0;
  std::size_t printed_ = 0;  // glyphs put on paper over the run
  std::size_t kept_ = 0;
  std::size_t dropped_ = 0;
  std::size_t droppedForSheets_ = 0;
};

}  // namespace vorlix::escp
