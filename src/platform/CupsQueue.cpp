// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CupsQueue.h"

#include <dlfcn.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "console/DeviceFailure.h"
#include "platform/ProgramModules.h"
#include "platform/cups/CupsModule.h"

namespace vorlix {

namespace {

// Looks up papers and prints PDFs through two functions found in a module at run time. Both public
// calls get the module first, then pass their work to a detached thread and wait for it. As that
// thread may still be working after the caller has left, what it uses is copied, jointly owned or
// static.
struct Module {
  decltype(&vorlix_cups_queue) queue = nullptr;
  decltype(&vorlix_cups_print) print = nullptr;
  std::string problem;
};

Module load() {
  Module module;
  void* handle = nullptr;
  try {
    handle = openProgramModule(CupsModuleFile, "the CUPS module");
  } catch (const std::runtime_error& missing) {
    module.problem = missing.what();
    return module;
  }
  module.queue =
      reinterpret_cast<decltype(&vorlix_cups_queue)>(::dlsym(handle, "vorlix_cups_queue"));
  module.print =
      reinterpret_cast<decltype(&vorlix_cups_print)>(::dlsym(handle, "vorlix_cups_print"));
  // A null `queue` is the one mark of a failed load, so it is cleared even when only `print` is
  // missing.
  if (!module.queue || !module.print) {
    module.problem = std::string(CupsModuleFile) + " is not this program's CUPS module";
    module.queue = nullptr;
  }
  return module;
}

const Module& module() {
  // Loaded once, failure included: load() returns its problem instead of throwing, so later calls
  // report it without trying again.
  static const Module loaded = load();
  if (!loaded.queue) throw PrinterFailure("cannot print through CUPS: " + loaded.problem);
  return loaded;
}

// A call of the module and its outcome, shared with the thread that makes it: the thread may
// outlive the wait.
struct Call {
  std::function<void()> work;
  std::mutex lock;
  std::condition_variable over;
  bool done = false;
  std::exception_ptr failure;
};

void awaitCall(std::function<void()> work, const std::function<void()>& meanwhile) {
  auto call = std::make_shared<Call>();
  call->work = std::move(work);
  std::thread([call] {
    // The program's signals are the main thread's to take.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::exception_ptr failure;
    try {
      call->work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Outcome and flag change under the lock, so the waiter cannot test `done`, miss the notice
    // and then sleep.
    const std::lock_guard<std::mutex> held(call->lock);
    call->failure = failure;
    call->done = true;
    call->over.notify_all();
  }).detach();
  std::unique_lock<std::mutex> held(call->lock);
  while (!call->over.wait_for(held, std::chrono::milliseconds(100), [&] { return call->done; })) {
    // Unlocked so the thread can record its outcome during `meanwhile`, and so a throw from it
    // leaves the lock free. A call done within the first 100 ms never runs it.
    held.unlock();
    if (meanwhile) meanwhile();
    held.lock();
  }
  if (call->failure) std::rethrow_exception(call->failure);
}

// In points, 72 to the inch: a margin of a quarter of UnitsPerInch gives 18.
constexpr double CardMargin = escp::Margin * 72.0 / escp::UnitsPerInch;

}  // namespace

CupsQueuePaper cupsQueuePaper(const std::string& queue, const escp::Paper* media,
                              const std::function<void()>& meanwhile) {
  const Module& cups = module();
  std::optional<VorlixCupsPaper> wanted;
  if (media) {
    wanted.emplace();
    std::snprintf(wanted->name, sizeof wanted->name, "%s", media->name);
    wanted->width = media->width;
    wanted->height = media->height;
  }
  const auto found = std::make_shared<CupsQueuePaper>();
  // `cups` may be held by reference because the loaded module is static; `media` belongs to the
  // caller, so its values travel in `wanted`.
  awaitCall(
      [&cups, queue, wanted, found] {
        VorlixCupsPaper paper{};
        char name[256] = "";
        char error[512] = "";
        if (cups.queue(queue.c_str(), wanted ? &*wanted : nullptr, &paper, name, sizeof name, error,
                       sizeof error) != 0)
          throw PrinterFailure(error);
        found->queue = name;
        if (wanted) found->media = paper.name;
        escp::Paper& made = found->paper;
        // A longer name is cut: it only names the paper in messages.
        const std::string shown = wanted ? std::string(wanted->name) : std::string(paper.name);
        // copy() adds no terminator, so the last byte is left as it was in the new object.
        shown.copy(made.name, sizeof made.name - 1);
        made.width = paper.width;
        made.height = paper.height;
        made.left = std::max(CardMargin, paper.left);
        made.right = std::max(CardMargin, paper.right);
        made.top = std::max(CardMargin, paper.top);
        made.bottom = std::max(CardMargin, paper.bottom);
      },
      meanwhile);
  return *found;
}

int cupsPrint(const std::string& queue, const std::string& title, const std::string& media,
              std::string_view pdf, const std::function<void()>& meanwhile) {
  const Module& cups = module();
  // The view's bytes may be gone once `meanwhile` throws, so the thread shares a copy.
  auto bytes = std::make_shared<std::string>(pdf);
  auto job = std::make_shared<int>(0);
  awaitCall(
      [&cups, queue, title, media, bytes, job] {
        char error[512] = "";
        if (cups.print(queue.c_str(), title.c_str(), media.c_str(), bytes->data(), bytes->size(),
                       job.get(), error, sizeof error) != 0)
          throw PrinterFailure(error);
      },
      meanwhile);
  return *job;
}

}  // namespace vorlix
