// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Printing through CUPS as a module of its own, loaded by the program on its first job for a
// queue: libcups and what it brings (TLS, Kerberos, Avahi) cost start-up time that a run
// printing no job never needs. Only plain data crosses; failures come back as a message in the
// program's buffer. Every call goes through CUPS_HTTP_DEFAULT, so CUPS_SERVER is honoured.
#include <cstddef>

extern "C" {

// A queue's default paper: its name (as the queue calls it) and size, and the margins it
// cannot print in, all in PDF points.
struct VorlixCupsPaper {
  char name[128];
  double width;
  double height;
  double left;
  double right;
  double top;
  double bottom;
};

// Looks up `queue` (empty: the default destination), checks that it is ready for a job (not
// stopped, accepting jobs), and gives its default paper; or, with `media` giving a size (its
// name only for messages), the queue's paper of that size, named as the queue names it. 0
// when it is ready; else why not is in `error`.
int vorlix_cups_queue(const char* queue, const VorlixCupsPaper* media, VorlixCupsPaper* paper,
                      char* name, std::size_t nameSize, char* error, std::size_t errorSize);

// Sends one PDF to `queue` as a job of its own titled `title`, printed unscaled, on `media`
// when it is not empty. The queue's readiness is checked first; a job that fails once made is
// cancelled, so none is left queued. 0 with the job's number in `job`; else why not in `error`.
int vorlix_cups_print(const char* queue, const char* title, const char* media, const char* pdf,
                      std::size_t size, int* job, char* error, std::size_t errorSize);
}

namespace vorlix {
// The module's file name; the program looks for it beside itself, then in its library folder.
inline constexpr const char* CupsModuleFile = "vorlix-cups.so";
}  // namespace vorlix
