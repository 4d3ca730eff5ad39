#pragma once
// Small helpers shared by the rules, the horizontal design calculation and
// the requirement file reader.
#include <climits>
#include <cmath>
#include <string>

#include <base/DT_Double.h>
#include <base/DT_Int.h>

namespace normcheck {

// Tolerance of "is zero" and of the marker tests.
constexpr double kTolerance = 1e-9;
// Marker values of the horizontal design calculation.
constexpr int kUnknownCant = 999;
constexpr double kUnknown = 999999.0;       // speed, length or radius
constexpr double kNotUsed = -999999.0;      // no length, no radius
constexpr double kImaxKPOption = 999998.0;  // option value: use ImaxKP
// A cant in mm beyond any railway's (they stop below 200 mm): a largest
// cant above it is a fault in the requirement set, and searches that step
// down from the largest cant one millimetre at a time never start there.
constexpr int kLargestPossibleCant = 1000;
// Whole-number steps of the speed and cant rounding.
constexpr double kSpeedStep = 5.0;

inline bool IsZero(double x) { return std::fabs(x) < kTolerance; }
inline bool IsMarker(const DT_Double* v, double marker) {
  return std::fabs(v->Get() - marker) < kTolerance;
}

// x truncated towards zero when an int holds it; false for NaN and values
// beyond the int range.
inline bool TruncateToInt(double x, int* out) {
  const double t = std::trunc(x);
  if (!(t >= static_cast<double>(INT_MIN) && t <= static_cast<double>(INT_MAX))) return false;
  *out = static_cast<int>(t);
  return true;
}

// |h| in a wider type, so that the smallest int has one too.
inline long long AbsCant(int h) { return h < 0 ? -static_cast<long long>(h) : h; }

// V rounded down to a multiple of 5 km/h (with the value type's slack).
inline double Round5(double v) {
  DT_Double d(v);
  d.RundAv(kSpeedStep, 1);
  return d.Get();
}

// The folder in which the library looks for "JERNSERV.INI", with its final
// separator: the setting TESSMAR_JERNSERV_DIR when it is set, else the
// folder of the library file.
std::string RequirementFolder();

// Scans a band line "%f %d %f %d %f %d" into bounds (single precision,
// truncated) and values; returns the number of fields read. A field that an
// int cannot hold ends the scan before it.
int ScanBandLine(const char* text, int bounds[3], int values[3]);

}  // namespace normcheck
