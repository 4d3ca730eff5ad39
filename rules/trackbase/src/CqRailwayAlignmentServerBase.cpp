// The railway alignment formulas.
#include <trackbase/CqRailwayAlignmentServerBase.h>

#include <algorithm>
#include <cmath>

#include "NationalRules.h"

namespace {

constexpr double kTolerance = 1e-9;
// Default gauge used wherever no gauge is passed, so cant results come out in the same unit as the
// gauge (metres here).
constexpr double kGauge = 1.5;           // m
constexpr double kRailHeadWidth = 0.17;  // m
// Radius up to which the smaller defaults of cant excess and deficiency hold.
constexpr double kSmallRadius = 600.0;
// Excess defaults, picked by DefaultExcess: 50 up to radius 600 and 70 above it.
constexpr double kSmallRadiusExcess = 50.0, kLargeRadiusExcess = 70.0;
// Deficiency defaults, picked by DefaultDeficiency; Imax, V_Hastighet, ManglendeOH and Overhoyde
// all draw on them.
constexpr double kSmallRadiusDeficiency = 80.0, kLargeRadiusDeficiency = 100.0;
// Defaults of the rates of change of cant deficiency and of cant, mm/s.
constexpr double kDefaultDeficiencyRate = 25.0;
// Shared by RampeStigningsHastighet's default, the Overhoyde2 split and the rate term of
// LengdeOvergangskurve.
constexpr double kDefaultCantRate = 28.0;
// The speed-from-cant factor.
constexpr double kSpeedFactor = 0.291;
// The largest cant a curve is given, mm, and the rounding step.
constexpr double kLargestCant = 150.0;
constexpr double kCantStep = 5.0;
// A limit that does not apply.
constexpr double kNoLimit = 999.9;
// The recommended cant when no cant fits.
constexpr double kNoCantFits = 999.0;
// The equilibrium constant of the Finnish rules.
constexpr double kFinnishConstant = 12.5;

// Guards the divisions below: anything smaller than kTolerance in magnitude counts as zero.
bool IsZero(double x) { return std::fabs(x) < kTolerance; }
// Takes the magnitude, so a left-hand (negative) radius gets the same defaults; 600 itself is
// still small.
bool SmallRadius(double r) { return std::fabs(r) <= kSmallRadius; }
double DefaultExcess(double r) { return SmallRadius(r) ? kSmallRadiusExcess : kLargeRadiusExcess; }
double DefaultDeficiency(double r) {
  return SmallRadius(r) ? kSmallRadiusDeficiency : kLargeRadiusDeficiency;
}
// The 1e-6 keeps a value a hair under a step on that step, e.g. 74.9999999 rounds down to 75, not
// 70.
double RoundDown5(double x) { return std::floor(x / kCantStep + 1e-6) * kCantStep; }
// Likewise 150.0000001 rounds up to 150, not 155.
double RoundUp5(double x) { return std::ceil(x / kCantStep - 1e-6) * kCantStep; }
// The steepest ramp for a speed: 1:6V, at most 1:400.
double SteepestRamp(double v) { return std::min(1.0 / (6.0 * std::fabs(v)), 0.0025); }

}  // namespace

// k is the equilibrium constant behind every speed-to-cant formula below.
CqRailwayAlignmentServerBase::CqRailwayAlignmentServerBase() : k(kDefaultEquilibriumConstant) {}
CqRailwayAlignmentServerBase::~CqRailwayAlignmentServerBase() = default;

int CqRailwayAlignmentServerBase::Imax(DT_Double* R, DT_Int* out) {
  if (!R || !out) return 0;
  // The deficiency default truncated to an int, e.g. radius 500 gives 80 and radius 800 gives 100.
  out->Init(static_cast<int>(DefaultDeficiency(R->Get())));
  return 1;
}

// --- conversions

