// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/* System calls of a file's replacement (beside it, written, synced, renamed) that fail on
   purpose, for the files of chosen directories only: the real disk runs as it always does and
   meets a failure where the system would give one. */

#ifdef __cplusplus
extern "C" {
#endif

enum failing_call { FAIL_CREATE, FAIL_WRITE, FAIL_SYNC, FAIL_RENAME };

/* Watches the calls on files of this directory (the path as the disk names its files with it);
   returns the watch, for the calls below. */
int failing_calls_watch(const char* directory);
/* The skip+1-th watched call of this kind from now fails with the error number. A failing
   write writes half of its bytes first, and the call after it fails. */
void failing_calls_add(int watch, enum failing_call call, int error, int skip);
/* Called when a temporary file of the directory is closed whole (written and synced, no call on
   it failed), before it is renamed into place; null for none. */
void failing_calls_when_written(int watch, void (*hook)(void*), void* context);
/* From now on the directory's file system has no rename that refuses a taken name (renameat2
   with RENAME_NOREPLACE gives EINVAL, as on NFS) and, with `noLinks`, no hard links either
   (link gives EPERM, as on FAT). */
void failing_calls_without_noreplace(int watch, int noLinks);
/* The directory is watched no more: nothing fails there, no hook runs. */
void failing_calls_unwatch(int watch);

#ifdef __cplusplus
}
#endif
