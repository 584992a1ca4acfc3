// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PrintCommand.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "card/Card.h"
#include "card/PrinterCodes.h"
#include "cli/SafeText.h"
#include "console/Console.h"
#include "console/Disk.h"
#include "console/PrinterChannel.h"
#include "console/PrinterForms.h"
#include "console/ScopeGuard.h"
#include "label/LabelFile.h"
#include "label/OwnerFile.h"
#include "text/Cp437.h"

namespace vorlix {

namespace {

// The label name of the argument, which may end in .LBL.
std::optional<std::string> labelNameOfArgument(const std::string& typed) {
  // The name is converted first, then loses its extension, and only then goes to labelNameOf;
  // otherwise the .LBL would be taken as part of the name. A text with no code-page-437 form
  // yields no name.
  const auto cp437 = utf8ToCp437(typed);
  if (!cp437) return std::nullopt;
  LabelName name = labelNameOf(withoutLabelExtension(*cp437));
  if (!name.usable) return std::nullopt;
  return name.text;
}

}  // namespace

// Works in three stages: the label, the owner's name, the printing. The label is read to its end
// before the printer is sent anything, so a damaged file ends the run with no card begun. A
// missing owner's name costs only a message.
int printSavedLabel(const PrintRequest& request, Disk& disk, Printer& printer, std::ostream& err) {
  const auto name = labelNameOfArgument(request.name);
  if (!name)
    throw UsageError("'" + request.name + "' is not a label name (" + labelNameRule() + ")");
  const std::string fileName = *name + std::string(LabelFileExtension);
  const std::string shownName = cp437ToUtf8(fileName);

  LabelRecord label;
  try {
    disk.openForReading(fileName);
    // Lines that had to be cut are warned about, and the label is still printed.
    for (const CutLine& cut : readLabelFile(disk, label))
      err << "vorlix: warning: " << shownName << ": " << cutLineWarning(cut) << "\n";
    disk.close();
  } catch (const DamagedLabelFile& damage) {
    // The exception skipped the close above, so each handler closes the disk itself before going
    // on or returning.
    disk.close();
    if (damage.line() == 0)
      err << "vorlix: " << shownName << " " << whyLabelFileNotOpened(damage) << "\n";
    else
      err << "vorlix: " << damagedLabelFile(shownName) << ": " << labelFileDamage(damage) << "\n";
    return 1;
  } catch (const DeviceFailure& failure) {
    disk.close();
    err << "vorlix: " << shownName << " " << whyLabelFileNotOpened(failure) << "\n";
    return 1;
  }

  std::string owner;
  try {
    disk.openForReading(OwnerFile);
    std::string note;
    // If reading fails, this assignment is not reached and owner stays empty, which is what the
    // card is then printed with.
    owner = ownerNameRead(fieldOf(disk.readLine()), note);
    if (!note.empty()) err << "vorlix: warning: " << note << "\n";
    disk.close();
  } catch (const DeviceFailure& failure) {
    disk.close();
    err << "vorlix: no owner's name in " << OwnerFile << ": " << ownerFileTrouble(failure)
        << "; the card is printed without one\n";
  }

  // A print command that has the card and takes long to end is waited for: the user is told.
  bool toldFinishing = false;
  // The callback holds references to toldFinishing and err, so it must not outlive this call.
  // Other kinds of wait are ignored, and the message appears at most once however often the
  // printer reports.
  printer.watchWaits([&](PrinterWait what) {
    if (what != PrinterWait::Finishing || toldFinishing) return;
    toldFinishing = true;
    // Flushed at once, because the user has to see it while the wait is still going on.
    err << "vorlix: the print command has the whole card and is finishing; Ctrl+C ends the run\n"
        << std::flush;
  });
  // Removes the callback on every way out, the early return after a printer failure included. It
  // is declared before the channel, so the channel is destroyed first, while the callback is still
  // in place.
  const auto unwatched = onScopeExit([&printer] { printer.watchWaits(nullptr); });
  PrinterChannel channel(printer);
  channel.nameJob(cp437ToUtf8(*name));
  try {
    if (request.setup)
      for (const std::string_view code : SetupSteps) channel.text(code);
    // The setup codes, the card and the reset go through one channel before endJob, so they form
    // one job. A failure at any step skips the rest, the reset included.
    printSteps(channel, cardSteps({label, owner, request.centred}));
    if (request.setup) channel.line(ResetCode);
    channel.endJob();
  } catch (const PrinterFailure& failure) {
    err << "vorlix: the printer is not ready: " << shownSafely(failure.what());
    if (!failure.detail().empty()) err << " (" << shownSafely(failure.detail()) << ")";
    err << "\n";
    return 1;
  }
  return 0;
}

namespace {

int runPrint(const Arguments& args, CommandContext& context) {
  // Reading the first operand relies on the minimum of one operand set in printCommand.
  const PrintRequest request{args.operands.front(), args.has("centred") || args.has("centered"),
                             args.has("setup")};
  const auto to = args.value("to");
  // An empty --to is refused here, so it is not mistaken for the option being absent, which is
  // passed on as a null pointer.
  if (to && to->empty()) throw UsageError("--to needs a printer: " + printerFormList());
  std::unique_ptr<Printer> printer;
  try {
    printer = context.printers().printerFor(to ? to->c_str() : nullptr, "--to");
  } catch (const std::invalid_argument& bad) {
    // Only a bad --to is the command line's fault and is thrown as a usage error. Without it the
    // message is written here, but the exit status is still ExitUsage.
    if (to) throw UsageError(bad.what());
    context.err << "vorlix: " << shownSafely(bad.what()) << "\n";
    return ExitUsage;
  }
  // The status is held back so that the printer's notes are shown after a failed print as well.
  const int status = printSavedLabel(request, context.disk, *printer, context.err);
  // What the printer made of the card: the file written, what the spooler said (escaped, as
  // it is outside text); a warning (a papersize file passed over) goes with the other messages.
  for (const std::string& note : printer->takeNotes())
    (note.starts_with("vorlix: ") ? context.err : context.out) << shownSafely(note) << "\n";
  // A file is announced only after success, so a failed run does not claim one.
  if (status == 0)
    if (const auto file = printer->writtenFile())
      context.out << "Wrote " << shownSafely(*file) << "\n";
  return status;
}

}  // namespace

// The print command's help, with the printer forms and what each does.
const std::string& printDescription() {
  // Built once, on the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const std::string description = [] {
    // Accented letters are written as UTF-8 byte escapes. A hex escape takes in every hex digit
    // that follows, so a digit or a letter from a to f directly after one needs a new string
    // literal.
    std::string text =
        "Print the label file NAME.LBL of the current directory as one insert card, the\n"
        "same bytes the full-screen program prints, with the owner's name of vorlix.usr.\n"
        "NAME is found as the recall finds it: cut to 8 characters, in any case (\xC3\xA9\n"
        "finds \xC3\x89.LBL too), with or without .LBL. A name holds letters, digits,\n" +
        std::string(LabelNameSymbols) +
        " and the other characters of code page 437\n"
        "(such as \xC3\xA9, \xC3\xBC or \xC2\xBD); nothing else, so it never names a path.\n"
        "The card goes to the printer VORLIX_PRINTER names, or to the one --to names,\n"
        "in the same forms:\n";
    // The first pass finds the widest form, the second pads each to that width plus two blanks, so
    // the descriptions line up when a form is added.
    std::size_t width = 0;
    for (const PrinterForm& row : PrinterForms) width = std::max(width, row.form.size());
    for (const PrinterForm& row : PrinterForms)
      text += "  " + std::string(row.form) + std::string(width - row.form.size() + 2, ' ') +
              std::string(row.does) + "\n";
    text +=
        "A printer that is not ready is reported and not tried again. What the printer\n"
        "made of the card is said on standard output: the PDF written, what a print\n"
        "command wrote there.\n"
        "\n"
        "Exit status: 0 when the printer took the whole card, 1 when the label could not\n"
        "be read or the printer was not ready, 2 for a wrong command line (a NAME that\n"
        "cannot be a label's name among them).";
    return text;
  }();
  return description;
}

Command printCommand() {
  Command c;
  c.name = "print";
  c.operands = "NAME";
  c.minOperands = 1;
  c.maxOperands = 1;
  c.summary = "print the saved label NAME.LBL as one card";
  c.description = printDescription();
  // Both spellings are separate entries, and runPrint accepts either. Only --to names a value,
  // which runPrint reads with value() instead of has().
  c.options = {
      {"centred", 0, "", "centre the artists and song titles on their columns"},
      {"centered", 0, "", "the same as --centred"},
      {"setup", 0, "", "send the setup string first and the printer reset after"},
      {"to", 0, "PRINTER", "the printer, in the forms of VORLIX_PRINTER"},
  };
  c.needs = Needs::Printers;
  c.run = runPrint;
  return c;
}

}  // namespace vorlix
