// Profile scale conversion: heights and radii of a vertical profile scaled
// and taken back, and the check that its elements run forwards.
#include <survey/ProfileScale.h>

#include <cmath>

#include <base/DT_Double.h>
#include <base/geomhelp.h>
#include <geometry/CqPolyLine.h>
#include <survey/VerticalCurves.h>

namespace survey {

namespace {

// Converts profile heights and radii between real values and a drawing scale. Heights are
// multiplied by the scale and divided back. Radii are divided by the scale and, when unscaled,
// rounded to steps of kRadiusStep. A scale of 0 or 1 (within kTolerance) leaves values as they are
// or makes the profile calls return early. HasBackwardElements checks that each element runs
// forwards in x and that the next one does not start before it ends.
constexpr double kTolerance = 1e-9;
// Scales at or below this leave values as they are.
constexpr double kMinValueScale = 0.00001;
// Unscaled radii: the drawing's factor and the rounding step.
constexpr double kUnscaleFactor = 1.1;
constexpr double kRadiusStep = 100.0;
// Elements running back by at least this much.
constexpr double kBackwardTolerance = 0.0001;

bool NoScale(double scale) {
  return geomhelp::Lik(scale, 0.0, kTolerance) || geomhelp::Lik(scale, 1.0, kTolerance);
}

// True for straights and transitions, which are the elements UnscaleElementRadius skips.
bool IsStraightOrType3(CqPolyElement* e) {
  const int type = e->ElementType();
  return type == CqPolyElement::kStraight || type == CqPolyElement::kTransition;
}

}  // namespace

double ScaleValue(double value, double scale) {
  return scale > kMinValueScale ? value * scale : value;
}

double UnscaleValue(double value, double scale) {
  return scale > kMinValueScale ? value / scale : value;
}

// The chord-to-dx factor accounts for an element whose chord is longer than its run in x, and it
// is skipped when dx is 0 or less. Example: radius 5000, scale 10, chord 101 and dx 100 give 500 *
// 1.01 = 505.
double ScaleRadius(double radius, double chord, double dx, double scale) {
  if (NoScale(scale)) return radius;
  double r = radius / scale;
  if (dx > 0.0) r *= chord / dx;
  return r;
}

double UnscaleRadius(double radius, double chord, double dx, double scale) {
  if (NoScale(scale)) return radius;
  // Unscaling multiplies by scale / kUnscaleFactor and divides by the chord factor, so it is not
  // the exact inverse of ScaleRadius.
  DT_Double r(radius * (scale / kUnscaleFactor));
  if (dx > 0.0) r.Init(r.Get() / (chord / dx));
  // Radii whose size is below kRadiusStep are returned unrounded. Positive and negative radii call
  // RundAv with different second arguments.
  if (r.Get() >= kRadiusStep + kTolerance)
    r.RundAv(kRadiusStep, 1);
  else if (r.Get() <= -kRadiusStep - kTolerance)
    r.RundAv(kRadiusStep, 0);
  return r.Get();
}

int UnscaleElementRadius(CqPolyElement* element, double scale) {
  if (element == nullptr || IsStraightOrType3(element)) return 0;
  DT_Punkt* s = element->StartPoint();
  DT_Punkt* e = element->EndPoint();
  // The start radius is used for both ends. chord is the 3D distance from start to end, and dx is
  // its run in x.
  const DT_Double r(UnscaleRadius(element->StartRadius()->Get(),
                                  geomhelp::Dist3D(s->Get(), e->Get()), (*e)[0] - (*s)[0], scale));
  element->StartRadius(&r);
  element->EndRadius(&r);
  return 1;
}

int UnscaleProfileRadii(CqPolyLine* profile, double scale) {
  // Scale 0 fails with 0, and scale 1 succeeds without touching any element.
  if (profile == nullptr || geomhelp::Lik(scale, 0.0, kTolerance)) return 0;
  if (geomhelp::Lik(scale, 1.0, kTolerance)) return 1;
  for (auto* h = profile->AktiverForste(); h != nullptr; h = profile->AktiverNeste())
    UnscaleElementRadius(static_cast<CqPolyElement*>(h), scale);
  return 1;
}

int ScaleProfileHeights(CqPolyLine* profile, double scale) {
  if (profile == nullptr || profile->GetCount() == 0 || geomhelp::Lik(scale, 0.0, kTolerance))
    return 0;
  if (geomhelp::Lik(scale, 1.0, kTolerance)) return 1;
  for (auto* h = profile->AktiverForste(); h != nullptr; h = profile->AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(h);
    (*e->StartPoint())[1] = ScaleValue((*e->StartPoint())[1], scale);
    (*e->EndPoint())[1] = ScaleValue((*e->EndPoint())[1], scale);
  }
  return 1;
}

int UnscaleProfileHeights(CqPolyLine* profile, double scale) {
  // 1 / 0 would scale every height to infinity.
  if (geomhelp::Lik(scale, 0.0, kTolerance)) return 0;
  return ScaleProfileHeights(profile, 1.0 / scale);
}

int HasBackwardElements(CqPolyLine* profile) {
  if (profile == nullptr || profile->GetCount() < 2) return 0;
  auto* e = static_cast<CqPolyElement*>(profile->AktiverForste());
  // Each element is compared with the one after it. A list with fewer than two elements reports no
  // backward element.
  for (auto* next = static_cast<CqPolyElement*>(profile->AktiverNeste()); next != nullptr;
       e = next, next = static_cast<CqPolyElement*>(profile->AktiverNeste())) {
    const double endX = (*e->EndPoint())[0];
    if (geomhelp::MindreEnn(endX, (*e->StartPoint())[0], kBackwardTolerance) ||
        geomhelp::StorreEnn(endX, (*next->StartPoint())[0], kBackwardTolerance))
      return 1;
  }
  return 0;
}

// Only calls UseParabolicArcs(0) and then returns 0; the second argument is not used.
int CheckRefitOrder(CqPolyLine* profile, int) {
  if (profile == nullptr || profile->GetCount() < 2) return 0;
  UseParabolicArcs(0);
  return 0;
}

}  // namespace survey
