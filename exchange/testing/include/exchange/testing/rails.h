#pragma once
// The two rails of a generated survey, for the exchange tests, benchmarks
// and fuzz targets: the design sampled at a spacing, each sample giving a
// left-rail and a right-rail point half a gauge either side of it, with the
// outer rail of a curve raised by a cant that follows the curvature.
#include <cmath>

#include <base/DT_Punkt.h>
#include <survey/CqSporopPoint.h>
#include <survey/CqSporopPointList.h>
#include <testsupport/survey_generator.h>

namespace exchange::testing {

// Half the standard gauge plus the rail head, in metres.
inline constexpr double kHalfGauge = 0.7175;
// Cant per unit of curvature (m * m): 150 mm at a radius of 1000 m.
inline constexpr double kCantPerCurvature = 150.0;

// n samples every spacing metres along design, appended to left and right.
inline void AppendRails(const testsupport::TrackDesign& design, int n, double spacing,
                        CqSporopPointList& left, CqSporopPointList& right) {
  for (int i = 0; i < n; ++i) {
    const testsupport::DesignPoint p = testsupport::PointOnDesign(design, i * spacing);
    // Left of the direction of travel.
    const double nx = -std::sin(p.direction);
    const double ny = std::cos(p.direction);
    // A positive curvature turns right: the left rail is the outer one.
    const double cant = kCantPerCurvature * p.curvature;
    const double leftZ = p.z + (cant > 0.0 ? cant : 0.0);
    const double rightZ = p.z + (cant < 0.0 ? -cant : 0.0);
    left.LeggTil(new CqSporopPoint(p.x + kHalfGauge * nx, p.y + kHalfGauge * ny, leftZ, "L", ""));
    right.LeggTil(new CqSporopPoint(p.x - kHalfGauge * nx, p.y - kHalfGauge * ny, rightZ, "R", ""));
  }
}

}  // namespace exchange::testing