int CqRailwayAlignmentServerBase::Helning_2_RAD(DT_Double* gradient, DT_Double* angle) {
  if (!gradient || !angle) return 0;
  angle->Init(std::atan(gradient->Get()));
  return 1;
}

int CqRailwayAlignmentServerBase::RAD_2_Helning(DT_Double* angle, DT_Double* gradient) {
  if (!angle || !gradient) return 0;
  gradient->Init(std::tan(angle->Get()));
  return 1;
}

int CqRailwayAlignmentServerBase::Bredde(DT_Double* gradient, DT_Double* height, DT_Double* width) {
  if (!gradient || !height || !width) return 0;
  const double a = std::atan(gradient->Get());
  // cos/sin of atan(g) is 1/g, so width is height divided by the gradient, e.g. 1 / 0.02 = 50.
  width->Init(height->Get() * std::cos(a) / std::sin(a));
  return 1;
}

int CqRailwayAlignmentServerBase::Hoyde(DT_Double* gradient, DT_Double* width, DT_Double* height) {
  if (!gradient || !width || !height) return 0;
  const double a = std::atan(gradient->Get());
  // Equal to width times the gradient, e.g. 50 * 0.02 = 1.
  height->Init(width->Get() * std::sin(a) / std::cos(a));
  return 1;
}

int CqRailwayAlignmentServerBase::Helning(DT_Double* width, DT_Double* height,
                                          DT_Double* gradient) {
  if (!width || !height || !gradient) return 0;
  // A zero width returns 0 and leaves the gradient unwritten.
  if (width->Get() == 0.0) return 0;
  gradient->Init(height->Get() / width->Get());
  return 1;
}

int CqRailwayAlignmentServerBase::Helning2Overhoyde(DT_Double* gradient, DT_Double* cant,
                                                    DT_Double* gauge) {
  if (!gradient || !cant) return 0;
  // cant = gauge * g / sqrt(1 + g^2), e.g. gradient 0.1 with the default gauge gives about 0.149.
  cant->Init(std::sin(std::atan(gradient->Get())) * (gauge ? gauge->Get() : kGauge));
  return 1;
}

int CqRailwayAlignmentServerBase::Overhoyde2Helning(DT_Double* cant, DT_Double* gradient,
                                                    DT_Double* gauge) {
  if (!cant || !gradient) return 0;
  // Only a passed zero gauge is refused; with no gauge kGauge is used, and the cant must not
  // exceed the gauge in magnitude for asin to be defined.
  if (gauge && IsZero(gauge->Get())) return 0;
  gradient->Init(std::tan(std::asin(cant->Get() / (gauge ? gauge->Get() : kGauge))));
  return 1;
}

int CqRailwayAlignmentServerBase::Overhoyde2Angle(DT_Double* cant, DT_Double* angle) {
  if (!cant || !angle) return 0;
  // Always uses kGauge; unlike Overhoyde2Helning there is no gauge argument.
  angle->Init(std::asin(cant->Get() / kGauge));
  return 1;
}

int CqRailwayAlignmentServerBase::Angle2Overhoyde(DT_Double* angle, DT_Double* cant) {
  if (!angle || !cant) return 0;
  cant->Init(std::sin(angle->Get()) * kGauge);
  return 1;
}

// The argument is ignored; the same constant is returned for any track.
double CqRailwayAlignmentServerBase::Sporvidde(DT_Double*) { return kGauge; }
double CqRailwayAlignmentServerBase::RailWidth(DT_Double*) { return kRailHeadWidth; }

// --- speeds

int CqRailwayAlignmentServerBase::V_Hastighet(DT_Double* R, DT_Double* h, DT_Double* V) {
  if (!R || !h || !V) return 0;
  // V = 0.291 * sqrt((I + |h|) * |R|), e.g. R 1000 and h 100 give I 100 and 0.291 * sqrt(200000),
  // about 130.
  V->Init(kSpeedFactor * std::sqrt((DefaultDeficiency(R->Get()) + h->Abs()) * R->Abs()));
  return 1;
}

