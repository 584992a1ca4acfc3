// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/Interpreter.h"

#include <algorithm>
#include <optional>

#include "text/Characters.h"
#include "text/Cp437.h"

namespace vorlix::escp {
namespace {

constexpr std::uint8_t BS = 8;
constexpr std::uint8_t HT = 9;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t VT = 11;
constexpr std::uint8_t FF = 12;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t SO = 14;
constexpr std::uint8_t SI = 15;
constexpr std::uint8_t DC2 = 18;
constexpr std::uint8_t DC4 = 20;
constexpr std::uint8_t ESC = 27;

// The narrowest the margins may leave the line: one double-width pica character.
constexpr int NarrowestLine = 72;

// Keys of the commands not carried out: ESC's byte, ESC ('s sub-command, a bit image density.
constexpr std::uint32_t ExtendedKey = 0x100;
constexpr std::uint32_t DensityKey = 0x200;

// Bytes per column of a bit image, by its density: 8-, 24- and 48-dot columns.
std::uint64_t bytesPerColumn(std::uint8_t density) {
  if (density < 32) return 1;
  if (density < 64) return 3;
  return 6;
}

// A bit image density the printer draws: the distance between its columns in half units, its
// bytes per column, the distance between its pins in units, and whether a pin fired in one
// column must rest in the next (the high-speed densities).
struct Density {
  std::uint8_t halfPitch;
  std::uint8_t bytes;
  std::uint8_t pinSpacing;
  bool noAdjacentDots;
};

const Density* densityOf(std::uint8_t density) {
  static constexpr Density k8Pin[8] = {
      {12, 1, 6, false},  // 0  60 dpi
      {6, 1, 6, false},   // 1  120 dpi
      {6, 1, 6, true},    // 2  120 dpi, double speed
      {3, 1, 6, true},    // 3  240 dpi
      {9, 1, 6, false},   // 4  80 dpi
      {10, 1, 6, false},  // 5  72 dpi
      {8, 1, 6, false},   // 6  90 dpi
      {5, 1, 6, false},   // 7  144 dpi
  };
  static constexpr Density k24Pin60{12, 3, 2, false}, k24Pin120{6, 3, 2, false},
      k24Pin90{8, 3, 2, false}, k24Pin180{4, 3, 2, false}, k24Pin360{2, 3, 2, true};
  if (density < 8) return &k8Pin[density];
  switch (density) {
    case 32:
      return &k24Pin60;
    case 33:
      return &k24Pin120;
    case 38:
      return &k24Pin90;
    case 39:
      return &k24Pin180;
    case 40:
      return &k24Pin360;
    default:
      return nullptr;
  }
}

// A switch parameter: 0 or '0' off, 1 or '1' on; anything else leaves the setting as it is.
std::optional<bool> onOff(std::uint8_t n) {
  if (n == 0 || n == '0') return false;
  if (n == 1 || n == '1') return true;
  return std::nullopt;
}

// What the character cell of the pitch is without condensed or double width.
int pitchWidth(Pitch pitch) {
  switch (pitch) {
    case Pitch::Pica:
      return 36;
    case Pitch::Elite:
      return 30;
    case Pitch::Fifteen:
      return 24;
  }
  return 36;
}

// A character's width, and the head's step from one character to the next.
int narrowWidth(const Settings& settings) {
  if (!settings.condensed) return pitchWidth(settings.pitch);
  switch (settings.pitch) {
    case Pitch::Pica:
      return 21;  // 17.14 per inch
    case Pitch::Elite:
      return 18;  // 20 per inch
    case Pitch::Fifteen:
      return 24;  // 15 per inch does not condense
  }
  return 21;
}

bool doubleWidth(const Settings& settings) {
  return settings.doubleWidth || settings.doubleWidthLine;
}

bool nine(const Settings& settings) {
  return settings.model == Model::NinePin;
}

// The step of ESC SP and ESC \: 1/120 inch; 1/180 on the 24-pin printer in letter quality,
// which proportional characters are printed in.
int fineStep(const Settings& settings) {
  return (settings.letterQuality || settings.proportional) && !nine(settings) ? 2 : 3;
}

// A proportional character's width: its own, two thirds of it as a 24-pin super- or subscript,
// condensed as a pica cell is (7/12), doubled in double width.
int proportionalCell(const Settings& settings, std::uint8_t code) {
  int width = proportionalWidth(code, settings.model);
  if (settings.script != Script::None && !nine(settings)) width = (2 * width + 1) / 3;
  if (settings.condensed) width = (7 * width + 6) / 12;
  return width * (doubleWidth(settings) ? 2 : 1);
}

// ESC SP's dots, twice as wide in double width.
int characterSpace(const Settings& settings) {
  return settings.characterSpace * fineStep(settings) * (doubleWidth(settings) ? 2 : 1);
}

// n lines of the spacing set, in units.
std::int64_t linesOf(const Settings& settings, std::int64_t n) {
  return n * (3 * settings.lineSpacing + settings.lineSpacingThirds) / 3;
}

// A spacing of n/216 inch (the 9-pin printer's unit), in units and thirds of one.
void setSpacing216(Settings& settings, int n) {
  settings.lineSpacing = 5 * n / 3;
  settings.lineSpacingThirds = static_cast<std::uint8_t>(5 * n % 3);
}

int advance(const Settings& settings) {
  return cellWidth(settings) + characterSpace(settings);
}

// A blank leaves nothing on the paper: the space and the non-breaking space.
bool blank(char32_t code) {
  return code == U' ' || code == U'\u00A0';
}

std::string controlName(std::uint8_t code) {
  static constexpr const char* kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                             "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                             "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                             "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  if (code < 32) return kNames[code];
  if (code == ' ') return "SP";
  if (code < 127) return std::string(1, static_cast<char>(code));
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[code >> 4] + kHex[code & 15];
}

}  // namespace

int cellWidth(const Settings& settings) {
  return narrowWidth(settings) * (doubleWidth(settings) ? 2 : 1);
}

Interpreter::Interpreter(int printableHeight, Options options)
    : height_(std::max(printableHeight, GlyphHeight)),
      options_(options),
      settings_(options.powerOn) {
  settingsChanged();
}

// What each character printed takes from the settings, worked out once each time they change.
void Interpreter::settingsChanged() {
  const Settings& s = settings_;
  cell_ = cellWidth(s);
  space_ = characterSpace(s);
  step_ = cell_ + space_;
  heldOrProportional_ = s.proportional || s.justification != 0;
  style_ = 0;
  if (s.emphasized) style_ |= Emphasized;
  if (s.italic) style_ |= Italic;
  if (s.underline) style_ |= Underlined;
  if (s.doubleHeight) style_ |= DoubleHeight;
  if (s.script == Script::Super) style_ |= Superscript;
  if (s.script == Script::Sub) style_ |= Subscript;
  if (s.proportional) style_ |= Proportional;
}

void Interpreter::feed(std::string_view bytes) {
  for (const char byte : bytes) feed(static_cast<std::uint8_t>(byte));
}

void Interpreter::feed(std::uint8_t byte) {
  switch (mode_) {
    case Mode::Text:
      text(byte);
      return;
    case Mode::Escape:
      startCommand(byte);
      return;
    case Mode::Parameters:
      parameter(byte);
      return;
    case Mode::Data:
      if (dataHave_ < sizeof data_) data_[dataHave_++] = byte;
      if (--left_ == 0) dataDone();
      return;
    case Mode::List:
      if (byte == 0) {
        listDone();
        return;
      }
      if (listHave_ < MaxHorizontalTabs) list_[listHave_++] = byte;
      if (--left_ == 0) listDone();
      return;
    case Mode::Graphics:
      graphicsByte(byte);
      return;
    case Mode::RunCounter:
      startRun(byte);
      return;
    case Mode::RunLiteral:
      if (left_ > 0) --left_;
      if (--runLeft_ == 0) mode_ = left_ == 0 ? Mode::Text : Mode::RunCounter;
      return;
    case Mode::RunRepeat:
      left_ -= std::min(left_, runLeft_);
      mode_ = left_ == 0 ? Mode::Text : Mode::RunCounter;
      return;
  }
}

void Interpreter::text(std::uint8_t byte) {
  const bool upperControl = byte >= 128 && byte < 160 &&
                            (settings_.upperCodes == UpperCodes::Controls ||
                             (settings_.upperCodes == UpperCodes::ByTable &&
                              settings_.tables[settings_.table] == CharacterTable::Italic));
  // Codes 128-159 taken as control codes are the control codes 128 below them.
  if (upperControl) byte = static_cast<std::uint8_t>(byte - 128);
  if (byte == ESC) {
    mode_ = Mode::Escape;
  } else if (isAsciiControl(byte)) {
    control(byte);
  } else {
    print(byte);
  }
}

// The control codes that move the head or change the characters; the others change nothing.
void Interpreter::control(std::uint8_t byte) {
  switch (byte) {
    case CR:
      flushLine();
      x_ = settings_.leftMargin;
      break;
    case LF:
      lineFeed();
      break;
    case FF:
      formFeed();
      break;
    case VT: {
      endLine();
      if (settings_.verticalTabCount == 0) {
        moveDownThirds(3 * settings_.lineSpacing + settings_.lineSpacingThirds);
        break;
      }
      const std::int32_t* const first = settings_.verticalTabs.data();
      const std::int32_t* const end = first + settings_.verticalTabCount;
      const std::int32_t* const next = std::upper_bound(first, end, formY_);
      if (next == end) {
        formFeed();
      } else {
        advanceTo(*next);
      }
      break;
    }
    case BS: {
      const int back = advance(settings_);
      if (x_ - back >= settings_.leftMargin) x_ -= back;
      break;
    }
    case HT: {
      const int from = x_ - settings_.leftMargin;
      int stop = -1;
      if (settings_.defaultTabs) {
        const int every = 8 * advance(settings_);
        stop = (from / every + 1) * every;
      } else {
        const std::int32_t* const first = settings_.horizontalTabs.data();
        const std::int32_t* const end = first + settings_.horizontalTabCount;
        const std::int32_t* const next = std::upper_bound(first, end, from);
        if (next != end) stop = *next;
      }
      // A tab past the right margin, or none at all, leaves the head where it is.
      if (stop >= 0 && settings_.leftMargin + stop <= settings_.rightMargin)
        x_ = settings_.leftMargin + stop;
      break;
    }
    case SO:
      settings_.doubleWidthLine = true;
      break;
    case DC4:
      settings_.doubleWidthLine = false;
      break;
    case SI:
      settings_.condensed = true;
      break;
    case DC2:
      settings_.condensed = false;
      break;
    default:
      break;
  }
  settingsChanged();
}

bool Interpreter::hasCommand(const EscCommand& command) const {
  switch (modelsOf(command)) {
    case Models::Both:
      return true;
    case Models::NinePin:
      return nine(settings_);
    case Models::TwentyFourPin:
      return !nine(settings_);
  }
  return true;
}

void Interpreter::startCommand(std::uint8_t code) {
  command_ = findEscCommand(code);
  // An unknown command is taken to be ESC and its one byte.
  if (!command_) {
    countSkipped(code);
    mode_ = Mode::Text;
    return;
  }
  // A command of the other model is read by its length and not carried out.
  carriedOut_ = hasCommand(*command_);
  have_ = 0;
  want_ = command_->params;
  userHeader_ = false;
  if (want_ == 0) {
    commandComplete();
  } else {
    mode_ = Mode::Parameters;
  }
}

void Interpreter::parameter(std::uint8_t byte) {
  params_[have_++] = byte;
  if (have_ < want_) return;
  if (command_->tail == Tail::ExtraIfZero && want_ == 1 && params_[0] == 0) {
    want_ = 2;
    return;
  }
  if (userHeader_) {
    // A user-defined character's a0 a1 a2: a1 columns of three bytes follow.
    userHeader_ = false;
    skip(3u * params_[1]);
    return;
  }
  commandComplete();
}

// The fixed parameters are in: what follows them, if anything.
void Interpreter::commandComplete() {
  mode_ = Mode::Text;
  const auto count = [this](int at) {
    return static_cast<std::uint64_t>(params_[at]) + 256u * params_[at + 1];
  };
  switch (command_->tail) {
    case Tail::Nothing:
    case Tail::ExtraIfZero:
      apply(carriedOut_ ? command_->effect : Effect::Skipped);
      return;
    case Tail::Count:
      if (command_->effect == Effect::Graphics) {
        // ESC K, L, Y and Z: the density each stands for.
        const int which = command_->code == 'K'   ? 0
                          : command_->code == 'L' ? 1
                          : command_->code == 'Y' ? 2
                                                  : 3;
        startGraphics(settings_.graphicsDensity[which], count(0));
        return;
      }
      // ESC ( X: only ESC ( t is carried out, from its first data bytes.
      if (params_[0] != 't' || !carriedOut_) countSkipped(ExtendedKey | params_[0]);
      dataHave_ = 0;
      skip(count(want_ - 2));
      return;
    case Tail::DoubleCount:
      // ESC ^ m: 60 or 120 dots per inch, two bytes for each 9-pin column.
      if (params_[0] < 2 && carriedOut_) {
        startGraphics(params_[0], count(1), true);
      } else {
        countSkipped(command_->code);
        skip(2 * count(1));
      }
      return;
    case Tail::BitImage:
      startGraphics(params_[0], count(1));
      return;
    case Tail::Raster: {
      countSkipped(command_->code);
      const std::uint64_t bytes = params_[3] * ((count(4) + 7) / 8);
      if (params_[0] == 0) {
        skip(bytes);
      } else if (params_[0] == 1 && bytes > 0) {
        left_ = bytes;
        mode_ = Mode::RunCounter;
      }
      return;
    }
    case Tail::NulList:
      listHave_ = 0;
      left_ = command_->limit;
      mode_ = Mode::List;
      return;
    case Tail::UserCharacters:
      countSkipped(command_->code);
      // ESC & 0 n m: the characters n to m follow.
      charsLeft_ = params_[2] >= params_[1] ? params_[2] - params_[1] + 1u : 0u;
      nextUserCharacter();
      return;
  }
}

void Interpreter::nextUserCharacter() {
  if (charsLeft_ == 0) {
    mode_ = Mode::Text;
    return;
  }
  --charsLeft_;
  userHeader_ = true;
  have_ = 0;
  want_ = 3;
  mode_ = Mode::Parameters;
}

// Skips `count` bytes of data; none at all finishes the data at once.
void Interpreter::skip(std::uint64_t count) {
  if (count == 0) {
    dataDone();
    return;
  }
  left_ = count;
  mode_ = Mode::Data;
}

void Interpreter::dataDone() {
  if (command_->tail == Tail::UserCharacters) {
    nextUserCharacter();
    return;
  }
  mode_ = Mode::Text;
  // ESC ( t 3 0 d1 d2 d3: the table d2 (0 italic, 1 code page 437, 3 code page 850) into the
  // slot d1 of ESC t.
  if (command_->code != '(' || params_[0] != 't' || !carriedOut_) return;
  const std::uint8_t slot = data_[0];
  const std::uint8_t table = data_[1];
  if (params_[1] + 256 * params_[2] == 3 && dataHave_ == 3 && slot < 4 &&
      (table == 0 || table == 1 || table == 3)) {
    settings_.tables[slot] = table == 0   ? CharacterTable::Italic
                             : table == 1 ? CharacterTable::Pc437
                                          : CharacterTable::Pc850;
  } else {
    countSkipped(ExtendedKey | 't');
  }
}

// A run-length counter: below 128, that many bytes plus one follow as they are; from 128, the
// next byte stands for 257 minus the counter bytes.
void Interpreter::startRun(std::uint8_t counter) {
  if (counter < 128) {
    runLeft_ = counter + 1u;
    mode_ = Mode::RunLiteral;
  } else {
    runLeft_ = 257u - counter;
    mode_ = Mode::RunRepeat;
  }
}

void Interpreter::apply(Effect effect) {
  const std::uint8_t n = params_[0];
  Settings& s = settings_;
  const auto setSwitch = [n](bool& setting) {
    if (const auto on = onOff(n)) setting = *on;
  };
  switch (effect) {
    case Effect::None:
      break;
    case Effect::Skipped:
      countSkipped(command_->code);
      break;
    case Effect::Reset:
      flushLine();
      s = options_.powerOn;
      formY_ = 0;  // the head's line is the top of the form
      thirds_ = 0;
      break;
    case Effect::Pica:
      s.pitch = Pitch::Pica;
      break;
    case Effect::Elite:
      s.pitch = Pitch::Elite;
      break;
    case Effect::Fifteen:
      s.pitch = Pitch::Fifteen;
      break;
    case Effect::Condensed:
      s.condensed = true;
      break;
    case Effect::MasterSelect:
      s.pitch = (n & 1) ? Pitch::Elite : Pitch::Pica;
      s.proportional = (n & 2) != 0;
      s.condensed = (n & 4) != 0;
      s.emphasized = (n & 8) != 0;
      s.doubleStrike = (n & 16) != 0;
      s.doubleWidth = (n & 32) != 0;
      s.italic = (n & 64) != 0;
      s.underline = (n & 128) != 0;
      break;
    case Effect::DoubleWidth:
      setSwitch(s.doubleWidth);
      if (!s.doubleWidth) s.doubleWidthLine = false;
      break;
    case Effect::DoubleWidthLine:
      s.doubleWidthLine = true;
      break;
    case Effect::DoubleHeight:
      setSwitch(s.doubleHeight);
      break;
    case Effect::EmphasisOn:
    case Effect::EmphasisOff:
      s.emphasized = effect == Effect::EmphasisOn;
      break;
    case Effect::DoubleStrikeOn:
    case Effect::DoubleStrikeOff:
      s.doubleStrike = effect == Effect::DoubleStrikeOn;
      break;
    case Effect::ItalicOn:
    case Effect::ItalicOff:
      s.italic = effect == Effect::ItalicOn;
      break;
    case Effect::Underline:
      setSwitch(s.underline);
      break;
    case Effect::Script:
      if (const auto sub = onOff(n)) s.script = *sub ? Script::Sub : Script::Super;
      break;
    case Effect::ScriptOff:
      s.script = Script::None;
      break;
    case Effect::Proportional:
      setSwitch(s.proportional);
      break;
    case Effect::Quality:
      setSwitch(s.letterQuality);
      break;
    case Effect::CharacterSpace:
      s.characterSpace = std::min<std::uint8_t>(n, 127);
      break;
    case Effect::Table:
      // The 9-pin printer has two tables: italic and graphics characters (code page 437).
      if (n < 4 || (n >= '0' && n <= '3'))
        if (!nine(s) || (n & 3) < 2) s.table = n & 3;
      break;
    case Effect::Country:
      if (n < CountryCount)
        s.country = n;
      else
        countSkipped(command_->code);
      break;
    case Effect::UpperPrinted:
      s.upperCodes = UpperCodes::Printed;
      break;
    case Effect::UpperControls:
      s.upperCodes = UpperCodes::Controls;
      break;
    case Effect::MsbAsSent:
      s.highBit = HighBit::AsSent;
      break;
    case Effect::MsbZero:
      s.highBit = HighBit::Zero;
      break;
    case Effect::MsbOne:
      s.highBit = HighBit::One;
      break;
    case Effect::EighthInchLines:
      s.lineSpacing = UnitsPerInch / 8;
      s.lineSpacingThirds = 0;
      break;
    case Effect::SevenSeventySecondLines:
      s.lineSpacing = UnitsPerInch * 7 / 72;
      s.lineSpacingThirds = 0;
      break;
    case Effect::SixthInchLines:
      s.lineSpacing = UnitsPerInch / 6;
      s.lineSpacingThirds = 0;
      break;
    case Effect::Lines180:
      // n/180 inch; n/216 on the 9-pin printer.
      if (nine(s)) {
        setSpacing216(s, n);
      } else {
        s.lineSpacing = 2 * n;
        s.lineSpacingThirds = 0;
      }
      break;
    case Effect::Lines60:
      // n/60 inch up to 127; n/72 up to 85 on the 9-pin printer.
      if (n <= (nine(s) ? 85 : 127)) {
        s.lineSpacing = (nine(s) ? 5 : 6) * n;
        s.lineSpacingThirds = 0;
      }
      break;
    case Effect::Lines360:
      s.lineSpacing = n;
      s.lineSpacingThirds = 0;
      break;
    case Effect::Advance:
      // n/180 inch; n/216 on the 9-pin printer.
      if (nine(s)) {
        moveDownThirds(5 * n);
      } else {
        moveDown(2 * n);
      }
      break;
    case Effect::Reverse:
      moveUpThirds(5 * n);
      break;
    case Effect::PageLength: {
      // ESC C n: n lines (1-127); ESC C NUL n: n inches (1-22). The head's line becomes the top
      // of the form, and the skip over the perforation ends.
      const int length =
          have_ == 2 ? (params_[1] >= 1 && params_[1] <= 22 ? params_[1] * UnitsPerInch : -1)
                     : (n >= 1 && n <= 127 ? static_cast<int>(linesOf(s, n)) : -1);
      if (length < 0) break;
      s.formLength = length;
      s.perforationSkip = 0;
      formY_ = 0;
      thirds_ = 0;
      break;
    }
    case Effect::SkipPerforation: {
      const int skip = static_cast<int>(linesOf(s, n));
      if (n >= 1 && n <= 127 && (s.formLength == 0 || skip < s.formLength))
        s.perforationSkip = skip;
      break;
    }
    case Effect::SkipOff:
      s.perforationSkip = 0;
      break;
    case Effect::TabIncrement: {
      // ESC e 0 n: a horizontal tab every n characters; ESC e 1 n: a vertical tab every n lines.
      const std::uint8_t every = params_[1];
      if (every == 0) break;
      if (n == 0 || n == '0') {
        const int step = every * advance(s);
        s.defaultTabs = false;
        s.horizontalTabCount = 0;
        for (int stop = step; stop < CarriageWidth && s.horizontalTabCount < MaxHorizontalTabs;
             stop += step)
          s.horizontalTabs[s.horizontalTabCount++] = stop;
      } else if ((n == 1 || n == '1') && s.lineSpacing > 0) {
        const int step = static_cast<int>(linesOf(s, every));
        const int form = s.formLength > 0 ? s.formLength : height_;
        s.verticalTabCount = 0;
        for (int stop = step; stop < form && s.verticalTabCount < MaxVerticalTabs; stop += step)
          s.verticalTabs[s.verticalTabCount++] = stop;
      }
      break;
    }
    case Effect::SkipSpace: {
      // ESC f 0 n: n spaces across; ESC f 1 n: n lines down.
      const std::uint8_t count = std::min<std::uint8_t>(params_[1], 127);
      if (n == 0 || n == '0') {
        x_ = std::min(x_ + count * advance(s), s.rightMargin);
      } else if (n == 1 || n == '1') {
        endLine();
        moveDownThirds(count * (3 * s.lineSpacing + s.lineSpacingThirds));
      }
      break;
    }
    case Effect::AbsolutePosition: {
      // (nL + 256 nH)/60 inch from the left margin; past the right margin, ignored.
      const int to = s.leftMargin + 6 * (params_[0] + 256 * params_[1]);
      if (to <= s.rightMargin) x_ = to;
      break;
    }
    case Effect::RelativePosition: {
      // A signed count of ESC \'s steps; out of the margins, ignored.
      const int steps = static_cast<std::int16_t>(params_[0] | params_[1] << 8);
      const int to = x_ + steps * fineStep(s);
      if (to >= s.leftMargin && to <= s.rightMargin) x_ = to;
      break;
    }
    case Effect::LeftMargin: {
      // Columns of the current pitch from the left edge.
      const int at = n * narrowWidth(s);
      if (at + NarrowestLine <= s.rightMargin) {
        s.leftMargin = at;
        x_ = std::max(x_, at);
      }
      break;
    }
    case Effect::RightMargin: {
      const int at = n * narrowWidth(s);
      if (at <= CarriageWidth && at >= s.leftMargin + NarrowestLine) {
        s.rightMargin = at;
        x_ = std::min(x_, at);
      }
      break;
    }
    case Effect::Justification:
      // Centred and right-aligned lines are laid out when they end, justified ones when they
      // reach the right margin.
      flushLine();
      if (n < 4 || (n >= '0' && n <= '3')) s.justification = n & 3;
      break;
    case Effect::Reassign: {
      // ESC ? c m: the letter c (K, L, Y or Z) prints in the 8-pin density m.
      constexpr unsigned char letters[] = {'K', 'L', 'Y', 'Z'};
      for (int i = 0; i < 4; ++i)
        if (n == letters[i] && params_[1] < 8) s.graphicsDensity[i] = params_[1];
      break;
    }
    case Effect::VerticalTabs:
    case Effect::HorizontalTabs:
    case Effect::Graphics:
    case Effect::Image:
    case Effect::NinePinImage:
      break;
  }
  settingsChanged();
}

// An ESC B or ESC D list is in: tab stops in ascending order, those out of order left out.
void Interpreter::listDone() {
  mode_ = Mode::Text;
  Settings& s = settings_;
  if (command_->effect == Effect::Skipped || !carriedOut_) {
    countSkipped(command_->code);
    return;
  }
  if (command_->effect == Effect::HorizontalTabs) {
    const int step = advance(s);
    s.defaultTabs = false;
    s.horizontalTabCount = 0;
    for (std::uint8_t i = 0; i < listHave_; ++i) {
      const int stop = list_[i] * step;
      if (s.horizontalTabCount == 0 || stop > s.horizontalTabs[s.horizontalTabCount - 1])
        s.horizontalTabs[s.horizontalTabCount++] = stop;
    }
  } else if (command_->effect == Effect::VerticalTabs) {
    s.verticalTabCount = 0;
    for (std::uint8_t i = 0; i < listHave_ && s.verticalTabCount < MaxVerticalTabs; ++i) {
      const int stop = static_cast<int>(linesOf(s, list_[i]));
      if (stop > (s.verticalTabCount == 0 ? 0 : s.verticalTabs[s.verticalTabCount - 1]))
        s.verticalTabs[s.verticalTabCount++] = stop;
    }
  }
}

// A character that does not fit before the right margin goes at the start of the next line.
void Interpreter::print(std::uint8_t byte) {
  const Settings& s = settings_;
  if (s.highBit == HighBit::Zero) byte &= 0x7F;
  if (s.highBit == HighBit::One) byte |= 0x80;
  std::uint8_t style = style_;
  char32_t code = byte;
  if (byte < 128) {
    if (s.country != 0) code = internationalCharacter(byte, s.country);
  } else if (s.tables[s.table] == CharacterTable::Italic) {
    const auto lower = static_cast<std::uint8_t>(byte - 128);
    code = lower < 32 ? cp437ToUnicode(lower) : internationalCharacter(lower, s.country);
    style |= Italic;
  } else {
    code = upperHalfCharacter(byte, s.tables[s.table]);
  }
  if (heldOrProportional_) [[unlikely]] {
    printHeldOrProportional(byte, code, style);
    return;
  }
  const int width = cell_;
  if (x_ + width > s.rightMargin) lineFeed();
  // A blank leaves nothing on the paper unless it is underlined.
  if (!blank(code) || s.underline) {
    place({x_, 0, code, static_cast<std::uint16_t>(width), s.doubleStrike, style});
  } else if (options_.layout == Layout::Capture) {
    captureLine(GlyphHeight);
  }
  x_ += step_;
}

// A character of a line held for its alignment, or a proportional one, which is as wide as its
// own width (by its code; an italic one's that of its upright one). Kept out of the way of the
// characters of a card.
[[gnu::noinline]] void Interpreter::printHeldOrProportional(std::uint8_t byte, char32_t code,
                                                            std::uint8_t style) {
  const Settings& s = settings_;
  const bool italicTable = byte >= 128 && s.tables[s.table] == CharacterTable::Italic;
  const int width =
      s.proportional
          ? proportionalCell(s, italicTable ? static_cast<std::uint8_t>(byte & 0x7F) : byte)
          : cell_;
  if (x_ + width > s.rightMargin) {
    if (s.justification == 3) {
      justifyFullLine();
    } else {
      lineFeed();
    }
  }
  const bool isBlank = blank(code);
  if (!isBlank || s.underline) {
    put({x_, 0, code, static_cast<std::uint16_t>(width), s.doubleStrike, style});
  } else if (options_.layout == Layout::Capture) {
    captureLine(GlyphHeight);
  }
  // Where a blank of a justified line stands: overprinted blanks count once, and a line has no
  // more blanks than units.
  if (isBlank && s.justification == 3 &&
      lineBlanks_.size() < static_cast<std::size_t>(CarriageWidth) &&
      (lineBlanks_.empty() || lineBlanks_.back() != x_))
    lineBlanks_.push_back(x_);
  x_ += width + space_;
}

// Puts a glyph on the paper at the head's line; in a centred, right-aligned or justified line,
// once the line has ended and its width is known.
void Interpreter::put(const Glyph& glyph) {
  if (settings_.justification != 0) {
    // A line overprinted without end is laid out when it holds the most glyphs a run keeps.
    if (line_.size() >= options_.glyphLimit) flushLine();
    line_.push_back(glyph);
    return;
  }
  place(glyph);
}

// The line held for its alignment is over: it goes between the margins as they are now (a
// justified line ended before the margin, left-aligned).
void Interpreter::flushLine() {
  lineBlanks_.clear();
  if (line_.empty()) return;
  int right = settings_.leftMargin;
  for (const Glyph& glyph : line_)
    right = std::max(right, glyph.x + ((glyph.style & Dots) != 0 ? 1 : glyph.width));
  int shift = std::max(settings_.rightMargin - right, 0);
  if (settings_.justification == 1) shift /= 2;
  if (settings_.justification != 1 && settings_.justification != 2) shift = 0;
  std::vector<Glyph> line;
  line.swap(line_);
  for (Glyph& glyph : line) {
    glyph.x += shift;
    place(glyph);
  }
}

// A justified line has reached the right margin: the word the margin cuts starts the next line,
// and the words before it are spread to both margins, the space left shared between the blanks
// among them; a line of less than three quarters of the width between the margins stays
// left-aligned, as does a line with no blank.
void Interpreter::justifyFullLine() {
  const Settings& s = settings_;
  std::vector<Glyph> carried;
  if (!lineBlanks_.empty()) {
    const std::int32_t cut = lineBlanks_.back();
    const auto after = std::stable_partition(line_.begin(), line_.end(),
                                             [cut](const Glyph& g) { return g.x <= cut; });
    carried.assign(after, line_.end());
    line_.erase(after, line_.end());
  }
  if (!lineBlanks_.empty() && !line_.empty()) {
    int first = s.rightMargin;
    int right = s.leftMargin;
    for (const Glyph& glyph : line_) {
      first = std::min<int>(first, glyph.x);
      right = std::max(right, glyph.x + ((glyph.style & Dots) != 0 ? 1 : glyph.width));
    }
    // The blanks between words: not those before the line's first character or after its last.
    std::vector<std::int32_t> gaps;
    for (const std::int32_t at : lineBlanks_)
      if (at > first && at < right) gaps.push_back(at);
    std::sort(gaps.begin(), gaps.end());
    const std::int64_t extra = s.rightMargin - right;
    if (!gaps.empty() && extra > 0 &&
        4 * (right - s.leftMargin) > 3 * (s.rightMargin - s.leftMargin)) {
      const auto count = static_cast<std::int64_t>(gaps.size());
      for (Glyph& glyph : line_) {
        const auto before = std::lower_bound(gaps.begin(), gaps.end(), glyph.x) - gaps.begin();
        glyph.x += static_cast<std::int32_t>(extra * before / count);
      }
    }
  } else {
    // No blank to break at: the line breaks where the margin cuts it.
    line_.insert(line_.end(), carried.begin(), carried.end());
    carried.clear();
  }
  std::vector<Glyph> line;
  line.swap(line_);
  lineBlanks_.clear();
  for (const Glyph& glyph : line) place(glyph);
  // The cut word goes on at the start of the next line.
  const int end = x_;
  int from = end;
  for (const Glyph& glyph : carried) from = std::min<int>(from, glyph.x);
  lineFeed();
  const int shift = s.leftMargin - from;
  for (Glyph& glyph : carried) {
    glyph.x += shift;
    line_.push_back(glyph);
  }
  x_ = end + shift;
}

// Puts a glyph on the paper at the head's line, or counts it left out past the glyph limit.
void Interpreter::place(const Glyph& glyph) {
  const bool capture = options_.layout == Layout::Capture;
  if (capture) captureLine(reach(glyph));
  if (printed_ >= options_.glyphLimit) {
    ++dropped_;
    return;
  }
  ++printed_;
  ++kept_;
  // In a capture the glyph goes straight onto its sheet; in a job, it waits for the job's end.
  Glyph placed = glyph;
  if (capture) {
    placed.y = static_cast<std::int32_t>(sheetY_);
    keep(placed);
  } else {
    job_.push_back({jobY_, part_, placed});
  }
}

// A bit image of `columns` columns in `density` (ESC ^'s 9-pin ones when `ninePin`).
void Interpreter::startGraphics(std::uint8_t density, std::uint64_t columns, bool ninePin) {
  static constexpr Density k9Pin[2] = {{12, 2, 5, false}, {6, 2, 5, false}};  // ESC ^ 0, 1
  // The 9-pin printer has the 8-pin densities only.
  const Density* found = ninePin                           ? &k9Pin[density & 1]
                         : nine(settings_) && density >= 8 ? nullptr
                                                           : densityOf(density);
  if (!found) {
    countSkipped(DensityKey | density);
    skip(columns * bytesPerColumn(density));
    return;
  }
  if (columns == 0) {
    mode_ = Mode::Text;
    return;
  }
  dotPitch_ = found->halfPitch;
  columnBytes_ = found->bytes;
  pinSpacing_ = found->pinSpacing;
  noAdjacentDots_ = found->noAdjacentDots;
  columnX_ = 2 * static_cast<std::int64_t>(x_);
  column_ = 0;
  columnHave_ = 0;
  lastColumn_ = 0;
  left_ = columns;
  mode_ = Mode::Graphics;
}

// A byte of a bit image: each column's dots go on the paper as one glyph, those past the right
// margin nowhere; the head ends after the last column.
void Interpreter::graphicsByte(std::uint8_t byte) {
  column_ = column_ << 8 | byte;
  if (++columnHave_ < columnBytes_) return;
  std::uint32_t dots = column_;
  // A 9-pin column: eight pins in the first byte, the ninth in the top bit of the second.
  if (columnBytes_ == 2) dots = (column_ >> 8) << 1 | (column_ >> 7 & 1);
  if (noAdjacentDots_) {
    dots &= ~lastColumn_;
    lastColumn_ = dots;
  }
  if (dots != 0 && columnX_ < 2 * static_cast<std::int64_t>(settings_.rightMargin))
    put({static_cast<std::int32_t>(columnX_ / 2), 0,
         static_cast<char32_t>(dots) | ((columnX_ & 1) != 0 ? DotsHalfUnit : 0), pinSpacing_, false,
         Dots});
  columnX_ += dotPitch_;
  column_ = 0;
  columnHave_ = 0;
  if (--left_ == 0) {
    x_ = static_cast<int>(std::min<std::int64_t>((columnX_ + 1) / 2, settings_.rightMargin));
    mode_ = Mode::Text;
  }
}

// The line ends: double width for one line with it.
void Interpreter::endLine() {
  flushLine();
  if (settings_.doubleWidthLine) {
    settings_.doubleWidthLine = false;
    settingsChanged();
  }
  x_ = settings_.leftMargin;
}

void Interpreter::lineFeed() {
  endLine();
  moveDownThirds(3 * settings_.lineSpacing + settings_.lineSpacingThirds);
}

// Moves the paper up by `units`; at the top of the form, past a form's foot into the skip over
// the perforation, on to the next form's top.
void Interpreter::moveDown(std::int64_t units) {
  flushLine();
  const Settings& s = settings_;
  if (options_.layout == Layout::Capture) {
    sheetY_ += units;
  } else {
    jobY_ += units;
  }
  formY_ += units;
  if (s.formLength > 0) {
    formY_ %= s.formLength;
    if (s.perforationSkip > 0 && formY_ >= s.formLength - s.perforationSkip)
      moveDown(s.formLength - formY_);
  }
}

// Moves the paper back, no further than the top of the sheet (or the start of the job).
void Interpreter::moveUp(std::int64_t units) {
  flushLine();
  std::int64_t& y = options_.layout == Layout::Capture ? sheetY_ : jobY_;
  units = std::min(units, y);
  y -= units;
  formY_ = std::max<std::int64_t>(formY_ - units, 0);
}

// Motion in thirds of a unit (1/216 inch is five): the paper moves by whole units, and what is
// left over is carried to the next motion, so that lines never drift.
void Interpreter::moveDownThirds(std::int64_t thirds) {
  const std::int64_t total = thirds_ + thirds;
  thirds_ = static_cast<std::uint8_t>(total % 3);
  moveDown(total / 3);
}

void Interpreter::moveUpThirds(std::int64_t thirds) {
  const std::int64_t total = thirds - thirds_;
  if (total <= 0) {
    thirds_ = static_cast<std::uint8_t>(-total);
    return;
  }
  const std::int64_t units = (total + 2) / 3;
  thirds_ = static_cast<std::uint8_t>(3 * units - total);
  moveUp(units);
}

void Interpreter::advanceTo(std::int64_t formY) {
  if (formY <= formY_) return;
  thirds_ = 0;
  moveDown(formY - formY_);
}

// To the top of the next form: of the next sheet, unless a form shorter than the sheet is set.
void Interpreter::formFeed() {
  endLine();
  thirds_ = 0;
  if (settings_.formLength > 0 && settings_.formLength < height_) {
    moveDown(settings_.formLength - formY_);
    return;
  }
  formY_ = 0;
  if (options_.layout == Layout::Capture) {
    endCapturedSheet();
    return;
  }
  ++part_;
  jobY_ = 0;
}

void Interpreter::countSkipped(std::uint32_t key) {
  ++skipped_[key];
}

std::vector<SkippedCommand> Interpreter::skippedCommands() const {
  std::vector<SkippedCommand> commands;
  for (const auto& [key, count] : skipped_) {
    std::string name = "ESC ";
    if ((key & DensityKey) != 0) {
      name += "* " + std::to_string(key & 0xFF);
    } else if ((key & ExtendedKey) != 0) {
      name += "( " + controlName(static_cast<std::uint8_t>(key));
    } else {
      name += controlName(static_cast<std::uint8_t>(key));
    }
    commands.push_back({std::move(name), count});
  }
  return commands;
}

// In a capture, the head's line is about to be printed on: while it would reach past the bottom
// margin, the sheet ends at its tallest gap and what lies below the gap goes onto the next one.
void Interpreter::captureLine(int reach) {
  reach = std::min(reach, height_);
  while (sheetY_ + reach > height_) {
    // The gap before the head's line counts too; with no line printed, nothing moves along.
    // Lines below the head (printed before a reverse feed) are never where the sheet ends.
    std::int64_t cut = sheetY_;
    const auto head = std::upper_bound(printedLines_.begin(), printedLines_.end(), sheetY_);
    if (head != printedLines_.begin()) {
      std::int64_t widest = sheetY_ - *(head - 1);
      for (auto line = head - 1; line != printedLines_.begin(); --line) {
        const std::int64_t gap = *line - *(line - 1);
        if (gap > widest) {
          widest = gap;
          cut = *line;
        }
      }
    }
    std::vector<Glyph> moved;
    if (lastPageSheet_ == sheet_ && lastPageKept_ && backIsCurrent_) {
      std::vector<Glyph>& glyphs = pages_.back().glyphs;
      const auto below = std::stable_partition(glyphs.begin(), glyphs.end(),
                                               [cut](const Glyph& glyph) { return glyph.y < cut; });
      moved.assign(below, glyphs.end());
      glyphs.erase(below, glyphs.end());
      kept_ -= moved.size();
      // Only blanks stayed behind: the sheet has nothing on it after all.
      if (glyphs.empty()) {
        pages_.pop_back();
        --sheetsUsed_;
        backIsCurrent_ = false;
        lastPageSheet_ = -1;
      }
    }
    std::vector<std::int64_t> lines;
    for (const std::int64_t line : printedLines_)
      if (line >= cut) lines.push_back(line - cut);
    printedLines_.swap(lines);
    ++sheet_;
    sheetY_ -= cut;
    for (Glyph glyph : moved) {
      glyph.y -= static_cast<std::int32_t>(cut);
      ++kept_;
      keep(glyph);
    }
  }
  // The lines stay in order from the top.
  const auto at = std::lower_bound(printedLines_.begin(), printedLines_.end(), sheetY_);
  if (at == printedLines_.end() || *at != sheetY_) printedLines_.insert(at, sheetY_);
}

void Interpreter::endCapturedSheet() {
  ++sheet_;
  sheetY_ = 0;
  printedLines_.clear();
}

void Interpreter::endJob() {
  flushLine();
  if (options_.layout == Layout::Capture) return;
  std::int64_t base = sheetY_;  // where on its sheet the current part's line `from` lies
  std::int64_t from = 0;
  std::uint32_t part = 0;

  // A job's first part goes on the rest of the sheet only if all it printed fits there.
  std::int64_t firstPartHeight = 0;
  for (const Pending& pending : job_) {
    if (pending.part != 0) break;
    firstPartHeight = std::max(firstPartHeight, pending.y + reach(pending.glyph));
  }
  if (firstPartHeight > 0 && base > 0 && base + firstPartHeight > height_) {
    ++sheet_;
    base = 0;
  }

  for (const Pending& pending : job_) {
    for (; part < pending.part; ++part) {
      ++sheet_;
      base = 0;
      from = 0;
    }
    // A line that would reach past the bottom margin goes at the top of the next sheet; one the
    // paper was fed back to from there, at its top too.
    std::int64_t y = std::max<std::int64_t>(base + pending.y - from, 0);
    if (y + std::min(reach(pending.glyph), height_) > height_) {
      ++sheet_;
      base = 0;
      from = pending.y;
      y = 0;
    }
    Glyph glyph = pending.glyph;
    glyph.y = static_cast<std::int32_t>(y);
    keep(glyph);
  }
  for (; part < part_; ++part) {
    ++sheet_;
    base = 0;
    from = 0;
  }
  sheetY_ = base + jobY_ - from;
  if (sheetY_ + GlyphHeight > height_) {
    ++sheet_;
    sheetY_ = 0;
  }

  // A huge job leaves no huge buffer behind.
  if (job_.capacity() > 4096) {
    std::vector<Pending>().swap(job_);
  } else {
    job_.clear();
  }
  part_ = 0;
  jobY_ = 0;
}

// Whether what is printed on the head's sheet is kept: a sheet past the sheet limit is not.
bool Interpreter::startPage() {
  if (lastPageSheet_ != sheet_) {
    lastPageSheet_ = sheet_;
    lastPageKept_ = sheetsUsed_ < options_.sheetLimit;
    backIsCurrent_ = false;
    if (lastPageKept_) ++sheetsUsed_;
  }
  if (lastPageKept_ && !backIsCurrent_) {
    pages_.emplace_back();
    backIsCurrent_ = true;
  }
  return lastPageKept_;
}

void Interpreter::keep(const Glyph& glyph) {
  if (startPage()) {
    pages_.back().glyphs.push_back(glyph);
  } else {
    --kept_;
    ++droppedForSheets_;
  }
}

void Interpreter::newSheet() {
  endJob();
  if (options_.layout == Layout::Capture) {
    endCapturedSheet();
  } else {
    ++sheet_;
    sheetY_ = 0;
  }
  x_ = 0;
}

const Page* Interpreter::openPage() const {
  return lastPageSheet_ == sheet_ && lastPageKept_ && backIsCurrent_ ? &pages_.back() : nullptr;
}

std::vector<Page> Interpreter::takePages() {
  for (const Page& page : pages_) kept_ -= page.glyphs.size();
  std::vector<Page> taken;
  taken.swap(pages_);
  backIsCurrent_ = false;
  return taken;
}

std::vector<Page> Interpreter::takeFinishedPages() {
  if (!openPage()) return takePages();
  Page open = std::move(pages_.back());
  pages_.pop_back();
  std::vector<Page> taken = takePages();
  pages_.push_back(std::move(open));
  backIsCurrent_ = true;
  return taken;
}

}  // namespace vorlix::escp
