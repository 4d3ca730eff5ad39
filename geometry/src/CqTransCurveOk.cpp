/*
 * Checks and evaluates clothoid transition curves between two radii, where a radius of zero stands
 * for a straight line. MinParameter gives the least parameter allowed for a change of radius: a
 * banded value and, between two curves of one sense, at least half the smaller radius.
 * LengthIsEnough turns that parameter into a least length through LengthFromParameter.
 * LengthFromParameter and ParameterFromLength both use CurvatureChange and rest on length = change
 * of curvature × parameter². RadiusAtPoint finds the station of a point, and RadiusAtStation
 * evaluates the radius there with RadiusAfterLength.
 */
#include <geometry/CqTransCurveOk.h>

#include <cmath>

#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>

#include "GeoInternal.h"

using namespace geometry;

namespace {

// The banded rule: the band bounds of the change of radius and the
// parameter within each band.
double BandParameter(double d) {
  // The bands join without jumps: 100 gives 75 from both sides, 400 gives 190, 900 gives 300 and
  // 2000 gives 500. For d = 50 the second band gives 20 + 30 × 5.5 / 8 = 40.625, which then goes
  // through RoundDown.
  if (MindreEllerLik(d, 20.0, kTol)) return d;
  if (MindreEllerLik(d, 100.0, kTol)) return 20.0 + (d - 20.0) * 5.5 / 8.0;
  if (MindreEllerLik(d, 400.0, kTol)) return 75.0 + (d - 100.0) * 1.15 / 3.0;
  if (MindreEllerLik(d, 900.0, kTol)) return 190.0 + (d - 400.0) * 1.1 / 5.0;
  if (MindreEllerLik(d, 2000.0, kTol)) return 300.0 + 2.0 * (d - 900.0) / 11.0;
  return d / 4.0;
}

double RoundDown(double v) {
  DT_Double value(v);
  value.RundAv(1.0, 1);
  return value.Get();
}
}  // namespace

CqTransCurveOk::CqTransCurveOk() = default;
CqTransCurveOk::~CqTransCurveOk() = default;

int CqTransCurveOk::MinParameter(double r1, double r2, double* a) {
  // d is the difference of the absolute radii, so the sense of either curve does not change the
  // band value.
  double parameter = RoundDown(BandParameter(std::fabs(std::fabs(r2) - std::fabs(r1))));
  if (Lik(r1, 0.0, kTol) || Lik(r2, 0.0, kTol)) {
    if (a) *a = parameter;
    return 1;
  }
  const bool bothNegative = MindreEnn(r1, 0.0, kTol) && MindreEnn(r2, 0.0, kTol);
  const bool bothPositive = StorreEnn(r1, 0.0, kTol) && StorreEnn(r2, 0.0, kTol);
  // Curves of opposite sense pass here only when one radius is zero; a direct transition between
  // two such curves reports error 1.
  if (!bothNegative && !bothPositive) return ErrorKode(1);
  // Between two curves of one sense: at least half the smaller radius.
  const double half = RoundDown(std::fmin(std::fabs(r1), std::fabs(r2)) / 2.0);
  // Example: r1 = 300 and r2 = 500 give d = 200 and a band value of 75 + 100 × 1.15 / 3 = 113.33.
  // Half the smaller radius is 150, so 150 is kept.
  if (StorreEnn(half, parameter, kTol)) parameter = half;
  if (a) *a = parameter;
  return 1;
}

double CqTransCurveOk::CurvatureChange(double r1, double r2) {
  const bool z1 = Lik(r1, 0.0, kTol), z2 = Lik(r2, 0.0, kTol);
  double k = 0.0;
  // A zero radius counts as zero curvature, and with both radii zero k stays 0. Example: r1 = 0
  // and r2 = 400 give 1 / 400.
  if (!z1 && !z2)
    k = 1.0 / std::fabs(r1) - 1.0 / std::fabs(r2);
  else if (z1 && !z2)
    k = 1.0 / std::fabs(r2);
  else if (!z1)
    k = 1.0 / std::fabs(r1);
  return std::fabs(k);
}

