#include "platform/VirtualPrinter.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "console/DeviceFailure.h"
#include "escp/pdf/PdfRenderer.h"
#include "platform/PdfModuleLoader.h"
#include "platform/PosixDisk.h"
#include "platform/PrinterPort.h"

namespace vorlix {
namespace {

std::string errorText(int error) {
  return std::strerror(error);
}

std::string directoryOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

std::string inDirectory(const std::string& directory, const std::string& name) {
  return directory == "." ? name : (std::filesystem::path(directory) / name).string();
}

// A new file beside the PDF that is to replace it, named `.NAME.vorlix-tmp-PID-XXXXXX` as the
// disk's are: removed again unless it was put in place, by a signal that ends the program too,
// and at the next start when the run was killed.
class TempFile {
 public:
  TempFile(const std::string& directory, const std::string& name) {
    std::string path = inDirectory(directory, temporaryFileTemplate(name));
    {
      const EndingSignalsHeld held;
      fd_ = ::mkostemp(path.data(), O_CLOEXEC);
      error_ = fd_ < 0 ? errno : 0;
      if (fd_ >= 0) recordTemporaryFile(path);
    }
    if (fd_ < 0) return;
    path_ = std::move(path);
    created_ = true;
    // mkostemp makes it private; the PDF has the mode of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !placed_) {
      const EndingSignalsHeld held;
      ::unlink(path_.c_str());
      forgetTemporaryFile();
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  // The error that stopped the file, 0 while there is none.
  int error() const { return error_; }

  bool write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EINTR) {
        error_ = errno;
      } else if (n == 0) {
        error_ = EIO;
      }
    }
    return error_ == 0;
  }
  // On the disk for good, so that the rename leaves a whole file whatever happens next.
  bool close() {
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    return error_ == 0;
  }
  // Called while EndingSignalsHeld, with the rename that put it in place.
  void placed() {
    placed_ = true;
    forgetTemporaryFile();
  }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
  bool placed_ = false;
};

[[noreturn]] void notWritten(const std::string& pdf, const std::string& why) {
  throw PrinterFailure("cannot write the PDF " + pdf + ": " + why, 0, why);
}

std::string renderOrNotReady(const std::vector<escp::Page>& pages, const escp::Paper& paper) {
  try {
    return renderPdfThroughModule(pages, paper);
  } catch (const escp::RenderFailure& failure) {
    throw PrinterFailure(std::string("cannot make the PDF: ") + failure.what(), 0, failure.what());
  }
}

// The file that a PDF at `path` replaces: only ever a regular file; through a symbolic link,
// the file it names, so the link stays.
std::string fileToReplace(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) return path;
  if (!S_ISREG(existing.st_mode)) notWritten(path, "not a regular file");
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

bool isPlainLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

VirtualPrinter::VirtualPrinter(Target target, std::string place, escp::Paper paper)
    : target_(target),
      place_(std::move(place)),
      paper_(paper),
      interpreter_(escp::printableHeight(paper)) {}

