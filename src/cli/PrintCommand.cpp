#include "cli/PrintCommand.h"

#include <ostream>

#include "console/Console.h"
#include "console/Cp437.h"
#include "console/Disk.h"
#include "console/PrinterChannel.h"
#include "print/Card.h"
#include "print/PrinterCodes.h"
#include "shell/Program.h"
#include "storage/LabelFile.h"

namespace vorlix {

namespace {

// The label name the recall would make of the answer: cut to 8, a-z upper-cased.
std::optional<std::string> labelNameOf(const std::string& typed) {
  auto cp437 = utf8ToCp437(typed);
  if (!cp437) return std::nullopt;
  std::string name = *cp437;
  const std::string upper = upperCaseAscii(name);
  if (upper.size() > 4 && upper.ends_with(LabelFileExtension))
    name.resize(name.size() - LabelFileExtension.size());
  name = upperCaseAscii(name.substr(0, 8));
  if (!isLabelName(name)) return std::nullopt;
  return name;
}

}  // namespace

int printSavedLabel(const PrintRequest& request, Disk& disk, Printer& printer, std::ostream& err) {
  const auto name = labelNameOf(request.name);
  if (!name) {
    err << "vorlix: \"" << request.name
        << "\" is not a label name (1-8 letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~)\n";
    return 1;
  }
  const std::string fileName = *name + std::string(LabelFileExtension);
  const std::string shownName = cp437ToUtf8(fileName);

  LabelRecord label;
  try {
    disk.openForReading(fileName);
    readLabelFile(disk, label);
    disk.close();
  } catch (const DamagedLabelFile& damage) {
    disk.close();
    if (damage.line() == 0 || damage.kind() == FailureKind::FileNotFound)
      err << "vorlix: " << shownName << ": " << describe(damage.kind()) << "\n";
    else
      err << "vorlix: " << shownName << " is damaged: line " << damage.line() << " cannot be read ("
          << describe(damage.kind()) << ")\n";
    return 1;
  } catch (const DeviceFailure& failure) {
    disk.close();
    err << "vorlix: " << shownName << ": " << describe(failure.kind()) << "\n";
    return 1;
  }

  std::string owner;
  try {
    disk.openForReading(OwnerFile);
    owner = fieldOf(disk.readLine());
    disk.close();
  } catch (const DeviceFailure&) {
    disk.close();
    err << "vorlix: no owner's name in " << OwnerFile << ": the card is printed without one\n";
  }

  const PrinterCodes codes = PrinterCodes::build();
  PrinterChannel channel(printer);
  try {
    if (request.setup)
      for (const std::string* code : codes.setupSteps()) channel.text(*code);
    printSteps(channel, cardSteps({label, owner, request.centred, FrameRightColumn}));
    if (request.setup) channel.line(codes.resetCode);
    channel.endJob();
  } catch (const PrinterFailure& failure) {
    err << "vorlix: the printer is not ready: " << failure.what();
    if (!failure.detail().empty()) err << " (" << failure.detail() << ")";
    err << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vorlix
