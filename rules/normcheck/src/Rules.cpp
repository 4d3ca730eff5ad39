// The requirement rules: lengths, speeds, radii and cants from the stored
// requirement set.
#include <algorithm>
#include <cmath>

#include <normcheck/CqRailReqServerBase.h>

#include "RulesInternal.h"

using normcheck::AbsCant;
using normcheck::IsZero;
using normcheck::kTolerance;

namespace {

// Requirement types of new track, for which the length rules hold.
bool IsNewTrack(int type) { return type == 1 || type == 2; }

// A cant result: truncated towards zero, never below 0; -2 when an int
// cannot hold it.
int StoreCant(DT_Int* h, double x) {
  // TruncateToInt refuses NaN and values beyond the int range before the clamp, so -3.7 is stored
  // as 0 and 1e20 gives -2 with h left as it was.
  int whole = 0;
  if (!normcheck::TruncateToInt(x, &whole)) return -2;
  h->Init(std::max(whole, 0));
  return 1;
}

// Steps of the search for the speed whose transition length is given.
constexpr double kSearchStartSpeed = 130.0;
constexpr int kSearchSteps = 300;
constexpr double kLengthMatch = 1.0;

}  // namespace

// Returns the value of the first band whose bound is positive and at least x. Bounds of 0 or less
// are skipped, and an x above every positive bound gives 0, which callers read as "no band". With
// FillSet's IRad/Imax {600,100, 1200,110, 9999999,120}, x = 800 passes 600 and returns 110.
int CqRailReqServerBase::Band(const DT_Int* bounds, const DT_Int* values, double x) {
  for (int i = 0; i < kBands; ++i) {
    const int bound = bounds[i].Get();
    if (bound > 0 && bound >= x) return values[i].Get();
  }
  return 0;
}

// Vg when it is below the dimensioning speed, else DimSpeed cut to whole km/h; with FillSet's Vg
// 80 and DimSpeed 120 this gives 80.
double CqRailReqServerBase::SlowSpeed() const {
  const double vg = Vg.Get();
  return vg < DimSpeed.Get() ? vg : std::trunc(DimSpeed.Get());
}

// --- lengths

int CqRailReqServerBase::MinLengthWRTSpeed(DT_Double* L, DT_Double* V) {
  if (!L || !V) return -1;
  // Only types 1 and 2 have a length per speed; any other type stores 0 and still reports success.
  L->Init(IsNewTrack(iReqType.Get()) ? b.Get() * V->Get() : 0.0);
  return 1;
}

int CqRailReqServerBase::MinLengthWRTRadCant(DT_Double* L, DT_Double* R, DT_Double* V, DT_Int* h) {
  if (!L || !R || !V || !h) return -1;
  if (IsZero(R->Get())) return -2;
  if (dImax.Get() == 0) return -3;
  const double v = V->Get();
  const double k = EquilibriumConstant;
  // The cant deficiency k·v²/|R| − |h| is run out at dImax per 3.6 of speed. A cant above the
  // equilibrium cant gives a negative length, which is stored as it is.
  L->Init(v * (k * v * v / R->Abs() - static_cast<double>(AbsCant(h->Get()))) /
          (3.6 * dImax.Get()));
  return 1;
}

int CqRailReqServerBase::MinLengthWRTCant(DT_Double* L, DT_Int* h) {
  if (!L || !h) return -1;
  // The product is formed in long long so that n·h cannot overflow int. For example, n = 400 and h
  // = 150 give 60 m.
  const long long product = static_cast<long long>(n.Get()) * h->Get();
  L->Init(static_cast<double>(product) / 1000.0);
  return 1;
}

int CqRailReqServerBase::LengthWRTSpeedDCant(DT_Double* L, DT_Double* V, DT_Int* dh) {
  if (!L || !V || !dh) return -1;
  // The rate band is chosen by speed. A rate of 0 means the speed is above every bound, and it
  // fails here instead of dividing by zero. With FillSet, V = 120 picks 46, and dh = 100 gives
  // 100·120/(3.6·46) ≈ 72.5 m.
  const int rate = Band(IVel, dDmax, V->Get());
  if (rate == 0) return -2;
  L->Init(dh->Get() * V->Get() / (3.6 * rate));
  return 1;
}

// --- speeds

