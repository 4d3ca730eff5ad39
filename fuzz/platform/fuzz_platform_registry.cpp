// The registry reader against any hive file: it must never crash, and a
// write after reading damaged data must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <platform/files.h>

#include "scratch_folder.h"

namespace {

// Plain write: the fuzzer needs no fsync.
bool Put(const std::string& path, const uint8_t* data, size_t size) {
  // Writes the input as the whole hive file; it succeeds only if every byte was written and the
  // close also succeeded, since buffered data can still fail to reach the file when it is closed.
  std::FILE* f = platform::OpenFile(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace
#include <platform/registry.h>

using platform::Hive;
using platform::Registry;

namespace {

// The registry's folder: the scratch folder itself.
const std::string& Folder() {
  static const std::string& folder = []() -> const std::string& {
    // Runs once, on the first call, so the variable is set before the registry opens any hive and
    // the hive written below is the one it reads.
    setenv("TESSMAR_REGISTRY_DIR", fuzzing::ScratchFolder().c_str(), 1);
    return fuzzing::ScratchFolder();
  }();
  return folder;
}

void Walk(const std::string& key, int depth) {
  // Keys nested more than eight levels below the root are not walked, which bounds the recursion.
  if (depth > 8) return;
  for (const auto& name : Registry::ValueNames(Hive::CurrentUser, key)) {
    std::string s;
    uint32_t d;
    std::vector<unsigned char> b;
    switch (Registry::TypeOf(Hive::CurrentUser, key, name)) {
      case platform::RegType::String:
        Registry::GetString(Hive::CurrentUser, key, name, s);
        break;
      case platform::RegType::Dword:
        Registry::GetDword(Hive::CurrentUser, key, name, d);
        break;
      case platform::RegType::Binary:
        Registry::GetBinary(Hive::CurrentUser, key, name, b);
        break;
      case platform::RegType::None:
        // A name that is listed but reports no type ends the run.
        __builtin_trap();
    }
  }
  for (const auto& sub : Registry::SubKeys(Hive::CurrentUser, key))
    Walk(key.empty() ? sub : key + "\\" + sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string hive = Folder() + "/HKEY_CURRENT_USER.txt";
  if (!Put(hive, data, size)) return 0;
  Walk("", 0);
  if (Registry::SetDword(Hive::CurrentUser, "Fuzz\\Check", "Value", 7)) {
    uint32_t back = 0;
    // Reads back with lower-case names, so key and value names must match regardless of case; a
    // write that is refused is not checked.
    if (!Registry::GetDword(Hive::CurrentUser, "fuzz\\check", "value", back) || back != 7)
      __builtin_trap();
  }
  return 0;
}
