/*
 * Exports the module's entry-point table under one unmangled, visible C name.
 */
#include "cli/libraries/ImportModule.h"

extern "C" __attribute__((visibility("default"))) const VorlixImportEntryPoints*
vorlix_import_entry_points() {
  return &vorlix::importEntryPoints();
}