int CqRailReqServerBase::MaxSpeedWRTLen(DT_Double* V, DT_Double* L) {
  if (!V || !L) return -1;
  if (!IsNewTrack(iReqType.Get())) {
    // Existing-track types are not limited by length, so the dimensioning speed is the answer.
    V->Init(&DimSpeed);
    return 1;
  }
  if (IsZero(b.Get())) return -2;
  DT_Double speed(L->Get() / b.Get());
  // A step of -5 rounds away from zero: up to the next multiple of 5.
  speed.RundAv(-normcheck::kSpeedStep, 1);
  // With L = 62 and b = 0.6: 103.3 is rounded up to 105, and the result is then capped at
  // DimSpeed.
  if (DimSpeed.Get() < speed.Get()) speed.Init(&DimSpeed);
  V->Init(&speed);
  return 1;
}

int CqRailReqServerBase::MaxSpeedWRTLenDCant(DT_Double* V, DT_Double* L, DT_Int* dh) {
  if (!V || !L || !dh) return -1;
  if (dh->Get() == 0) return -2;
  // For each band with a positive rate, the speed that runs dh out over L is tried. The first one
  // within that band's speed bound is taken. When none fits, V keeps its old value and 1 is still
  // returned.
  for (int i = 0; i < kBands; ++i) {
    if (dDmax[i].Get() <= 0) continue;
    const double speed = dDmax[i].Get() * 3.6 * L->Get() / dh->Get();
    if (IVel[i].Get() >= speed) {
      V->Init(speed);
      break;
    }
  }
  return 1;
}

int CqRailReqServerBase::MaxSpeedWRTDCant(DT_Double* V, DT_Double* R, DT_Int* h, int useKP) {
  // A null argument returns 0 here, not -1.
  if (!V || !R || !h) return 0;
  const int deficiency = useKP ? ImaxKP.Get() : Band(IRad, Imax, R->Abs());
  // The sum is formed in long long, so |h| of the smallest int still adds correctly. A non-zero
  // useKP replaces the radius band with ImaxKP.
  const long long cant = AbsCant(h->Get()) + deficiency;
  V->Init(MaxSpeedConstant.Get() * std::sqrt(static_cast<double>(cant) * R->Abs()));
  return 1;
}

int CqRailReqServerBase::MaxSpeedWRTRad(DT_Double* V, DT_Double* R1, DT_Double* R2) {
  if (!V || !R1 || !R2) return -1;
  if (IsZero(R1->Get()) && IsZero(R2->Get())) return -2;
  const double r1 = R1->Abs();
  const double r2 = R2->Abs();
  // The radii combine as r1·r2/(r1+r2) of their absolute values. For 600 and 1200 (either hand)
  // this gives 400, so V = 3·√400 = 60.
  V->Init(3.0 * std::sqrt(r1 * r2 / (r1 + r2)));
  return 1;
}

int CqRailReqServerBase::MaxSpeedWRTLenM(DT_Double* V, DT_Double* L) {
  if (!V || !L) return -1;
  V->Init(10.0 * L->Get());
  return 1;
}

int CqRailReqServerBase::MaxSpeedWRTYRad(DT_Double* V, DT_Double* Rv) {
  if (!V || !Rv) return -1;
  const double r = Rv->Get();
  // Both pieces give 131.25 at 3125, so the speed has no jump there.
  V->Init(r < 3125.0 ? r / 20.0 - 25.0 : r / 100.0 + 100.0);
  return 1;
}

int CqRailReqServerBase::SpeedWRTLenRadCant(DT_Double* V, DT_Double* L, DT_Double* R, DT_Int* h) {
  // Null arguments return 0, as does a search that fails.
  if (!V || !L || !R || !h) return 0;
  if (IsZero(R->Get())) return -2;
  const double k = EquilibriumConstant;
  const double radius = R->Abs();
  const double cant = h->Get();
  const double rate = 3.6 * dImax.Get();
  // The transition length needed at speed v. When dImax is 0 the rate is 0, the length is not
  // finite and never matches, so the search runs out after 300 steps.
  auto required = [&](double v) { return (v * v * v * k / radius - cant * v) / rate; };
  const double wanted = std::fabs(L->Get());

  double speed = kSearchStartSpeed;
  double step = normcheck::kSpeedStep;
  double length = required(speed);
  double previous = length;
  int count = 0;
  // Written so that a length that is not a number never counts as a match.
  while (!(std::fabs(wanted - std::fabs(length)) < kLengthMatch)) {
    if (count >= kSearchSteps) return 0;
    // Each step moves 5 km/h, or the halved step, towards the wanted length: down when the current
    // length is too long, up when it is too short.
    speed += wanted < std::fabs(length) ? -step : step;
    // previous is refreshed only on even counts, so it holds a length from up to two steps back.
    // It is what the step-halving test compares against.
    if (count % 2 == 0) previous = length;
    length = required(speed);
    // Back at a speed two steps earlier: the answer lies between them.
    if (std::fabs(length - previous) < kTolerance) step /= 2.0;
    ++count;
  }
  V->Init(speed);
  return 1;
}

