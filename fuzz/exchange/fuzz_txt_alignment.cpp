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

#include "fuzz_input_file.h"

#include "../../exchange/src/TxtAlignment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz_exchange::ScratchFile("alignment");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzz_exchange::WriteInput(path, bytes)) return 0;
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
