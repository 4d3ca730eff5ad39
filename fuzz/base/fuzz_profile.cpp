// Fuzz target for the PELD and PRF profile readers: the input is written to a
// file in the scratch folder and read as both types.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <base/QS_LinjePaalegg.h>
#include <base/Streng.h>
#include <platform/files.h>
#include <platform/msgbox.h>

#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return fuzzing::ScratchPath("profile");
  }();
  const char* navn = path.c_str();
  std::FILE* f = platform::OpenFile(navn, "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (int type = 1; type <= 2; ++type) {
    QS_LinjePaalegg p;
    if (size > 0 && (data[0] & 1)) p.Modes(1, 3);
    Streng s(navn);
    p.InitFromAsciiFile(s, type);
    // Whatever was read must be usable by the profile's own operations.
    DT_Double h(0.0), c(0.0);
    if (p.Antall() >= 2 && p.Antall() < 200) {
      DT_Punkt* forste = static_cast<DT_Punkt*>(p.Forste());
      c.Init(forste->Get()[0] + 0.5);
      p.HoydeIProfil(&h, &c);
    }
  }
  return 0;
}
