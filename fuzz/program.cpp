// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on test doubles, driven by a random keystroke stream, with disk and
// printer failures taken from the same input. Each input runs twice: with the printer
// failures, and with a printer that never fails. Checked: the screen model stays inside
// 25x80; at every key wait each file is its old or a newly written complete content, with no
// temporary file left and nothing written outside the current directory; the paper of the
// failing printer equals the clean run's, byte for byte; no control byte but the program's own
// printer codes and line ends reaches the paper, whatever the label and owner files hold; the
// label and owner's name held at a key wait print a card of 39 lines and show without writing
// outside the label view's fields; a run ends at a key wait with the keys used up, or by a
// clean exit.
//
// The input, front to back:
//   flags            bit 0: an owner file of the bytes that follow, bit 1: a label FUZZ.LBL
//   owner file       length (1 byte), bytes
//   label file       length (2 bytes), bytes
//   disk faults      count (0-3); each: operation, failure kind, calls let through first
//   printer faults   count (0-3); each: the failing send (1-256), bytes it takes first;
//                    then the number of job ends that fail (0-2)
//   keystrokes       the rest; "\0" and a scan code is a key without a character

#include "program/Program.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "card/PrinterCodes.h"
#include "console/Console.h"
#include "label/LabelFile.h"
#include "label/LabelRecord.h"
#include "owner/Owner.h"
#include "shell/Shell.h"
#include "support/Doubles.h"
#include "support/FaultyDisk.h"
#include "support/Harness.h"
#include "support/LabelChecks.h"
#include "text/Cp437.h"

namespace vorlix::fuzz {
namespace {

using test::DiskOp;
using test::FaultyDisk;
using test::KeysRanOut;
using test::NoSleepClock;
using test::RecordingSpeaker;
using test::ScriptedKeyboard;

constexpr DiskOp Ops[] = {DiskOp::Open, DiskOp::Read,   DiskOp::Create, DiskOp::Write,
                          DiskOp::Sync, DiskOp::Rename, DiskOp::List,   DiskOp::FreeSpace};
// In the order fuzz/seeds.py numbers them.
constexpr FailureKind Kinds[] = {FailureKind::FileNotFound,   FailureKind::DiskFull,
                                 FailureKind::DiskUnwritable, FailureKind::DamagedFile,
                                 FailureKind::BadFileName,    FailureKind::ReadPastEnd,
                                 FailureKind::LineTooLong,    FailureKind::FileUnreadable,
                                 FailureKind::NotAFile,       FailureKind::DiskError};

struct DiskFault {
  DiskOp op;
  FailureKind kind;
  int skip;
};

struct Plan {
  std::map<std::string, std::string> files;  // the current directory at the start
  std::vector<DiskFault> diskFaults;
  std::map<int, std::size_t> failingSends;  // send number -> bytes it takes before failing
  int failingJobEnds = 0;
  std::string keys;
};

// A label every run finds on the disk, so a recall and a save over it are always near.
std::string goodLabel() {
  LabelRecord r;
  r.side1Artist = "Artist One";
  r.side2Artist = "Artist Two";
  for (int slot = 1; slot <= LabelRecord::Slots; ++slot) {
    r.side1Titles[static_cast<std::size_t>(slot)] = "One " + std::to_string(slot);
    r.side2Titles[static_cast<std::size_t>(slot)] = "Two " + std::to_string(slot);
  }
  r.titleLine1 = "Summer";
  r.titleLine2 = "Mix";
  return labelFileBytes(r);
}

Plan decode(const std::uint8_t* data, std::size_t size) {
  InputBytes in(data, size);
  Plan plan;
  plan.files["GOOD.LBL"] = goodLabel();
  const std::uint8_t flags = in.byte();
  if (flags & 1) plan.files[OwnerFile] = in.text(in.byte());
  if (flags & 2) plan.files["FUZZ.LBL"] = in.text(in.word());
  for (int n = in.byte() % 4; n > 0; --n) {
    const DiskOp op = Ops[in.byte() % std::size(Ops)];
    FailureKind kind = Kinds[in.byte() % std::size(Kinds)];
    // A step of a replacement fails as a write can; any other kind stands for an I/O error.
    const bool writing =
        op == DiskOp::Create || op == DiskOp::Write || op == DiskOp::Sync || op == DiskOp::Rename;
    const bool writeKind = kind != FailureKind::DamagedFile && kind != FailureKind::ReadPastEnd &&
                           kind != FailureKind::LineTooLong && kind != FailureKind::FileUnreadable;
    if (writing && !writeKind) kind = FailureKind::DiskError;
    plan.diskFaults.push_back({op, kind, in.byte() % 16});
  }
  for (int n = in.byte() % 4; n > 0; --n) {
    const int send = in.byte() + 1;
    plan.failingSends[send] = in.byte();
  }
  plan.failingJobEnds = in.byte() % 3;
  plan.keys = in.rest();
  return plan;
}

// The code-page-437 name of a file on the disk, without regard to case, as the program finds it.
std::string dosName(const std::string& onDisk) {
  const auto cp437 = utf8ToCp437(onDisk);
  return cp437 ? foldedName(*cp437) : onDisk;
}

// The disk, with a note of every content the program asked to have written under each name:
// what a file may hold later.
class WatchedDisk : public Disk {
 public:
  WatchedDisk(Disk& disk, const std::map<std::string, std::string>& start) : disk_(disk) {
    for (const auto& [name, bytes] : start) allowed_[dosName(name)].insert(bytes);
  }
  void openForReading(std::string_view name) override { disk_.openForReading(name); }
  std::string readLine(std::size_t limit) override { return disk_.readLine(limit); }
  void close() override { disk_.close(); }
  void replace(std::string_view name, std::string_view bytes) override {
    changed_ = true;
    allowed_[foldedName(name)].insert(std::string(bytes));
    disk_.replace(name, bytes);
  }
  void replaceExactly(std::string_view name, std::string_view bytes) override {
    changed_ = true;
    allowed_[foldedName(name)].insert(std::string(bytes));
    disk_.replaceExactly(name, bytes);
  }
  bool createNew(std::string_view name, std::string_view bytes) override {
    changed_ = true;
    allowed_[foldedName(name)].insert(std::string(bytes));
    return disk_.createNew(name, bytes);
  }
  bool holds(std::string_view name) const override { return disk_.holds(name); }
  std::vector<DirEntry> list(std::string_view pattern) override { return disk_.list(pattern); }
  std::optional<std::uint64_t> freeBytes() override { return disk_.freeBytes(); }
  std::string directoryName() const override { return disk_.directoryName(); }