int CqRailReqServerBase::MaxSpeedWRTDSlope(DT_Double* V, DT_Double* slope) {
  if (!V || !slope) return -1;
  // Steepest slope (per mille) for each permitted speed.
  static constexpr struct {
    double slope;
    double speed;
  } kSlopes[] = {{12.5, 200}, {15.0, 180}, {17.5, 160}, {20.0, 140}, {22.5, 120}, {25.0, 100}};
  // The rows rise in slope, so the first row the slope fits gives the highest speed; 16 ‰ gives
  // 160. A slope above 25 ‰ stores -1 and still returns 1.
  double speed = -1.0;
  for (const auto& row : kSlopes) {
    if (slope->Get() <= row.slope) {
      speed = row.speed;
      break;
    }
  }
  V->Init(speed);
  return 1;
}

// --- radii

int CqRailReqServerBase::MaxHRadius(DT_Double* R, DT_Int* h) {
  if (!R || !h) return -1;
  const double vd = SlowSpeed();
  for (int i = 0; i < kBands; ++i) {
    if (Emax[i].Get() <= 0) continue;
    const long long excess = static_cast<long long>(h->Get()) - Emax[i].Get();
    if (excess == 0) return -2;
    // The radius at which the slow speed leaves exactly h − Emax of excess. The first band that
    // holds it is stored, and a cant below the limit stores 0. A cant equal to a band's limit
    // returns -2 before dividing by zero.
    const double radius = EquilibriumConstant * vd * vd / static_cast<double>(excess);
    if (ERad[i].Get() >= radius) {
      R->Init(excess > 0 ? radius : 0.0);
      break;
    }
  }
  return 1;
}

int CqRailReqServerBase::MaxHRadiusWRTMaxCant(DT_Double* R, DT_Int* h) {
  if (!R || !h) return -1;
  if (IsZero(a.Get())) return -2;
  // This is the inverse of MaxCantWRTRadius: with a = 0.5, h = 150 gives 400 m.
  R->Init(h->Get() / a.Get() + 100.0);
  return 1;
}

int CqRailReqServerBase::MaxHRadiusWRTCantAndMaxSpeed(DT_Double* R, DT_Double* V, DT_Int* h) {
  if (!R || !V || !h) return -1;
  const double v = V->Get();
  for (int i = 0; i < kBands; ++i) {
    if (Imax[i].Get() <= 0) continue;
    // Same search as MaxHRadius, but the band's allowed deficiency is added to |h|. When no band
    // holds the radius, R is left as it was.
    const double radius =
        EquilibriumConstant * v * v / static_cast<double>(AbsCant(h->Get()) + Imax[i].Get());
    if (IRad[i].Get() >= radius) {
      R->Init(radius);
      break;
    }
  }
  return 1;
}

int CqRailReqServerBase::ResHRadius(DT_Double* R, DT_Double* R1, DT_Double* R2) {
  if (!R || !R1 || !R2) return -1;
  const double r1 = R1->Get();
  const double r2 = R2->Get();
  // For same-hand arcs the result is r1·r2/|r1−r2|, so 600 and 1200 give 1200. Equal radii return
  // r1 instead of dividing by nearly zero.
  R->Init(std::fabs(r1 - r2) < kTolerance ? r1 : r1 * r2 / std::fabs(r1 - r2));
  return 1;
}

int CqRailReqServerBase::RadiusWRT19(DT_Double* R, DT_Double* R1, DT_Double* V) {
  if (!R || !R1 || !V) return -1;
  const double r1 = R1->Get();
  const double v2 = V->Get() * V->Get();
  const double divisor = 9.0 * r1 - v2;
  if (IsZero(divisor)) return -2;
  // This solves MaxSpeedWRTRad's 3·√(r1·R/(r1+R)) = V for R. The divisor is 0 when V² = 9·r1.
  R->Init(r1 * v2 / divisor);
  return 1;
}