int CqRailwayAlignmentServerBase::K_Hastighet(DT_Double* R1, DT_Double* R2, DT_Double* V) {
  if (!R1 || !R2 || !V) return 0;
  const double r1 = R1->Abs();
  const double r2 = R2->Abs();
  // e.g. two radii of 500 give 3 * sqrt(250), about 47.4.
  V->Init(3.0 * std::sqrt(r1 * r2 / (r1 + r2)));
  return 1;
}

int CqRailwayAlignmentServerBase::K_Hastighet(DT_Double* R1, DT_Double* R2, DT_Double* L,
                                              DT_Double* V) {
  if (!R1 || !R2 || !L || !V) return 0;
  DT_Double forRadii;
  K_Hastighet(R1, R2, &forRadii);
  // The larger of the radius speed and 10 * L, e.g. L 6 lifts 47.4 to 60.
  V->Init(std::max(forRadii.Get(), 10.0 * L->Abs()));
  return 1;
}

// --- cant excess, deficiency and rates

int CqRailwayAlignmentServerBase::OverskuddsOH(DT_Double* E, DT_Double* R, DT_Double* h,
                                               DT_Double* V) {
  // h and V must come together or not at all; without them the excess is the radius default, which
  // is 50 even for radius 0.
  if (!E || !R || (!h != !V)) return 0;
  double excess = 0.0;
  if (!h)
    excess = DefaultExcess(R->Get());
  else if (!IsZero(R->Get()))
    excess = h->Abs() - k * V->Get() * V->Get() / R->Abs();
  // With h and V but a zero radius the excess is 0; a negative result is also clamped to 0.
  E->Init(std::max(excess, 0.0));
  return 1;
}

int CqRailwayAlignmentServerBase::ManglendeOH(DT_Double* I, DT_Double* R, DT_Double* h,
                                              DT_Double* V) {
  // Mirrors OverskuddsOH, with the deficiency being the sign-reversed difference.
  if (!I || !R || (!h != !V)) return 0;
  double deficiency = 0.0;
  if (!h)
    deficiency = DefaultDeficiency(R->Get());
  else if (!IsZero(R->Get()))
    deficiency = k * V->Get() * V->Get() / R->Abs() - h->Abs();
  I->Init(std::max(deficiency, 0.0));
  return 1;
}

int CqRailwayAlignmentServerBase::DeltaManglendeOH(DT_Double* rate, DT_Double* L, DT_Double* dI,
                                                   DT_Double* V) {
  if (!rate) return 0;
  // No inputs at all yields the default rate, and the return 2 marks it as a default.
  if (!L && !dI && !V) {
    rate->Init(kDefaultDeficiencyRate);
    return 2;
  }
  if (!L || !dI || !V) return 0;
  // A zero length or zero change writes rate 0 and returns -1.
  if (IsZero(L->Get()) || IsZero(dI->Get())) {
    rate->Init(0.0);
    return -1;
  }
  // The 3.6 turns km/h into m/s, e.g. V 120, dI 80, L 100 gives 9600 / 360, about 26.7 mm/s.
  rate->Init(V->Abs() * dI->Abs() / (L->Abs() * 3.6));
  return 1;
}

int CqRailwayAlignmentServerBase::RampeStigningsHastighet(DT_Double* rate, DT_Double* dh,
                                                          DT_Double* V, DT_Double* L) {
  if (!rate) return 0;
  if (!dh && !V && !L) {
    // The default returns 1, the same code as a computed rate.
    rate->Init(kDefaultCantRate);
    return 1;
  }
  if (!dh || !V || !L) return 0;
  // Only a zero length is refused; a zero dh gives rate 0 with return 1.
  if (IsZero(L->Get())) {
    rate->Init(0.0);
    return -1;
  }
  rate->Init(dh->Abs() * V->Abs() / (L->Abs() * 3.6));
  return 1;
}