double CqTransCurveOk::LengthFromParameter(double r1, double r2, double a) {
  // Example: a = 200 between radii 0 and 400 gives 0.0025 × 40000 = 100.
  return CurvatureChange(r1, r2) * a * a;
}

double CqTransCurveOk::ParameterFromLength(double r1, double r2, double length) {
  const double k = CurvatureChange(r1, r2);
  // Equal radii or two straights have no change of curvature, so 0 is returned instead of dividing
  // by zero. Otherwise this inverts LengthFromParameter: a length of 100 over k = 1 / 400 gives
  // 200.
  if (Lik(k, 0.0, kTol)) return 0.0;
  return std::sqrt(std::fabs(length) / k);
}

int CqTransCurveOk::LengthIsEnough(double r1, double r2, double length, double fraction) {
  double a = 0.0;
  if (!MinParameter(r1, r2, &a)) return ErrorKode(1);
  const double minimum = LengthFromParameter(r1, r2, a);
  ErrorKode(0);
  // fraction is a tolerance below the minimum. With a minimum of 100 and a fraction of 0.1, any
  // length above 90 passes.
  return minimum - minimum * fraction < length ? 1 : 0;
}

double CqTransCurveOk::RadiusAfterLength(double length, double a, double r) {
  // A zero parameter or a zero length leaves the radius unchanged.
  if (Lik(a, 0.0, kTol) || Lik(length, 0.0, kTol)) return r;
  if (Lik(r, 0.0, kTol)) return a * a / length;
  // lambda is the clothoid length from its straight end up to radius r, and the radius after a
  // further length is a² over their sum. Example: a = 200 and r = 800 give lambda = 50, and 50
  // more gives 40000 / 100 = 400. Starting from r = 0, a length of 100 gives 400 directly. The
  // sign of r is kept.
  const double lambda = a * a / std::fabs(r);
  const double result = a * a / (lambda + length);
  return MindreEnn(r, 0.0, kTol) ? -result : result;
}

double CqTransCurveOk::RadiusAtStation(double station, CqPolyElement* element) {
  if (!element) return 0.0;
  double rS = std::fabs(element->StartRadius()->Get());
  double rE = std::fabs(element->EndRadius()->Get());
  double sS = element->StartSTA()->Get(), sE = element->EndSTA()->Get();
  // A CqTransElement is evaluated over its whole transition, using the transition radii and
  // stations instead of its own.
  if (element->ClassType() == CqTransElement::kClassType) {
    auto* t = static_cast<CqTransElement*>(element);
    rS = std::fabs(t->TransStartRadius()->Get());
    rE = std::fabs(t->TransEndRadius()->Get());
    sS = t->TransStartSTA()->Get();
    sE = t->TransEndSTA()->Get();
  }
  const double a = element->TransParameter()->Get();
  // Measured from the end of smaller curvature.
  const bool fromStart = Lik(rS, 0.0, kTol) || (!Lik(rE, 0.0, kTol) && StorreEnn(rS, rE, kTol));
  if (fromStart) return RadiusAfterLength(std::fabs(station - sS), a, rS);
  return RadiusAfterLength(std::fabs(sE - station), a, rE);
}

double CqTransCurveOk::RadiusAtPoint(DT_Punkt* point, CqPolyElement* element) {
  if (!point || !element) return 0.0;
  DT_Double station(0.0), offset(0.0);
  if (element->ElementType() != CqPolyElement::kTransition) {
    if (!element->StationAtPos(point, &station, &offset, nullptr, nullptr)) return 0.0;
    return RadiusAtStation(station.Get(), element);
  }
  // A transition answers through its arc pieces, which lie in the exchanged
  // frame of the calculation state: the point is exchanged into it too.
  CqPolyLine pieces(1);
  pieces.CreateElements(1);
  pieces.HeadElem()->Init(element);
  pieces.MapCoord(0, 1);
  DT_Punkt exchanged((*point)[1], (*point)[0], (*point)[2]);
  // piece receives the element of the temporary line that holds the station, and its radius is
  // evaluated in place of the transition.
  CqPolyElement* piece = nullptr;
  if (!pieces.StationAtPos(&exchanged, &station, nullptr, nullptr, nullptr, &piece, 0, 0))
    return 0.0;
  return RadiusAtStation(station.Get(), piece);
}
