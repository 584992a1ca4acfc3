// SPDX-License-Identifier: GPL-3.0-or-later
#include "escp/Interpreter.h"

#include <algorithm>

namespace vorlix::escp {
namespace {

constexpr std::uint8_t ESC = 27;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t FF = 12;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t SI = 15;
constexpr std::uint8_t DC2 = 18;

// Bytes per column of a bit image, by its density: 8-, 24- and 48-dot columns.
std::uint64_t bytesPerColumn(std::uint8_t density) {
  if (density < 32) return 1;
  if (density < 64) return 3;
  return 6;
}

// A blank leaves nothing on the paper: the space and the non-breaking space of code page 437.
bool leavesInk(std::uint8_t code) {
  return code != ' ' && code != 0xFF;
}

}  // namespace

Interpreter::Interpreter(int printableHeight, Options options)
    : height_(std::max(printableHeight, GlyphHeight)),
      options_(options),
      settings_(options.powerOn) {}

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
      if (--left_ == 0) dataDone();
      return;
    case Mode::List:
      if (byte == 0 || --left_ == 0) mode_ = Mode::Text;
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
  if (byte == ESC) {
    mode_ = Mode::Escape;
  } else if (byte < 32 || byte == 127) {
    control(byte);
  } else {
    print(byte);
  }
}

// The control codes that move the head or change the pitch; the others change nothing here.
void Interpreter::control(std::uint8_t byte) {
  switch (byte) {
    case CR:
      x_ = 0;
      break;
    case LF:
      lineFeed();
      break;
    case FF:
      formFeed();
      break;
    case SI:
      settings_.pitch = Pitch::Condensed;
      break;
    case DC2:
      settings_.pitch = Pitch::Pica;
      break;
    default:
      break;
  }
}

void Interpreter::startCommand(std::uint8_t code) {
  command_ = findEscCommand(code);
  // An unknown command is taken to be ESC and its one byte.
  if (!command_) {
    mode_ = Mode::Text;
    return;
  }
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
      apply(command_->effect);
      return;
    case Tail::Count:
      skip(count(want_ - 2));
      return;
    case Tail::DoubleCount:
      skip(2 * count(1));
      return;
    case Tail::BitImage:
      skip(count(1) * bytesPerColumn(params_[0]));
      return;
    case Tail::Raster: {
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
      left_ = command_->limit;
      mode_ = Mode::List;
      return;
    case Tail::UserCharacters:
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
  } else {
    mode_ = Mode::Text;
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
  switch (effect) {
    case Effect::None:
      break;
    case Effect::Reset:
      settings_ = options_.powerOn;
      break;
    case Effect::Condensed:
      settings_.pitch = Pitch::Condensed;
      break;
    case Effect::Pica:
      settings_.pitch = Pitch::Pica;
      break;
    case Effect::EighthInchLines:
      settings_.lineSpacing = UnitsPerInch / 8;
      break;
    case Effect::SixthInchLines:
      settings_.lineSpacing = UnitsPerInch / 6;
      break;
    case Effect::DoubleStrikeOn:
      settings_.doubleStrike = true;
      break;
    case Effect::DoubleStrikeOff:
      settings_.doubleStrike = false;
      break;
  }
}

// A character that does not fit before the end of the carriage goes at the start of the next line.
void Interpreter::print(std::uint8_t code) {
  const int width = cellWidth(settings_.pitch);
  if (x_ + width > CarriageWidth) lineFeed();
  const bool capture = options_.layout == Layout::Capture;
  if (capture) captureLine();
  if (leavesInk(code)) {
    if (printed_ < options_.glyphLimit) {
      ++printed_;
      ++kept_;
      // In a capture the glyph goes straight onto its sheet; in a job, it waits for the job's end.
      const Glyph glyph{x_, capture ? static_cast<std::int32_t>(sheetY_) : 0, code, settings_.pitch,
                        settings_.doubleStrike};
      if (capture) {
        keep(glyph);
      } else {
        job_.push_back({jobY_, part_, glyph});
      }
    } else {
      ++dropped_;
    }
  }
  x_ += width;
}

void Interpreter::lineFeed() {
  if (options_.layout == Layout::Capture) {
    sheetY_ += settings_.lineSpacing;
  } else {
    jobY_ += settings_.lineSpacing;
  }
  x_ = 0;
}

void Interpreter::formFeed() {
  x_ = 0;
  if (options_.layout == Layout::Capture) {
    endCapturedSheet();
    return;
  }
  ++part_;
  jobY_ = 0;
}

// In a capture, the head's line is about to be printed on: while it would reach past the bottom
// margin, the sheet ends at its tallest gap and what lies below the gap goes onto the next one.
void Interpreter::captureLine() {
  while (sheetY_ + GlyphHeight > height_) {
    // The gap before the head's line counts too; with no line printed, nothing moves along.
    std::int64_t cut = sheetY_;
    if (!printedLines_.empty()) {
      std::int64_t widest = sheetY_ - printedLines_.back();
      for (std::size_t i = printedLines_.size() - 1; i > 0; --i) {
        const std::int64_t gap = printedLines_[i] - printedLines_[i - 1];
        if (gap > widest) {
          widest = gap;
          cut = printedLines_[i];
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
  if (printedLines_.empty() || printedLines_.back() != sheetY_) printedLines_.push_back(sheetY_);
}

void Interpreter::endCapturedSheet() {
  ++sheet_;
  sheetY_ = 0;
  printedLines_.clear();
}

void Interpreter::endJob() {
  if (options_.layout == Layout::Capture) return;
  std::int64_t base = sheetY_;  // where on its sheet the current part's line `from` lies
  std::int64_t from = 0;
  std::uint32_t part = 0;

  // A job's first part goes on the rest of the sheet only if all it printed fits there.
  std::int64_t firstPartHeight = 0;
  for (const Pending& pending : job_) {
    if (pending.part != 0) break;
    firstPartHeight = pending.y + GlyphHeight;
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
    // A line that would reach past the bottom margin goes at the top of the next sheet.
    std::int64_t y = base + pending.y - from;
    if (y + GlyphHeight > height_) {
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
