/*
 * Reports only through the error cell; the fixed-point list, the tolerance and the mode stay
 * untouched.
 */
#include "CqGetFixPoints.h"

namespace {
constexpr int kNoAlignment = -1;
constexpr int kAlignmentGiven = 1;
}  // namespace

int CqGetFixPoints::GetFixPoints(CqPolyLine* alignment, DT_Nodeliste* /*fixPoints*/,
                                 double /*tolerance*/, int /*mode*/) {
  ErrorKode(alignment == nullptr ? kNoAlignment : kAlignmentGiven);
  return 0;
}
