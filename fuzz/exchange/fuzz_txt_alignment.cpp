// Fuzz target for the TXT alignment readers: the input is read by all four
// reading operations. Any bytes must read without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <base/DT_Nodeliste.h>
#include <geometry/CqPolyLine.h>
#include <platform/files.h>

#include "../../exchange/src/TxtAlignment.h"

namespace {

// The input as the file's bytes; a plain write, as the synced replacement
// would make each run wait for the disk.
bool WriteInput(const std::string& path, const std::string& bytes) {
  std::FILE* fp = platform::OpenFile(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  return std::fclose(fp) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = platform::MakeUniqueFile("", "fuzz_txt_alignment_");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!WriteInput(path, bytes)) return 0;
  CqPolyLine alignment;
  DT_Nodeliste points;
  CString tie, line;
  railex::ReadTxtAlignment(path.c_str(), &alignment, &points, &tie, &line);
  std::vector<XRoadAlignment*> horizontal, vertical, found;
  railex::ListTxtAlignments(path.c_str(), &horizontal, &vertical);
  for (XRoadAlignment* id : horizontal) {
    railex::ReadTxtAlignmentById(path.c_str(), *id, &alignment, &points);
    railex::FindTxtAlignments(*id, vertical, &found);
  }
  for (XRoadAlignment* id : horizontal) delete id;
  for (XRoadAlignment* id : vertical) delete id;
  return 0;
}
