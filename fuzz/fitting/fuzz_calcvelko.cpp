// Fuzz target for the line-fit engine: the input becomes a mode and a
// stream of points (raw doubles with NaN, infinities and huge values, small
// integer steps about a large offset, repeats and long straights) that go
// through the scratch file, the passes and the engine runs. Each run must
// end, stay inside its arrays, remove its scratch file and hand over lines
// of at most 132 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fitting/testing/velko_feeder.h>
#include <platform/files.h>
#include "velko_engine.h"

namespace {

// Enough points for several curve groups, few enough that a run through
// the keyed file and the engine stays quick.
constexpr size_t kMaxPoints = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t pos = 0;
  auto byte = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
  auto raw = [&]() {
    uint8_t b[8] = {};
    for (uint8_t& c : b) c = byte();
    double v;
    std::memcpy(&v, b, sizeof v);
    return v;
  };
  const int mode = byte() % 4;
  const double offset = byte() % 2 ? 6500000.0 : 0.0;
  testsupport::VelkoFeeder f;
  double x = offset, y = offset / 10, dx = 1.0, dy = 0.0, turn = 0.0;
  while (pos < size && f.points.size() < kMaxPoints) {
    const uint8_t tag = byte();
    switch (tag % 4) {
      case 0:
        x = raw();
        y = raw();
        f.points.push_back({x, y, 0});
        break;
      case 1:
        turn = static_cast<int8_t>(byte()) * 1e-4;
        break;
      case 2:
        f.points.push_back({x, y, 1.0});
        break;
      default: {
        const int run = byte() % 64;
        for (int k = 0; k < run && f.points.size() < kMaxPoints; ++k) {
          const double ndx = dx - turn * dy, ndy = dy + turn * dx;
          dx = ndx;
          dy = ndy;
          x += 2 * dx;
          y += 2 * dy;
          f.points.push_back({x, y, 0});
        }
      }
    }
  }
  double start = 0.0;
  int count = -1, status = -1;
  f.CalcVelko(mode, &start, &count, &status);
  for (const std::string& l : f.lines)
    if (l.size() > 132) std::abort();
  if (count < 0 || count > fitting::kVelkoMaxElements) std::abort();
  const std::string& name = fitting::VelkoStore().lastScratch;
  if (!name.empty() && platform::PathExists(name.c_str())) std::abort();
  double a, b, c, d;
  for (int i = -1; i <= count + 2; ++i) f.GetVelkoCoord(i, &a, &b, &c, &d);
  return 0;
}
