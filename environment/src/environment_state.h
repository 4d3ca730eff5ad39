#pragma once
// The library's process-wide state, all in one place: the caches the
// library keeps for the life of the process (installation folder, the user's
// own product folder, language code) and the seam through which tests say
// where the library lies.
#include <string>

namespace environment {

struct ProcessCaches {
  std::string appPath;        // empty: computed again at the next call
  std::string myTessmarPath;  // empty: read again at the next call
  std::string languageCode;   // empty: read again at the next call
  // The folder that holds the library as tests pretend it; empty: the real one.
  std::string libraryFolderOverride;
};

ProcessCaches& Caches();

// For tests: the library lies in folder (its caches emptied), or, with "",
// where it really lies.
void SetLibraryFolderForTesting(const std::string& folder);
// For tests: every cache emptied, the library where it really lies.
void ResetForTesting();

}  // namespace environment
