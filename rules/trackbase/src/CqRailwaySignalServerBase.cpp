// Signalling formulas.
#include <trackbase/CqRailwaySignalServerBase.h>

#include <cmath>

namespace {

// Braking deceleration factor, and the speed (m/s) above which it falls.
constexpr double kDeceleration = 0.7;
constexpr double kFastSpeed = 41.0;
// Seconds of travel before the brakes act.
constexpr double kReactionTime = 8.0;

// Speed in km/h; the gradient in percent lowers the deceleration whatever its sign, and 8 s of
// travel is added, e.g. 108 km/h on the level gives 900 / 1.4 + 240, about 883 m.
double StoppingDistance(double V, double gradient) {
  const double v = std::fabs(V) / 3.6;
  const double d = kDeceleration - std::fabs(gradient) / 100.0;
  // Above 41 m/s the deceleration falls further by 0.2 per 41 m/s of excess; the signed V is used
  // here.
  const double e = V / 3.6 > kFastSpeed ? (V / 3.6 - kFastSpeed) * 0.2 / kFastSpeed : 0.0;
  return v * v / ((d - e) * 2.0) + kReactionTime * v;
}

}  // namespace

CqRailwaySignalServerBase::CqRailwaySignalServerBase() = default;
CqRailwaySignalServerBase::~CqRailwaySignalServerBase() = default;

int CqRailwaySignalServerBase::SIG_StoppLengde(DT_Double* V, DT_Double* gradient,
                                               DT_Double* length) {
  if (!V || !gradient || !length) return 0;
  length->Init(StoppingDistance(V->Get(), gradient->Get()));
  return 1;
}

int CqRailwaySignalServerBase::SIG_BlokkLengde(DT_Double* V, DT_Double* a, DT_Double* b,
                                               DT_Double* c, DT_Double* gradient,
                                               DT_Double* length) {
  if (!V || !a || !b || !c || !gradient || !length) return 0;
  const double v = V->Get() / 3.6;
  // Block length: (a - 8) * v / b, less c, less the stopping distance.
  length->Init((a->Get() - kReactionTime) * v / b->Get() - c->Get() -
               std::fabs(StoppingDistance(V->Get(), gradient->Get())));
  return 1;
}

int CqRailwaySignalServerBase::SIG_AvstandBaliseTilHastRed(DT_Double* V1, DT_Double* V2,
                                                           DT_Double* gradient,
                                                           DT_Double* distance) {
  if (!V1 || !V2 || !gradient || !distance) return 0;
  const double va = V1->Get() / 3.6;
  const double vb = V2->Get() / 3.6;
  // Only a positive gradient adds a term, the ratio of the sloped to the level stopping distance.
  const double factor = gradient->Get() > 0.0 ? StoppingDistance(V1->Get(), gradient->Get()) /
                                                    StoppingDistance(V1->Get(), 0.0)
                                              : 0.0;
  // Braking from va down to vb at the same deceleration as a stop.
  const double braking = (va * va - vb * vb) / (kDeceleration * 2.0);
  // e.g. 108 to 72 km/h level: (900 - 400) / 1.4 + 240, about 597 m.
  distance->Init(factor + braking + kReactionTime * va);
  return 1;
}

// The argument is ignored, and the member is returned so callers can change it.
DT_Double* CqRailwaySignalServerBase::SIG_MinDistToSwitch(int) { return &m_minDistToSwitch; }
