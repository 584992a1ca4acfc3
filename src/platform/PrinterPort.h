#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/Backends.h"

namespace vorlix {

// A printer device such as /dev/usb/lp0, opened for each send. A device that is absent, refuses
// the bytes or takes none of them for `stallLimit` is not ready, so a run never hangs on a
// printer that is switched off.
class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path,
                         std::chrono::milliseconds stallLimit = std::chrono::seconds(10));
  void send(std::string_view bytes) override;
  void endJob() override {}

 private:
  std::string path_;
  std::chrono::milliseconds stallLimit_;
};

// The raw bytes appended to a file, which is created when absent.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path);
  void send(std::string_view bytes) override;
  void endJob() override {}

 private:
  std::string path_;
};

// The bytes of each send piped to one run of a command through /bin/sh, so a failing command
// makes exactly that printer step not ready and a retry sends it again. The command's own
// output is discarded: it must not land on the program's screen.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command);
  void send(std::string_view bytes) override;
  void endJob() override {}

 private:
  std::string command_;
};

// The printer named by a VORLIX_PRINTER value: "/dev/..." a device, "file:PATH" a file,
// "|COMMAND" a command; none (null or empty) appends to vorlix.prn in the current directory.
// Throws std::invalid_argument for any other value.
std::unique_ptr<Printer> printerFor(const char* setting);

}  // namespace vorlix
