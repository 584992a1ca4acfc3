// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorlix {

// The forms of the printer setting (VORLIX_PRINTER, `vorlix print --to`), in one table: the
// platform's parser makes a printer from the row a value fits, the refusal of a value lists
// the forms, and the help and the man page list them with what each does.

// What follows a form's fixed start.
enum class FormArgument {
  None,     // nothing: the value is the start
  Path,     // a file's path
  Command,  // a shell command, not only blanks
  Device,   // a name under /dev, with no step back out of it
  Queue,    // a print queue's name: printable, no blank, slash or #
};

enum class PrinterKind {
  Cups,
  CupsQueue,
  NewPdf,
  Pdf,
  PdfCommand,
  FactoryNewPdf,
  FactoryPdf,
  FactoryPdfCommand,
  Device,
  File,
  Command,
};

struct PrinterForm {
  std::string_view form;   // as the user writes it: "pdf:PATH"
  std::string_view start;  // its fixed start: "pdf:"
  FormArgument argument;
  PrinterKind kind;
  std::string_view does;  // what it does, for the help
  std::string_view made;  // how the program makes it
};

inline constexpr PrinterForm PrinterForms[] = {
    {"cups", "cups", FormArgument::None, PrinterKind::Cups,
     "each card a PDF job on CUPS's default queue, on its paper",
     "the virtual printer; each job's PDF sent through libcups, made on the queue's paper"},
    {"cups:QUEUE", "cups:", FormArgument::Queue, PrinterKind::CupsQueue,
     "the same on the CUPS queue QUEUE (lpstat -p lists them)", "as cups, on the queue named"},
    {"pdf", "pdf", FormArgument::None, PrinterKind::NewPdf,
     "the virtual printer into a new PDF here (as unset)",
     "the virtual printer; the run's cards drawn into one new file"},
    {"pdf:PATH", "pdf:", FormArgument::Path, PrinterKind::Pdf,
     "the virtual printer into the PDF at PATH (replaced)",
     "the virtual printer; the file replaced whole at the end of each job"},
    {"pdf|COMMAND", "pdf|", FormArgument::Command, PrinterKind::PdfCommand,
     "the virtual printer, each job's PDF piped to COMMAND",
     "the virtual printer; each job's PDF given to one run of a print command"},
    {"pdf,factory", "pdf,factory", FormArgument::None, PrinterKind::FactoryNewPdf,
     "the virtual printer at factory settings, a new PDF",
     "as pdf, the printer starting at 10 characters per inch and 1/6-inch lines"},
    {"pdf,factory:PATH", "pdf,factory:", FormArgument::Path, PrinterKind::FactoryPdf,
     "the same at factory settings, into the PDF at PATH", "as pdf:PATH, at factory settings"},
    {"pdf,factory|COMMAND", "pdf,factory|", FormArgument::Command, PrinterKind::FactoryPdfCommand,
     "the same at factory settings, each PDF to COMMAND", "as pdf|COMMAND, at factory settings"},
    {"/dev/DEVICE", "/dev/", FormArgument::Device, PrinterKind::Device,
     "a printer device (/dev/usb/lp0, /dev/lp0)",
     "the device opened for each job; only a character device is written"},
    {"file:PATH", "file:", FormArgument::Path, PrinterKind::File,
     "the raw bytes appended to PATH (created when absent)",
     "the file opened for appending for each job"},
    {"|COMMAND", "|", FormArgument::Command, PrinterKind::Command,
     "each job's bytes piped to COMMAND (|lp -d QUEUE -o raw)", "a print command run for each job"},
};

// The forms as a refusal lists them: "A, B, ... or Z".
inline std::string printerFormList() {
  std::string list;
  const std::size_t count = std::size(PrinterForms);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += PrinterForms[i].form;
  }
  return list;
}

}  // namespace vorlix