  // Whether the program asked for a change since the last check.
  bool changed() const { return changed_; }
  // Every file is one of its allowed contents, and nothing else stands in the directory.
  void check(const Workspace& ws) const {
    changed_ = false;
    ws.checkNothingOutside();
    for (const auto& [name, bytes] : ws.entries()) {
      require(name.empty() || name[0] != '.', "a temporary file was left behind: " + name);
      const auto it = allowed_.find(dosName(name));
      require(it != allowed_.end(), "a file the program never wrote: " + name);
      require(it->second.count(bytes) == 1,
              "a file holds neither its old nor a new complete content: " + name);
    }
  }

 private:
  Disk& disk_;
  std::map<std::string, std::set<std::string>> allowed_;
  mutable bool changed_ = false;
};

class CheckingKeyboard : public Keyboard {
 public:
  std::string poll() override { return keys.poll(); }
  std::string wait() override {
    if (atWait) atWait();
    return keys.wait();
  }
  ScriptedKeyboard keys;
  std::function<void()> atWait;
};

class CheckingDisplay : public Display {
 public:
  void present(const ScreenModel& screen) override { checkScreen(screen); }
};

// Fails the chosen sends after they took part of their bytes, and the first job ends.
class FaultyPrinter : public Printer {
 public:
  void send(std::string_view data) override {
    ++sends_;
    const auto fault = failingSends.find(sends_);
    if (fault != failingSends.end()) {
      const std::size_t taken = data.empty() ? 0 : std::min(fault->second, data.size() - 1);
      paper += data.substr(0, taken);
      if (onFailure) onFailure();
      throw PrinterFailure("printer off line", taken);
    }
    paper += data;
  }
  void endJob() override {
    if (failingJobEnds > 0) {
      --failingJobEnds;
      if (onFailure) onFailure();
      throw PrinterFailure("print job refused");
    }
    ++jobs;
  }

  std::map<int, std::size_t> failingSends;
  int failingJobEnds = 0;
  std::function<void()> onFailure;
  std::string paper;
  int jobs = 0;

