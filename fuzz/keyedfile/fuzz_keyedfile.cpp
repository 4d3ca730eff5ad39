// Fuzz target for keyed files: the input is written as a keyed file in a
// scratch folder, then opened, checked, walked register by register with
// every record read, counted and rebuilt. Every run must end, stay inside
// its buffers and leave no file but its own behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <keyedfile/CqTromakStatic.h>

#include "fuzz_folder.h"

namespace {

constexpr long kLargestRecord = 1 << 20;

const std::string& Folder() { return fuzzkeyed::QuietFolder(7); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/input.dat";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  {
    CqTromakStatic file;
    if (file.Open(path.c_str(), 1, 2, nullptr, 1, 2, -1, nullptr)) {
      file.CheckFile(0);
      std::vector<unsigned char> record(kLargestRecord + 4);
      int32_t key[keyedfile::kCursorKeyWords] = {};
      for (int reg = 0; reg < keyedfile::kRegisters && file.IsOpen(); ++reg) {
        if (file.GetKeyLength(reg) == 0) continue;
        const bool readable =
            file.GetRecordType(reg) == 1 || file.GetRecordLength(reg) <= kLargestRecord;
        int steps = 0;
        for (int ok = file.MoveFirst(reg, key); ok && file.IsOpen() && steps < 100000;
             ok = file.MoveNext(reg, key), ++steps)
          file.GetCurrBounded(reg, key, readable ? record.data() : nullptr, kLargestRecord);
        if (file.IsOpen()) file.GetRecordCount(reg);
      }
      if (file.IsOpen()) file.Repair();
    }
  }
  std::remove(path.c_str());
  std::remove((Folder() + "/input_A.dat").c_str());
  return 0;
}
