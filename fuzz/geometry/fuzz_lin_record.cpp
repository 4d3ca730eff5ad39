// Fuzz target for the LIN record reader: the input is one record read into
// an element, whose records are then written again; reading must stay
// inside the line and end for every record.
#include <cstddef>
#include <cstdint>
#include <string>

#include <base/Streng.h>
#include <geometry/CqPolyElement.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The record ends at its first NUL, as a C string does.
  const std::string line = std::string(reinterpret_cast<const char*>(data), size).c_str();
  CqPolyElement element;
  element.Initiate(line.c_str());
  Streng start, end;
  element.GetLinesLIN(&start, &end);
  return 0;
}