std::unique_ptr<VirtualPrinter> VirtualPrinter::intoNewFile(std::string directory,
                                                            escp::Paper paper, WallClock now) {
  std::unique_ptr<VirtualPrinter> printer(
      new VirtualPrinter(Target::NewFile, std::move(directory), paper));
  printer->now_ = now ? std::move(now) : [] { return std::time(nullptr); };
  return printer;
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::intoFile(std::string path, escp::Paper paper) {
  return std::unique_ptr<VirtualPrinter>(new VirtualPrinter(Target::File, std::move(path), paper));
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::throughCommand(std::unique_ptr<Printer> command,
                                                               escp::Paper paper) {
  std::unique_ptr<VirtualPrinter> printer(new VirtualPrinter(Target::Command, "", paper));
  printer->command_ = std::move(command);
  return printer;
}

void VirtualPrinter::send(std::string_view bytes) {
  interpreter_.feed(bytes);
  jobOpen_ = true;
}

void VirtualPrinter::endJob() {
  if (jobOpen_) {
    jobOpen_ = false;
    if (target_ == Target::Command) {
      // Each job is printed on paper of its own.
      interpreter_.newSheet();
      std::vector<escp::Page> pages = interpreter_.takePages();
      if (!pages.empty()) toCommand_.push_back({std::move(pages), {}});
    } else {
      interpreter_.endJob();
      if (interpreter_.glyphsKept() != glyphsWritten_) unwritten_ = true;
    }
  }
  if (target_ == Target::Command) {
    deliverJobs();
  } else if (unwritten_) {
    writeRunPdf();
  }
}

void VirtualPrinter::abandonJob() noexcept {
  if (target_ != Target::Command) {
    Printer::abandonJob();
    return;
  }
  toCommand_.clear();
  sentOfFirst_ = 0;
  firstSent_ = false;
  jobOpen_ = false;
  command_->abandonJob();
}

void VirtualPrinter::watchWaits(WaitWatcher watcher) {
  if (command_) command_->watchWaits(std::move(watcher));
}

std::string VirtualPrinter::nameForRun() const {
  const std::time_t now = now_();
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "vorlix-%Y-%m-%d-%H%M", &local);
  return name;
}

void VirtualPrinter::writeRunPdf() {
  // The file replaced, and the directory where the new one is made beside it.
  const std::string replaced =
      target_ == Target::File ? fileToReplace(place_) : written_.value_or("");
  const std::string directory = target_ == Target::File ? directoryOf(replaced) : place_;
  const std::string shownName = written_ ? *written_
                                : target_ == Target::File
                                    ? place_
                                    : inDirectory(directory, nameForRun() + ".pdf");
  const std::string pdf = renderOrNotReady(interpreter_.pages(), paper_);

  TempFile temp(directory, std::filesystem::path(shownName).filename().string());
  if (temp.error() != 0 || !temp.write(pdf) || !temp.close())
    notWritten(shownName, errorText(temp.error()));

  // The rename and the record of the temporary file change together.
  const EndingSignalsHeld held;
  if (target_ == Target::NewFile && !written_) {
    // The first PDF of the run takes a name no file has yet. The rename itself refuses a taken
    // name, so no file that appears between a look and the rename is ever replaced.
    const std::string base = nameForRun();
    for (int number = 1;; ++number) {
      const std::string candidate =
          inDirectory(directory, base + (number == 1 ? "" : "-" + std::to_string(number)) + ".pdf");
      int result =
          ::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE);
      if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that kind of rename: a new link is refused a taken name too.
        result = ::link(temp.path().c_str(), candidate.c_str());
        if (result == 0) {
          ::unlink(temp.path().c_str());
        } else if (errno == EPERM || errno == EOPNOTSUPP) {
          // Nor links (FAT): look, then rename.
          struct stat existing {};
          if (::lstat(candidate.c_str(), &existing) == 0) {
            errno = EEXIST;
          } else {
            result = ::rename(temp.path().c_str(), candidate.c_str());
          }
        }
      }
      if (result == 0) {
        temp.placed();
        written_ = candidate;
        break;
      }
      if (errno != EEXIST || number >= 9999) notWritten(candidate, errorText(errno));
    }
  } else {
    if (::rename(temp.path().c_str(), replaced.c_str()) != 0)
      notWritten(shownName, errorText(errno));
    temp.placed();
    written_ = target_ == Target::File ? place_ : replaced;
  }
  glyphsWritten_ = interpreter_.glyphsKept();
  unwritten_ = false;
}

void VirtualPrinter::deliverJobs() {
  while (!toCommand_.empty()) {
    Outgoing& job = toCommand_.front();
    if (job.pdf.empty()) job.pdf = renderOrNotReady(job.pages, paper_);
    if (!firstSent_) {
      try {
        command_->send(std::string_view(job.pdf).substr(sentOfFirst_));
      } catch (const PrinterFailure& failure) {
        sentOfFirst_ += failure.accepted();
        throw PrinterFailure(failure.what(), 0, failure.detail());
      } catch (const DeviceFailure& failure) {
        throw PrinterFailure(failure.what());
      }
      firstSent_ = true;
    }
    try {
      command_->endJob();
    } catch (const PrinterFailure&) {
      throw;
    } catch (const DeviceFailure& failure) {
      throw PrinterFailure(failure.what());
    }
    toCommand_.pop_front();
    sentOfFirst_ = 0;
    firstSent_ = false;
  }
}

escp::Paper localePaper() {
  // The plain C locale says A4 too, but it is what a system with no locale set runs in.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  if (!name || isPlainLocale(name)) return escp::Letter;
  const locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale) return escp::Letter;
  // The paper's size in millimetres, an integer where a string would be.
  union {
    const char* string;
    unsigned word;
  } width{}, height{};
  width.string = ::nl_langinfo_l(_NL_PAPER_WIDTH, locale);
  height.string = ::nl_langinfo_l(_NL_PAPER_HEIGHT, locale);
  ::freelocale(locale);
  return width.word == 210 && height.word == 297 ? escp::A4 : escp::Letter;
}

std::unique_ptr<VirtualPrinter> virtualPrinterFor(std::string_view setting, Clock& clock) {
  const escp::Paper paper = localePaper();
  if (setting.empty()) return VirtualPrinter::intoNewFile(".", paper);
  if (setting.starts_with("pdf:") && setting.size() > 4)
    return VirtualPrinter::intoFile(std::string(setting.substr(4)), paper);
  if (setting.starts_with("pdf|") && setting.find_first_not_of(" \t", 4) != std::string::npos)
    return VirtualPrinter::throughCommand(
        std::make_unique<CommandPrinter>(std::string(setting.substr(4)), clock), paper);
  throw std::invalid_argument("the virtual printer takes pdf:PATH or pdf|COMMAND, not \"" +
                              std::string(setting) + "\"");
}

}  // namespace vorlix