int CqRailwayAlignmentServerBase::AvsporingOH(DT_Double* h, DT_Double* R) {
  if (!h || !R) return 0;
  // e.g. R 300 gives 100; any radius up to 100 gives 0.
  h->Init(std::max((R->Abs() - 100.0) / 2.0, 0.0));
  return 1;
}

// --- ramps

int CqRailwayAlignmentServerBase::RampeLengde(DT_Double* L, DT_Double* h, DT_Double* V) {
  if (!L || !h) return 0;
  const double forCant = 400.0 * h->Abs();
  if (!V) {
    L->Init(forCant);
    return 2;
  }
  // The speed term governs above V 66.7, where 6V exceeds 400; e.g. h 0.1 at V 100 gives 60 rather
  // than 40.
  L->Init(std::max(6.0 * h->Abs() * V->Abs(), forCant));
  return 1;
}

int CqRailwayAlignmentServerBase::RampeStigning(DT_Double* gradient, DT_Double* V, DT_Double* h,
                                                DT_Double* L) {
  // V is always required, and h and L must come together.
  if (!gradient || !V || (!h != !L)) return 0;
  if (h) {
    // A zero L returns -2 without writing the gradient.
    if (IsZero(L->Get())) return -2;
    gradient->Init(h->Abs() / L->Abs());
    return 1;
  }
  if (IsZero(V->Get())) return -1;
  // e.g. V 100 gives 1/600; return 2 marks the speed-limited value.
  gradient->Init(SteepestRamp(V->Get()));
  return 2;
}

int CqRailwayAlignmentServerBase::SjekkRampeStigning(DT_Double* V, DT_Double* gradient,
                                                     DT_Double* limit) {
  if (!V || (!gradient && !limit)) return -2;
  // With only a limit asked for it is written and 0 returned, the same code as a failed check.
  if (!gradient) {
    limit->Init(SteepestRamp(V->Get()));
    return 0;
  }
  const double g = gradient->Abs();
  // Both 1:6V and 1:400 must hold, e.g. V 100 with 0.002 fails 1/600 and returns 0.
  return g <= 1.0 / (6.0 * V->Abs()) && g <= 0.0025 ? 1 : 0;
}

// --- cant from speed and radius

int CqRailwayAlignmentServerBase::Overhoyde(DT_Double* V, DT_Double* R, DT_Double* h, DT_Double* L,
                                            int unrounded) {
  if (!V || !R || !h) return 0;
  DT_Double deficiency;
  // Only the radius is passed, so the default deficiency for that radius is taken.
  ManglendeOH(&deficiency, R);
  const double r = R->Abs();
  const double v = V->Get();
  const bool leftHand = R->Get() < 0.0;
  int code = 1;
  double cant = 0.0;
  // A zero radius leaves cant 0 with code 1, rounded or not.
  if (!IsZero(R->Get())) {
    // IsCountry answers 0 for every country, so f is k.
    const double f = trackbase::IsFinland() ? kFinnishConstant : k;
    // Equilibrium cant less the allowed deficiency, never below 0.
    cant = std::max(v * v / r * f - deficiency.Get(), 0.0);
    const double margin = DefaultExcess(r);
    // No usable length means this term places no bound.
    const double forLength = L && !IsZero(L->Get()) ? 100.0 * L->Abs() / std::fabs(v) : kNoLimit;
    const double forRadius = 75500.0 / r + margin;
    const double forSpeed = k * v * v / r + margin;
    const double forDerailing = r > 100.0 ? (r - 100.0) / 2.0 : kNoLimit;
    // e.g. r 1000 with a length term above 145: forRadius 75.5 + 70 = 145.5 and forDerailing 450,
    // so a limit of 145 if the speed term is larger.
    const double limit =
        RoundDown5(std::min(std::min(forLength, forRadius), std::min(forDerailing, forSpeed)));
    // Code 3 only reports that the unrounded cant exceeds the limit; the cant is not cut to it.
    if (limit < cant) code = 3;
    // Clamping applies only when rounding, and code 2 replaces a 3.
    if (cant > kLargestCant && unrounded == 0) {
      cant = kLargestCant;
      code = 2;
    }
  }
  if (unrounded == 0) cant = RoundUp5(cant);
  // Negated only after rounding, so a left-hand curve gets the same magnitude.
  if (leftHand && cant > 0.0) cant = -cant;
  h->Init(cant);
  return code;
}

