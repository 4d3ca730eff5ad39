#pragma once
// The exchange fuzz targets read their input through the readers' own file
// opening, so each input becomes the bytes of one scratch file.
#include <cstdio>
#include <string>

#include <platform/files.h>

#include "scratch_folder.h"

namespace fuzz_exchange {

// The one input file of the run, in the scratch folder.
inline const std::string& ScratchFile(const char* name) {
  static const std::string path = fuzzing::ScratchPath(name);
  return path;
}

// The input as the file's bytes: a plain write, as the synced replacement
// would make each run wait for the disk.
inline bool WriteInput(const std::string& path, const std::string& bytes) {
  std::FILE* fp = platform::OpenFile(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  return std::fclose(fp) == 0 && ok;
}

}  // namespace fuzz_exchange