int CqRailReqServerBase::MinYRadiusSwitch(DT_Double* Rv) {
  if (!Rv) return -1;
  Rv->Init(10000.0);
  return 1;
}

int CqRailReqServerBase::MinYRadius(DT_Double* Rv, DT_Double* V) {
  if (!Rv || !V) return -1;
  if (IsZero(c.Get())) return -2;
  // With FillSet's c = 12.5, V = 100 gives 800 m.
  Rv->Init(V->Get() * V->Get() / c.Get());
  return 1;
}

int CqRailReqServerBase::MinDistToSwitchFromCP(DT_Double* out) {
  if (!out) return -1;
  out->Init(15.0);
  return 1;
}

int CqRailReqServerBase::MinDistToVerticalCurvesFromCP(DT_Double* out) {
  if (!out) return -1;
  out->Init(15.0);
  return 1;
}

// --- cants

int CqRailReqServerBase::MaxCant(DT_Int* h) {
  if (!h) return -1;
  h->Init(&hmax);
  return 1;
}

int CqRailReqServerBase::MaxCantWRTRadius(DT_Int* h, DT_Double* R) {
  if (!h || !R) return -1;
  // Radii under 100 m give a negative product, which StoreCant turns into 0. With a = 0.5, R = 600
  // gives 250 mm.
  return StoreCant(h, (R->Abs() - 100.0) * a.Get());
}

int CqRailReqServerBase::MaxCantWRTRadiusVg(DT_Int* h, DT_Double* R, DT_Double* V) {
  if (!h || !R) return -1;
  if (IsZero(R->Get())) return -2;
  // Without a given speed the slow speed is used, and the band's cant excess is added to the
  // equilibrium cant.
  const double v = V ? V->Get() : SlowSpeed();
  const double radius = R->Abs();
  return StoreCant(h, Band(ERad, Emax, radius) + EquilibriumConstant * v * v / radius);
}

int CqRailReqServerBase::MaxCantWRTRadiusSpeedImax(DT_Int* h, DT_Double* R, DT_Double* V) {
  if (!h || !R || !V) return -1;
  if (IsZero(R->Get())) return -2;
  const double v = V->Get();
  const double radius = R->Abs();
  // The equilibrium cant at V less the allowed deficiency; a speed low enough to need none stores
  // 0.
  return StoreCant(h, EquilibriumConstant * v * v / radius - Band(IRad, Imax, radius));
}

int CqRailReqServerBase::CantWRTLengthRadiusSpeed(DT_Int* h, DT_Double* L, DT_Double* R,
                                                  DT_Double* V) {
  if (!h || !L || !R || !V) return -1;
  if (IsZero(R->Get()) || IsZero(V->Get())) return -2;
  const double v = V->Get();
  DT_Double cant(EquilibriumConstant * v * v / R->Abs() - 3.6 * dImax.Get() * L->Get() / v);
  // RundAv with a step of 1 makes the cant whole before StoreCant truncates it.
  cant.RundAv(1.0, 0);
  return StoreCant(h, cant.Get());
}

int CqRailReqServerBase::CantWRTLengthSpeed(DT_Int* h, DT_Double* L, DT_Double* V) {
  if (!h || !L || !V) return -1;
  if (IsZero(V->Get())) return -2;
  // A speed above every rate bound gives a band value of 0, and so a cant of 0.
  return StoreCant(h, 3.6 * Band(IVel, dDmax, V->Get()) * L->Get() / V->Get());
}

int CqRailReqServerBase::CantWRTLength(DT_Int* h, DT_Double* L) {
  if (!h || !L) return -1;
  if (n.Get() == 0) return -2;
  // The 1e-6 keeps a quotient that should be whole, such as 1000·60/400 = 150, from truncating to
  // 149 when it lands just below.
  return StoreCant(h, 1000.0 * L->Get() / n.Get() + 1e-6);
}

// --- fixed limits and settings

int CqRailReqServerBase::MaxDecidingSlope(DT_Double* out) {
  if (!out) return -1;
  out->Init(25.0);
  return 1;
}

int CqRailReqServerBase::SetDimSpeed(DT_Double* V) {
  if (!V) return -1;
  // DimSpeed caps MaxSpeedWRTLen and A0, and it sets SlowSpeed when Vg is not below it.
  DimSpeed.Init(V);
  return 1;
}
