#pragma once
// Small numeric helpers shared by the element and alignment sources.
#include <cmath>
#include <cstdint>

#include <base/B_Linje.h>

namespace geometry {

using geomhelp::kPi;
using geomhelp::kTwoPi;
// The tolerance comparisons of the base values on plain doubles.
using geomhelp::Lik;
using geomhelp::MindreEllerLik;
using geomhelp::MindreEnn;
using geomhelp::StorreEllerLik;
using geomhelp::StorreEnn;

// Station, length, radius and chord tests.
inline constexpr double kTol = 1e-9;
// An offset of this size or more never wins the projection of a point onto
// an alignment.
inline constexpr double kNoOffset = 9999999.99;

// Truncation towards zero into 32 bits: element numbers read from text
// saturate instead of overflowing; NaN gives 0.
inline int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// A direction folded into [0, 2*pi): 2*pi is taken off while the value is at
// least 2*pi or within 1e-9 below it, and added while it lies below 0 by at
// least 1e-9. Many turns are reduced with fmod first, so the loops are short;
// NaN and infinity come back unchanged.
inline double FoldDirection(double v) {
  if (!std::isfinite(v)) return v;
  if (std::fabs(v) > 1024.0 * kTwoPi) v = std::fmod(v, kTwoPi);
  while (v >= kTwoPi || geomhelp::Lik(v, kTwoPi, 1e-9)) v -= kTwoPi;
  while (geomhelp::MindreEnn(v, 0.0, 1e-9)) v += kTwoPi;
  return v;
}

}  // namespace geometry
