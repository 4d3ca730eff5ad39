// Reads arbitrary bytes as a text file: next lines with every flag and a
// format, the whole file into a list, numbered lines, and deleting a line
// (the file is rewritten through a temporary file beside it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <base/StrengListe.h>
#include <base/TekstFil.h>
#include <platform/msgbox.h>

#include "scratch_folder.h"

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int flags = data[0];
  const int number = data[1] % 8;
  data += 2;
  size -= 2;
  // Upper case: the file object upper-cases the names it is given.
  static const std::string path = [] {
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return fuzzing::ScratchPath("INPUT.TXT");
  }();
  Write(path, data, size);
  {
    TekstFil f(path.c_str());
    Streng line;
    int n = 0;
    while (f.LesNesteLinje(&line, (flags & 1) ? "<%s>" : nullptr, flags) && n < 100000) ++n;
  }
  {
    TekstFil f(path.c_str());
    StrengListe list;
    f.InitListe(&list, flags);
    Streng* s = f.GetLinje(number);
    delete s;
  }
  {
    TekstFil f(path.c_str());
    f.SlettLinje(number);
    StrengListe list;
    f.InitListe(&list, 0);
    f.Path();
    f.Navn();
    f.Ext();
    f.NavnUtenExt();
  }
  std::remove(path.c_str());
  return 0;
}
