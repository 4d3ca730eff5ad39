#pragma once
// CalcVelko's working storage and routines that only it carries.
#include <cstdint>

#include <fitting/velko_fits.h>

namespace fitting {

inline constexpr int32_t kVelkoMaxElements = 2000;
// Status of a run while the line-fit passes are not there.
inline constexpr int32_t kVelkoNotAvailable = -1;

// Element ends of the last run: row 0 the start, row 1 the end point of
// element i (1-based column i - 1).
struct VelkoCoords {
  double x[2][kVelkoMaxElements] = {};
  double y[2][kVelkoMaxElements] = {};
  int32_t count = 0;
};
VelkoCoords& VelkoCoordStore();

// The engine's calls to the current object's callbacks. The point
// trampoline ends the intake (status -1) when there is no current object.
void VelkoPointTrampoline(double& x, double& y, double& z, int32_t& status);
void VelkoResultTrampoline(char* text, int32_t length);

// Answer of GetVelkoCoord: false (outputs untouched) when i names no element
// or, for an even i, not both of its neighbours.
bool VelkoCoordLookup(const VelkoCoords& store, int32_t i, double& x1, double& y1, double& x2,
                      double& y2);

// Result of the circle fit around a split point.
enum class CircleFitResult {
  kFitted,    // at least one window gave a circle
  kNoCircle,  // no window gave one; the circle is untouched
  kTooFlat,   // a three-point circle flatter than the cap ended the group
  kTooShort,  // fewer than five points around the group: refused
};
// The circle fit of a curve group (1-based point numbers, as the engine
// keeps them): group start g, group end e, split point s over n points in
// x[1..n], y[1..n]; code 0 fits, code 1 also stops widening at the residual
// limit. circle = (centre x, centre y, signed radius), written only when a
// circle is taken. The window is kept inside the widened group on both
// sides.
CircleFitResult VelkoCircleFit(int32_t code, int32_t g, int32_t e, int32_t s, const double* x,
                               const double* y, int32_t n, double circle[3]);

}  // namespace fitting
