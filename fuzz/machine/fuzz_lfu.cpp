// Reads arbitrary bytes as the LFU side file of a lift list: every point
// read has a finite station and a name of 1 to 127 characters without
// blanks or line ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UserPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const machine::UserPoint& p : machine::ParseUserPoints(text)) {
    if (!std::isfinite(p.station)) std::abort();
    if (p.name.empty() || p.name.size() > machine::kUserPointNameLength) std::abort();
    if (p.name.find_first_of(" \t\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