int CqRailwayAlignmentServerBase::Overhoyde(DT_Double* V, DT_Double* R, DT_Int* e, DT_Double* h) {
  if (!V || !R || !e || !h) return 0;
  const double v = V->Get() / 3.6;
  // Speed converted to m/s, e.g. e 1500, V 72 (20 m/s) and R 400 give 1500 / 9.81, about 152.9;
  // the sign follows R.
  h->Init(e->Get() / 9.81 * v * v / R->Get());
  return 1;
}

int CqRailwayAlignmentServerBase::Overhoyde2(DT_Double* h, DT_Double* V, DT_Double* R, DT_Double*) {
  if (!h || !V || !R) return 0;
  if (IsZero(R->Get())) {
    h->Init(0.0);
    return 1;
  }
  const double r = R->Abs();
  const double v = V->Get();
  const double av = std::fabs(v);
  // Upper bound: the smallest of 150, the excess default plus k * 80^2 / r, and the derailing
  // limit (r - 100) / 2, which radius exactly 100 replaces with 150.
  const double largest = std::min(std::min(kLargestCant, DefaultExcess(r) + k * 80.0 * 80.0 / r),
                                  r == 100.0 ? kLargestCant : (r - 100.0) / 2.0);
  // Lower bound: equilibrium cant less the deficiency default; it may be negative.
  const double smallest = k * v * v / r - DefaultDeficiency(r);
  const double rate = kDefaultCantRate;
  const double deficiencyRate = kDefaultDeficiencyRate;
  // Shares the equilibrium cant in the ratio of the rates, 28 / 53, about 0.53.
  const double byRate = rate / (rate + deficiencyRate) * k * v * v / r;
  const double byDeficiency = 0.278 * k * av * av * av / ((0.278 * av + 0.4 * deficiencyRate) * r);
  // Clamps into [smallest, largest], or gives kNoCantFits when that range is empty.
  auto choose = [&](double x) {
    if (largest < smallest) return kNoCantFits;
    if (x >= largest) return largest;
    if (x >= smallest) return x;
    return smallest;
  };
  // Speeds above 1.44 * 28 = 40.32 use the rate split; slower ones use the deficiency formula.
  double cant = 1.44 * rate < av ? choose(byRate) : choose(byDeficiency);
  if (cant < kCantStep) cant = 0.0;
  // The marker is left unrounded so it stays recognisable rather than becoming 1000.
  if (cant != kNoCantFits) cant = RoundUp5(cant);
  h->Init(cant);
  return 1;
}

int CqRailwayAlignmentServerBase::LengdeOvergangskurve(DT_Double* L, DT_Double* h, DT_Double* V,
                                                       DT_Double* R) {
  if (!L || !h || !V || !R) return 0;
  // Without cant both terms are 0, so the shift is 0 and L is always 0.
  const bool noCant = IsZero(h->Get());
  const double forRamp = 0.4 * h->Abs();
  // e.g. h 100 at V 120 gives 12000 / 100.8, about 119, above the 40 of forRamp.
  const double forRate = noCant ? 0.0 : V->Abs() * h->Abs() / (3.6 * kDefaultCantRate);
  const double length = std::max(forRamp, forRate);
  const double shift = IsZero(R->Get()) ? 0.0 : 1000.0 * length * length / (24.0 * R->Abs());
  if (shift <= 5.0 && noCant)
    L->Init(0.0);
  else
    L->Init(length < 10.0 ? 10.0 : length);
  return 1;
}
