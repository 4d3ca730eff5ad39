#pragma once
// The temporary folder the keyed file fuzz targets work in. Syncs are left
// out (they cost much and find nothing here) and every message box gets a
// fixed answer, so that a run never waits.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <platform/files.h>
#include <platform/msgbox.h>

#include "FileIo.h"

namespace fuzzkeyed {

class NoSyncIo : public keyedfile::FileIo {
 public:
  int Sync(int) override { return 0; }
};

// A new folder below the temporary folder, named from prefix; the temporary
// folder itself when none can be made.
inline std::string MakeFolder(const char* prefix) {
  std::string tmpl = platform::TempFolder() + "/" + prefix + "-XXXXXX";
  const char* made = mkdtemp(tmpl.data());
  return made ? made : platform::TempFolder();
}

inline void Quieten(int boxAnswer) {
  static NoSyncIo noSync;
  keyedfile::SetFileIo(&noSync);
  platform::SetMessageBoxHandler(
      [boxAnswer](const char*, const char*, unsigned) { return boxAnswer; });
}

// The folder of a target that needs no more than the library's state and
// registry below it; made on the first call.
inline const std::string& StateFolder(const char* prefix, int boxAnswer) {
  static const std::string folder = [&] {
    std::string f = MakeFolder(prefix);
    setenv("XDG_STATE_HOME", f.c_str(), 1);
    setenv("TESSMAR_REGISTRY_DIR", (f + "/registry").c_str(), 1);
    Quieten(boxAnswer);
    return f;
  }();
  return folder;
}

}  // namespace fuzzkeyed