 private:
  int sends_ = 0;
};

struct Result {
  std::string paper;
  std::map<std::string, std::string> files;
  bool keysRanOut = false;
  int exitCode = 0;
};

// The last screen, for a look at where an input leads (VORLIX_FUZZ_SHOW=1).
void show(const ScreenModel& screen, const Result& result, std::size_t printed) {
  for (int row = 1; row <= ScreenModel::Rows; ++row) {
    std::string line;
    for (int column = 1; column <= ScreenModel::Columns; ++column) {
      const auto ch = screen.cell(row, column).ch;
      line += ch >= 32 && ch < 127 ? static_cast<char>(ch) : '#';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::fprintf(stderr, "%2d|%s\n", row, line.c_str());
  }
  std::fprintf(stderr, "keys ran out: %d, exit %d, %zu bytes printed\n", result.keysRanOut,
               result.exitCode, printed);
}

Result runOnce(const Plan& plan, bool printerFails) {
  Workspace& ws = Workspace::get();
  ws.clear();
  for (const auto& [name, bytes] : plan.files) ws.write(name, bytes);

  FaultyDisk faulty(ws.dir());
  for (const DiskFault& f : plan.diskFaults) faulty.failOn(f.op, f.kind, f.skip);
  WatchedDisk disk(faulty, plan.files);
  CheckingKeyboard keyboard;
  keyboard.keys.type(plan.keys);
  const Program* running = nullptr;
  LabelRecord checkedLabel;
  std::string checkedOwner;
  keyboard.atWait = [&] {
    if (disk.changed()) disk.check(ws);
    // Whatever the run holds now (recalled, typed, corrected) keeps to its places.
    if (running && (running->label != checkedLabel || running->ownerName != checkedOwner)) {
      checkedLabel = running->label;
      checkedOwner = running->ownerName;
      checkCard(checkedLabel, checkedOwner);
      checkLabelView(checkedLabel);
    }
  };
  FaultyPrinter printer;
  if (printerFails) {
    printer.failingSends = plan.failingSends;
    printer.failingJobEnds = plan.failingJobEnds;
  }
  // The user answers each NOT READY screen with a key of their own, outside the stream.
  printer.onFailure = [&] { keyboard.keys.typeNext("k"); };
  CheckingDisplay display;
  RecordingSpeaker speaker;
  NoSleepClock clock;
  Console console(display, keyboard, speaker, printer, disk, clock);
  Program program(console);
  running = &program;

  Result result;
  try {
    const ProgramExit exit = runProgram(program, startUp);
    result.exitCode = exit.code;
    require(exit.code == 0 || exit.code == 130,
            "the run ended by a failure: " + std::to_string(exit.code) + " " + exit.description);
  } catch (const KeysRanOut&) {
    result.keysRanOut = true;
  }
  checkCells(console.screen());
  disk.check(ws);
  if (std::getenv("VORLIX_FUZZ_SHOW")) show(console.screen(), result, printer.paper.size());
  result.paper = printer.paper;
  result.files = ws.entries();
  return result;
}

// The paper holds text, CR LF line ends and the printer codes of the setup and the reset; a
// control byte of a field (ESC, form feed, NUL) would act on a real printer.
void checkPaper(const std::string& paper) {
  std::vector<std::string> own{"\r\n"};
  for (const std::string_view code : SetupSteps) own.emplace_back(code);
  for (std::size_t i = 0; i < paper.size(); ++i) {
    const auto byte = static_cast<unsigned char>(paper[i]);
    if (byte >= 32 && byte != 127) continue;
    bool code = false;
    for (const std::string& c : own) {
      // A step the run ended in the middle of leaves the beginning of one at the end.
      const std::size_t length = std::min(c.size(), paper.size() - i);
      if (paper.compare(i, length, c, 0, length) == 0) {
        i += length - 1;
        code = true;
        break;
      }
    }
    require(code, "a control byte of a field reached the paper at byte " + std::to_string(i));
  }
}

}  // namespace
}  // namespace vorlix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlix::fuzz;
  const Plan plan = decode(data, size);
  const Result faulty = runOnce(plan, true);
  checkPaper(faulty.paper);
  if (plan.failingSends.empty() && plan.failingJobEnds == 0) return 0;
  const Result clean = runOnce(plan, false);
  require(faulty.paper == clean.paper,
          "the paper after the printer recovered differs from a clean run's (" +
              std::to_string(faulty.paper.size()) + " bytes against " +
              std::to_string(clean.paper.size()) + ")");
  require(faulty.files == clean.files, "printer failures changed what is on the disk");
  require(faulty.keysRanOut == clean.keysRanOut && faulty.exitCode == clean.exitCode,
          "printer failures changed how the run ended");
  return 0;
}
