// Fuzz target for the straights-and-radii engine: the input becomes the
// run's parameters and a stream of points (raw doubles with NaN, infinities
// and huge values, small integer steps about a large offset, repeats and
// long straights). Each run must end, stay inside its arrays and hand over
// lines of at most 132 characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <vector>

#include <fitting/testing/torvo_feeder.h>

namespace {

// Enough points for every stage, few enough that a run stays quick even
// when no point ever leaves its straight (a tolerance that is not a number).
constexpr size_t kMaxPoints = 400;

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  double Raw() {
    double v = 0;
    uint8_t b[8] = {};
    for (uint8_t& c : b) c = Byte();
    std::memcpy(&v, b, sizeof v);
    return v;
  }
  int16_t Short() {
    const uint16_t lo = Byte(), hi = Byte();
    return static_cast<int16_t>(lo | (hi << 8));
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

double Pick(uint8_t b, std::initializer_list<double> table) {
  return table.begin()[b % table.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Reader in(data, size);
  const int mode = in.Byte() % 4;  // 0 and 3 are refused
  double minLength = Pick(in.Byte(), {0.0, 1.0, 10.0, 30.0, 1e9, nan, -5.0});
  double deviation = Pick(in.Byte(), {0.0, 0.001, 0.01, 0.5, nan, inf, -0.01});
  double limit = Pick(in.Byte(), {0.0, 300.0, 1000.0, 1e300, nan, -1000.0});
  double start = Pick(in.Byte(), {0.0, 1234.5, -1e12, nan});
  const double offset = Pick(in.Byte(), {0.0, 6500000.0, 1e15});

  testsupport::TorvoFeeder feeder;
  double x = offset, y = offset / 10, dx = 1.0, dy = 0.0;
  while (!in.Empty() && feeder.points.size() < kMaxPoints) {
    const uint8_t tag = in.Byte();
    switch (tag % 4) {
      case 0:
        x = in.Raw();
        y = in.Raw();
        feeder.points.push_back({x, y, 0});
        break;
      case 1: {
        const double nx = offset + in.Short() * 0.01, ny = offset / 10 + in.Short() * 0.01;
        dx = nx - x;
        dy = ny - y;
        x = nx;
        y = ny;
        feeder.points.push_back({x, y, 0});
        break;
      }
      case 2:
        feeder.points.push_back({x, y, 0});
        break;
      default: {
        const int run = in.Byte();
        for (int k = 0; k < run && feeder.points.size() < kMaxPoints; ++k) {
          x += dx;
          y += dy;
          feeder.points.push_back({x, y, 0});
        }
      }
    }
  }
  int count = -1, status = -1;
  feeder.CalcTorvo(mode, "", &minLength, &deviation, &start, &limit, &count, &status);
  for (const std::string& line : feeder.lines)
    if (line.size() > 132) std::abort();
  if (count < 0) std::abort();
  double a, b, c, d;
  for (int i = -1; i <= count + 2; ++i) feeder.GetTorvoCoord(i, &a, &b, &c, &d);
  return 0;
}
