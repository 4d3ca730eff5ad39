// Fuzz target for the TIT element record reader: the input is split at its
// first line feed into the two lines of one record and read into an
// element, which is then written back in both layouts and read again. Every
// read must stay inside the lines and every written record must read back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <base/Streng.h>
#include <geometry/CqPolyElement.h>

namespace {
// Values that "%25.15lf" writes as a plain number that fits the line.
bool Writable(CqPolyElement& e) {
  const double values[] = {e.StartSTA()->Get(),  e.EndSTA()->Get(),         e.StartRadius()->Get(),
                           e.EndRadius()->Get(), e.TransParameter()->Get(), (*e.StartPoint())[0],
                           (*e.StartPoint())[1], (*e.EndPoint())[0],        (*e.EndPoint())[1]};
  for (double v : values)
    if (!(std::fabs(v) < 1e15)) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  // Each line ends at its first NUL, as a C string does.
  std::string first = input.substr(0, cut).c_str();
  std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1).c_str();
  CqPolyElement element;
  element.Init(first.c_str(), second.c_str());
  for (int code : {10, 11}) {
    Streng line1, line2;
    const int written = element.GetLinesTIT(&line1, &line2, code);
    // A blank-separated record of plain numbers is always written.
    if (written != 1 && code == 11 && Writable(element)) std::abort();
    if (written != 1) continue;
    CqPolyElement back;
    // Whatever is written reads back: a value too wide for its column is
    // refused by the writer, never left for the reader to misread.
    if (back.Init(&line1, &line2) != 1) std::abort();
    if (code == 10 && back.ElementNumber() != element.ElementNumber()) std::abort();
  }
  return 0;
}
