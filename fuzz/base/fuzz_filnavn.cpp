// Arbitrary bytes as a file name: splitting, part replacement, joining, the
// name parts of a file object and the read-only existence test.
#include <cstdint>
#include <string>

#include <base/Fil.h>
#include <base/Filnavn.h>
#include <platform/msgbox.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return true;
  }();
  (void)quiet;
  const std::string all(reinterpret_cast<const char*>(data), size);
  // The first NUL (if any) separates the name from a replacement part.
  const size_t cut = all.find('\0');
  const std::string name = all.substr(0, cut);
  const std::string part = cut == std::string::npos ? std::string("X") : all.substr(cut + 1);

  Filnavn f(name.c_str());
  Streng d, p, n, e;
  f.Splitt(&d, &p, &n, &e);
  f.Path();
  f.PathNavnUtenExt();
  f.NavnExt();
  Streng s(part.c_str());
  Filnavn g(f);
  g.Ext(part.c_str());
  Filnavn h(f);
  h.Navn(&s);
  Filnavn i(f);
  i.Drive(&s);
  Filnavn j(f);
  j.Path(&s);
  Filnavn k(f);
  k.NavnExt(&s);
  Filnavn m(f);
  m.SettSammen(&d, &p, &n, &e);
  f.FilenFinnes(0);

  Fil file(name.c_str());
  file.Path();
  file.Navn();
  file.Ext();
  file.NavnUtenExt();
  return 0;
}
