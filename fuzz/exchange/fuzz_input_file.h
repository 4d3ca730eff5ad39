#pragma once
// The exchange fuzz targets read their input through the readers' own file
// opening, so each input becomes the bytes of one scratch file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <platform/files.h>

namespace fuzz_exchange {

// One scratch file in the temporary folder for the whole run, removed when
// the fuzzer ends.
inline const std::string& ScratchFile(const char* prefix) {
  // Never destroyed, so that the removal at exit still has the name.
  static const std::string* path = [prefix] {
    auto* made = new std::string(platform::MakeUniqueFile("", prefix));
    std::atexit([] { platform::RemoveFile(ScratchFile("").c_str()); });
    return made;
  }();
  return *path;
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
