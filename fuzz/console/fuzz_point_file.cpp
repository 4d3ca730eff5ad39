// Fuzz target for the console's point-file reader and the point sort that
// follows it: the input is written as a point file, read into a point list
// and sorted. Lines of any length, text, NaN, infinities, huge values and
// repeated points must end in a list or a clean failure.
#include <base/DT_Nodeliste.h>
#include <survey/CqMeasurePointSort.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../../console/src/console_driver.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzing::ScratchPath("points.txt");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  DT_Nodeliste points(1);
  bool openFailed = false;
  if (console::ReadPointFile(path.c_str(), &points, &openFailed)) {
    CqMeasurePointSort sorter(nullptr);
    sorter.Sort(&points, 1, 0);
  }
  return 0;
}
