/*
 * Keeps the process caches in one function-local static, created on first use, which tests reset
 * by assigning a fresh value.
 */
#include "environment_state.h"

namespace environment {

ProcessCaches& Caches() {
  static ProcessCaches caches;
  return caches;
}

void SetLibraryFolderForTesting(const std::string& folder) {
  ResetForTesting();
  Caches().libraryFolderOverride = folder;
}

void ResetForTesting() { Caches() = ProcessCaches(); }

}  // namespace environment
