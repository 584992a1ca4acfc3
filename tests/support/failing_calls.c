// SPDX-License-Identifier: GPL-3.0-or-later
#define _GNU_SOURCE
#include "failing_calls.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

/* The calls the program makes go through these definitions, which the test binaries hold
   themselves; each hands over to the system's own, the next definition of its name. */

enum { MaxWatches = 16, MaxFailures = 16, MaxFiles = 8 };

struct failure {
  enum failing_call call;
  int error;
  int skip;
};

static struct watch {
  int used;
  char directory[4096]; /* with a '/' at its end */
  size_t length;
  struct failure failures[MaxFailures];
  int count;
  int files[MaxFiles];  /* the temporary files made in the directory and open; -1 for none */
  int failed[MaxFiles]; /* a call on that file failed on purpose */
  int halfWritten;      /* the file whose next write fails, or -1 */
  int halfError;
  void (*whenWritten)(void*);
  void* context;
  int noNoReplace; /* renameat2 knows no RENAME_NOREPLACE */
  int noLinks;     /* link is refused */
} watches[MaxWatches];

/* The system's own definition of the call, into `real` the first time. */
#define NEXT(real, name)                      \
  do {                                        \
    if (!(real)) {                            \
      void* found = dlsym(RTLD_NEXT, (name)); \
      memcpy(&(real), &found, sizeof(real));  \
    }                                         \
  } while (0)

int failing_calls_watch(const char* directory) {
  const size_t length = strlen(directory);
  for (int w = 0; w < MaxWatches; ++w) {
    struct watch* watch = &watches[w];
    if (watch->used) continue;
    if (length + 2 > sizeof watch->directory) abort();
    memset(watch, 0, sizeof *watch);
    watch->used = 1;
    memcpy(watch->directory, directory, length);
    watch->directory[length] = '/';
    watch->length = length + 1;
    for (int i = 0; i < MaxFiles; ++i) watch->files[i] = -1;
    watch->halfWritten = -1;
    return w;
  }
  abort();
}

void failing_calls_add(int w, enum failing_call call, int error, int skip) {
  struct watch* watch = &watches[w];
  if (watch->count == MaxFailures) abort();
  watch->failures[watch->count++] = (struct failure){call, error, skip};
}

void failing_calls_when_written(int w, void (*hook)(void*), void* context) {
  watches[w].whenWritten = hook;
  watches[w].context = context;
}

void failing_calls_without_noreplace(int w, int noLinks) {
  watches[w].noNoReplace = 1;
  watches[w].noLinks = noLinks;
}

void failing_calls_unwatch(int w) {
  watches[w].used = 0;
}

/* The watch of the directory a path lies in, if any. */
static struct watch* watchOfPath(const char* path) {
  for (int w = 0; w < MaxWatches; ++w) {
    struct watch* watch = &watches[w];
    if (watch->used && strncmp(path, watch->directory, watch->length) == 0 &&
        !strchr(path + watch->length, '/'))
      return watch;
  }
  return 0;
}

/* The watch whose temporary file the descriptor is, if any, and the file's place in it. */
static struct watch* watchOfFile(int fd, int* place) {
  for (int w = 0; fd >= 0 && w < MaxWatches; ++w) {
    if (!watches[w].used) continue;
    for (int i = 0; i < MaxFiles; ++i) {
      if (watches[w].files[i] != fd) continue;
      if (place) *place = i;
      return &watches[w];
    }
  }
  return 0;
}

/* The error the watched call of this kind fails with now, or 0 when it does not fail. */
static int failure(struct watch* watch, enum failing_call call) {
  for (int i = 0; i < watch->count; ++i) {
    struct failure* f = &watch->failures[i];
    if (f->call != call) continue;
    if (f->skip > 0) {
      --f->skip;
      return 0;
    }
    const int error = f->error;
    memmove(f, f + 1, (size_t)(watch->count - i - 1) * sizeof *f);
    --watch->count;
    return error;
  }
  return 0;
}

int mkostemp(char* template, int flags) {
  static int (*real)(char*, int);
  NEXT(real, "mkostemp");
  struct watch* watch = watchOfPath(template);
  if (!watch) return real(template, flags);
  const int error = failure(watch, FAIL_CREATE);
  if (error) {
    errno = error;
    return -1;
  }
  const int fd = real(template, flags);
  for (int i = 0; fd >= 0 && i < MaxFiles; ++i) {
    if (watch->files[i] < 0) {
      watch->files[i] = fd;
      watch->failed[i] = 0;
      break;
    }
  }
  return fd;
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*real)(int, const void*, size_t);
  NEXT(real, "write");
  int place = 0;
  struct watch* watch = watchOfFile(fd, &place);
  if (!watch) return real(fd, bytes, count);
  if (fd == watch->halfWritten) {
    watch->halfWritten = -1;
    errno = watch->halfError;
    return -1;
  }
  const int error = failure(watch, FAIL_WRITE);
  if (!error) return real(fd, bytes, count);
  watch->failed[place] = 1;
  watch->halfWritten = fd;
  watch->halfError = error;
  return real(fd, bytes, count / 2);
}

int fsync(int fd) {
  static int (*real)(int);
  NEXT(real, "fsync");
  int place = 0;
  struct watch* watch = watchOfFile(fd, &place);
  const int error = watch ? failure(watch, FAIL_SYNC) : 0;
  if (!error) return real(fd);
  watch->failed[place] = 1;
  errno = error;
  return -1;
}

int close(int fd) {
  static int (*real)(int);
  NEXT(real, "close");
  int place = 0;
  struct watch* watch = watchOfFile(fd, &place);
  if (!watch) return real(fd);
  watch->files[place] = -1;
  if (watch->halfWritten == fd) watch->halfWritten = -1;
  const int closed = real(fd);
  /* The replacement closes its file once the file holds all its bytes and is synced. */
  if (closed == 0 && !watch->failed[place] && watch->whenWritten) {
    const int error = errno;
    watch->whenWritten(watch->context);
    errno = error;
  }
  return closed;
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  NEXT(real, "rename");
  struct watch* watch = watchOfPath(from);
  if (!watch) return real(from, to);
  const int error = failure(watch, FAIL_RENAME);
  if (!error) return real(from, to);
  errno = error;
  return -1;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int);
  NEXT(real, "renameat2");
  struct watch* watch = watchOfPath(from);
  if (!watch) return real(fromDir, from, toDir, to, flags);
  if ((flags & RENAME_NOREPLACE) && watch->noNoReplace) {
    errno = EINVAL;
    return -1;
  }
  const int error = failure(watch, FAIL_RENAME);
  if (!error) return real(fromDir, from, toDir, to, flags);
  errno = error;
  return -1;
}

int link(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  NEXT(real, "link");
  struct watch* watch = watchOfPath(from);
  if (!watch || !watch->noLinks) return real(from, to);
  errno = EPERM;
  return -1;
}
