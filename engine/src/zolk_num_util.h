#pragma once
// Small helpers shared by the engine's numeric sources (not exported).
#include "zolk_messages.h"
#include "zolk_num.h"
#include "zolk_storage.h"

#include <cmath>
#include <cstdint>

namespace zolk {
namespace num {

// Single-precision constants of the engine, as doubles.
inline constexpr double kSingle1em4 = static_cast<double>(1e-4f);  // 9.999999747378752e-05
inline constexpr double kSingle8em4 = static_cast<double>(8e-4f);  // 0.0007999999797903001
inline constexpr double kSingle01 = static_cast<double>(0.1f);     // 0.10000000149011612
inline constexpr double kSingle2em4 = static_cast<double>(2e-4f);  // 0.00019999999494757503
inline constexpr double kSingle003 = static_cast<double>(0.03f);   // 0.029999999329447746
inline constexpr double kSingle628 = static_cast<double>(6.28f);   // 6.28000020980835
inline constexpr double kSingle015 = static_cast<double>(0.015f);
inline constexpr double kSingle000157 = static_cast<double>(0.000157f);
inline constexpr double kTwoPiE = 6.283185308;   // the engine's own 2*pi
inline constexpr double kPiE = 3.141592654;      // the engine's own pi
inline constexpr double kHalfPiE = 1.570796327;  // the engine's own pi/2
inline constexpr double kGonPerRad = 63.662;

// +1 for x >= 0, else -1.
inline double Sgn(double x) { return x >= 0.0 ? 1.0 : -1.0; }

// Distance of radius rho from the origin of a clothoid of parameter a; a
// radius of 0 stands for an infinite one, at the origin itself.
inline double OriginDistance(double a, double rho) {
  if (rho == 0.0) return 0.0;
  return a * a / rho;
}

// A calculation message whose values are copies: the message routine makes
// its first value positive, which must not reach the caller's cells.
inline void Msg(int32_t code, double a1 = 0.0, double a2 = 0.0, double a3 = 0.0) {
  ZolkCalcMessageValue(code, a1, a2, a3);
}

// The point of clothoid k at radius rho in the clothoid's own frame, as
// ZolkClothoidAtRadius leaves it in row k's frame cells.
struct FramePoint {
  double y, x, dist, turn;
};
inline FramePoint ClothoidFramePoint(double rho, int32_t k) {
  ZolkClothoidAtRadius(rho, k);
  return {R(k, kColFrameY), R(k, kColFrameX), R(k, kColFrameDist), R(k, kColFrameTurn)};
}

// Columns lo..hi of one element row, kept while a routine tries values.
struct RowCopy {
  double v[kCols + 1] = {};
  void Save(int32_t row, int32_t lo = 1, int32_t hi = kCols) {
    for (int32_t c = lo; c <= hi; ++c) v[c] = R(row, c);
  }
  void Restore(int32_t row, int32_t lo = 1, int32_t hi = kCols) const {
    for (int32_t c = lo; c <= hi; ++c) R(row, c) = v[c];
  }
};

// Four element rows with their codes, kept while a routine tries values and
// put back when it gives up.
struct RowsCopy {
  int32_t rows[4];
  RowCopy values[4];
  int32_t codes[4];
  explicit RowsCopy(const int32_t (&r)[4]) {
    for (int q = 0; q < 4; ++q) {
      rows[q] = r[q];
      values[q].Save(r[q]);
      codes[q] = M(r[q]);
    }
  }
  void Restore() const {
    for (int q = 0; q < 4; ++q) {
      values[q].Restore(rows[q]);
      M(rows[q]) = codes[q];
    }
  }
};

inline bool Finite(double x) { return std::isfinite(x); }

inline double Dist(double y1, double x1, double y2, double x2) {
  return std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
}

// Bearing of (y2, x2) seen from (y1, x1): atan2 of the y and x differences.
inline double Bearing(double y1, double x1, double y2, double x2) {
  return std::atan2(y2 - y1, x2 - x1);
}

}  // namespace num
}  // namespace zolk
