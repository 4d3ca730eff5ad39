#pragma once
// The keyed file fuzz targets work in their scratch folder, with syncs left
// out (they cost much and find nothing here) and a fixed answer to every
// message box, so that a run never waits.
#include <string>

#include <platform/msgbox.h>

#include "FileIo.h"
#include "scratch_folder.h"

namespace fuzzkeyed {

class NoSyncIo : public keyedfile::FileIo {
 public:
  int Sync(int) override { return 0; }
};

inline void Quieten(int boxAnswer) {
  static NoSyncIo noSync;
  keyedfile::SetFileIo(&noSync);
  platform::SetMessageBoxHandler(
      [boxAnswer](const char*, const char*, unsigned) { return boxAnswer; });
}

// The scratch folder, quietened on the first call.
inline const std::string& QuietFolder(int boxAnswer) {
  static const bool quiet = (Quieten(boxAnswer), true);
  (void)quiet;
  return fuzzing::ScratchFolder();
}

}  // namespace fuzzkeyed
