// Fuzz target for the element-table file readers: the first byte chooses
// the layout (TIT table, LI ASCII layout, LIN file or ZZZ heights of a small
// alignment), the rest is the file. What was read is written back as an LI
// and a LIN file, so that the writers see whatever values a file can carry.
#include <cstddef>
#include <cstdint>
#include <string>

#include <base/Filnavn.h>
#include <geometry/CqPolyLine.h>
#include <platform/files.h>
#include <platform/msgbox.h>

#include "scratch_folder.h"

namespace {

enum Layout { kTit, kAscii, kLin, kHeights, kLayouts };
constexpr const char* kExtension[kLayouts] = {".TIT", ".LI", ".LIN", ".ZZZ"};

// The names of the files read and written, in the scratch folder.
const std::string& Stem() {
  static const std::string stem = fuzzing::ScratchPath("fuzzelem");
  return stem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool quiet = [] {
    // The messages of an incomplete height file are answered at once.
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return true;
  }();
  (void)quiet;
  const int layout = data[0] % kLayouts;
  const std::string name = Stem() + kExtension[layout];
  if (!platform::ReplaceFileContents(
          name.c_str(), std::string(reinterpret_cast<const char*>(data + 1), size - 1), false))
    return 0;
  CqPolyLine line(1);
  Filnavn file(name.c_str());
  Streng text(name.c_str());
  switch (layout) {
    case kTit:
    case kAscii:
      line.InitFrom_TIT_File(&file, 0, 0, nullptr);
      break;
    case kLin:
      line.InitFrom_LIN_File(&file, 0, 0, nullptr);
      break;
    default:
      for (int k = 0; k < 4; ++k) {
        auto* e = new CqPolyElement();
        e->ElementNumber(k + 1);
        line.AddElement(e);
      }
      line.GetZFromFile(&text);
      break;
  }
  Streng li((Stem() + ".OUT.LI").c_str()), lin((Stem() + ".OUT.LIN").c_str());
  line.ExportToFile(&li, 1, 1);
  line.Make_LIN_File(&lin, 1);
  return 0;
}
