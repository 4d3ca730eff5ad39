// The horizontal design calculation: fills in the unknown design values of
// one element (speed, length, cant, radius) by chaining the rules, and the
// solvers it uses.
//
// Every step calls a rule or a solver; a rule that returns 0 stops the
// calculation with the step's own code. A solver stops the same way and
// hands that code up; its caller stops with it too.
#include <algorithm>
#include <climits>
#include <cmath>

#include <normcheck/CqRailReqServerBase.h>

#include "RulesInternal.h"

using normcheck::AbsCant;
using normcheck::IsMarker;
using normcheck::IsZero;
using normcheck::kImaxKPOption;
using normcheck::kNotUsed;
using normcheck::kTolerance;
using normcheck::kUnknown;
using normcheck::kUnknownCant;
using normcheck::Round5;

namespace {

// Solver results at or below this are the stop codes of a step.
constexpr int kStopCodes = -100;
// Solver results of -100 or below are stop codes, and the caller hands them up unchanged. Smaller
// failures such as -1, -3 or -6 are not stop codes, so callers that only test for 0 and stop codes
// go on past them.
bool Stopped(int result) { return result <= kStopCodes; }

// The search for a first radius that gives a wanted resulting radius.
constexpr double kRadiusSearchStart = 100.0;
// Bounds the first-radius search in CalculateTwoRadii, so that it ends after 500 steps even when
// no radius gets within kRadiusMatch of the target.
constexpr int kRadiusSearchRounds = 500;
constexpr double kRadiusMatch = 0.0001;
// Speed steps of the length-limited speed and of the cant-limited speed.
constexpr double kSpeedLimit = 1000.0;
// Variant_14 tries the speeds round * kSpeedStep for rounds 1 to 200.
constexpr int kSpeedRounds = 200;

// Case 5 with the cant unknown and two radii equally large: no resulting
// radius to compute a speed from (case 3 refuses them too).
constexpr int kEqualRadiiTwoRadii = -2040;

// Compares through AbsCant, while several tests below compare h->Get() with kUnknownCant directly.
bool CantUnknown(const DT_Int* h) { return AbsCant(h->Get()) == kUnknownCant; }

// The resulting radius of a transition from r1 to r2: 0 for two straights.
double ResultingRadius(double r1, double r2) {
  // Worked example: r1 = 1000 and r2 = 500 give 1000*500/|1000-500| = 1000. Two equal non-zero
  // radii divide by zero here; CalculateTwoRadii checks the result with isfinite.
  const bool zero1 = IsZero(r1);
  const bool zero2 = IsZero(r2);
  if (!zero1 && !zero2)
    return std::fabs(r1) * std::fabs(r2) / std::fabs(std::fabs(r1) - std::fabs(r2));
  // With only one radius non-zero, that radius comes back with its own sign, not as an absolute
  // value.
  if (!zero1) return r1;
  if (!zero2) return r2;
  return 0.0;
}

// The cant change of a transition (the known cant when the other is
// unknown); false when an int cannot hold it.
bool CantChange(const DT_Int* h1, const DT_Int* h2, DT_Int* dh) {
  // The difference is taken in long long so that two extreme cants cannot overflow before the
  // INT_MAX test. For example, cants 120 and 40 give dh = 80.
  long long d = 0;
  if (!CantUnknown(h1) && !CantUnknown(h2))
    d = std::llabs(AbsCant(h1->Get()) - AbsCant(h2->Get()));
  else if (CantUnknown(h1))
    d = AbsCant(h2->Get());
  else
    d = AbsCant(h1->Get());
  if (d > INT_MAX) return false;
  dh->Init(static_cast<int>(d));
  return true;
}

int Min3(int x, int y, int z) { return std::min(std::min(x, y), z); }

}  // namespace

// Every pointer except cantBase is required (-1 otherwise). The cant base is stored before the
// case is chosen, so the rules called by the case already see it. Cases other than 1, 2, 3 and 5
// return 0.
int CqRailReqServerBase::CalculateHor(int* caseNo, DT_Int* h1, DT_Int* h2, DT_Double* R1,
                                      DT_Double* R2, DT_Double* A, DT_Double* L, DT_Double* V,
                                      DT_Double* cantBase) {
  if (!caseNo || !h1 || !h2 || !R1 || !R2 || !A || !L || !V) return -1;
  if (cantBase) {
    int mm = 0;
    // cantBase is in metres and is stored in mm: 1.505 becomes 1505. A value that an int cannot
    // hold gives -2 before any case runs, and the stored base stays unchanged.
    if (!normcheck::TruncateToInt(cantBase->Get() * 1000.0, &mm)) return -2;
    SetCantBase(mm);
  }
  switch (*caseNo) {
    case 1:
      return CalculateStraight(L, V);
    case 2:
      return CalculateArc(h1, h2, R1, R2, A, L, V);
    case 3:
      return CalculateTransition(h1, h2, R1, R2, L, V);
    case 5:
      return CalculateTwoRadii(h1, h2, R1, R2, L, V);
    default:
      return 0;
  }
}

// Exactly one of speed and length must be unknown. When both or neither are unknown, the result is
// -10 and nothing is written.
int CqRailReqServerBase::CalculateStraight(DT_Double* L, DT_Double* V) {
  const bool speedUnknown = IsMarker(V, kUnknown);
  const bool lengthUnknown = IsMarker(L, kUnknown);
  if (speedUnknown && !lengthUnknown) {
    if (!MaxSpeedWRTLen(V, L)) return -1810;
    return 18;
  }
  if (lengthUnknown && !speedUnknown) {
    if (!MinLengthWRTSpeed(L, V)) return -1910;
    return 19;
  }
  return -10;
}

int CqRailReqServerBase::CalculateArc(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                      DT_Double* A, DT_Double* L, DT_Double* V) {
  const bool radiusUnknown = IsMarker(R1, kUnknown);
  const bool speedUnknown = IsMarker(V, kUnknown);
  const bool cantUnknown = CantUnknown(h1);
  const bool lengthUnknown = IsMarker(L, kUnknown);
  const bool noLength = IsMarker(L, kNotUsed);

  // With both radius and speed unknown there is nothing to derive either from.
  if (radiusUnknown && speedUnknown) return -20;
  if (radiusUnknown) {
    if (cantUnknown) {
      // The largest cant whose radius range (at least the radius for the
      // cant and for the speed, at most the radius for the cant excess) is
      // not empty.
      DT_Int cant;
      if (!MaxCant(&cant)) return -910;
      // The search lowers the cant a millimetre per pass: a largest cant
      // beyond any railway's would keep it going for hours.
      if (cant.Get() > normcheck::kLargestPossibleCant) return -910;
      DT_Double forCant, forSpeed, largest;
      double smallest = 0.0;
      // Each pass takes the smallest radius the cant allows (the larger of the cant and speed
      // minima) and the largest radius it allows. The cant drops 1 mm until that range holds a
      // radius. Example: at cant 150 a smallest radius of 800 m and a largest of 700 m send the
      // search to cant 149.
      for (;;) {
        if (!MaxHRadiusWRTMaxCant(&forCant, &cant)) return -2430;
        if (!MaxHRadiusWRTCantAndMaxSpeed(&forSpeed, V, &cant)) return -2410;
        smallest = std::max(forCant.Get(), forSpeed.Get());
        if (!MaxHRadius(&largest, &cant)) return -2420;
        // A cant below 0 also ends the loop. R1 then gets the smallest radius of that last pass,
        // even if the range never opened.
        if (smallest <= largest.Get() || cant.Get() < 0) break;
        cant.InitRel(-1);
      }
      R1->Init(smallest);
      h1->Init(&cant);
      if (lengthUnknown) {
        if (!MinLengthWRTSpeed(L, V)) return -750;
      } else if (L->Get() < 0.0) {
        return -902;
      }
      // The speed is given in this branch; -9 marks a dimensioning speed above it.
      return DimSpeed.Get() > V->Get() ? -9 : 9;
    }
    DT_Double forCant, forSpeed, largest;
    if (!MaxHRadiusWRTMaxCant(&forCant, h1)) return -110;
    if (!MaxHRadiusWRTCantAndMaxSpeed(&forSpeed, V, h1)) return -120;
    // The absolute values are used, so R1 is the larger of the two minimum radii whatever sign the
    // rules return.
    R1->Init(std::max(forCant.Abs(), forSpeed.Abs()));
    if (lengthUnknown && !MinLengthWRTSpeed(L, V)) return -750;
    if (!MaxHRadius(&largest, h1)) return -130;
    R2->Init(largest.Abs());
    // -4 when the largest allowed radius is below the smallest one. A largest radius of zero never
    // gives -4.
    return !IsZero(R2->Get()) && R2->Get() < R1->Get() ? -4 : 1;
  }

  if (!speedUnknown) {
    // Radius and speed given: only an unknown cant is left to solve.
    if (h1->Get() != kUnknownCant) return -20;
    // Any Variant_2 result but 1, including -3 and its stop codes, becomes 0 here.
    return Variant_2(h1, h2, R1, L, V) == 1 ? 2 : 0;
  }

  if (!cantUnknown) {
    DT_Double speed;
    // The cant-excess variant of the speed rule is chosen when A carries the kImaxKPOption marker.
    if (!MaxSpeedWRTDCant(&speed, R1, h1, IsMarker(A, kImaxKPOption) ? 1 : 0)) return -310;
    // The speed from the cant is capped by the dimensioning speed before any length is considered.
    const double vc = std::min(speed.Get(), DimSpeed.Get());
    if (noLength) {
      V->Init(Round5(std::fabs(vc)));
      return 4;
    }
    if (lengthUnknown) {
      V->Init(Round5(std::fabs(vc)));
      if (!MinLengthWRTSpeed(L, V)) return -750;
      return 5;
    }
    DT_Double forLength;
    if (!MaxSpeedWRTLen(&forLength, L)) return -340;
    // With a given length the speed is also capped by what that length allows, and the result code
    // is 3.
    V->Init(Round5(std::min(std::fabs(vc), forLength.Abs())));
    return 3;
  }

  // Cant and speed unknown: the largest cant the radius allows, then the
  // speed it gives.
  DT_Int largest, forRadius, slow;
  if (!MaxCant(&largest)) return -610;
  if (!MaxCantWRTRadius(&forRadius, R1)) return -620;
  if (!MaxCantWRTRadiusVg(&slow, R1, nullptr)) return -630;
  // Known radius, unknown cant: both cants start at the smallest of the three cant limits.
  h2->Init(Min3(largest.Get(), forRadius.Get(), slow.Get()));
  h1->Init(h2);
  DT_Double speed;
  if (!MaxSpeedWRTDCant(&speed, R1, h2, 0)) return -640;
  const double vc = speed.Get();
  // When the dimensioning speed is the slower one, h1 becomes the cant needed at that speed, and
  // h2's Vg limit is recomputed with it.
  if (DimSpeed.Get() < vc) {
    if (!MaxCantWRTRadiusSpeedImax(h1, R1, &DimSpeed)) return -650;
    if (!MaxCantWRTRadiusVg(&slow, R1, &DimSpeed)) return -630;
    h2->Init(Min3(largest.Get(), forRadius.Get(), slow.Get()));
  }
  if (noLength) {
    const int r = Variant_8(h1, h2, R1, V);
    if (r == 0) return -800;
    // Stop codes come up unchanged; every other non-zero result gives 8.
    if (Stopped(r)) return r;
    return 8;
  }
  if (lengthUnknown) {
    V->Init(Round5(std::min(std::fabs(vc), DimSpeed.Get())));
    if (!MinLengthWRTSpeed(L, V)) return -750;
    return 7;
  }
  DT_Double forLength;
  if (!MaxSpeedWRTLen(&forLength, L)) return -645;
  V->Init(Round5(std::min(std::min(std::fabs(vc), DimSpeed.Get()), forLength.Abs())));
  // If the cant's speed exceeds the length-limited speed, h1 is recomputed for the length-limited
  // speed; otherwise h1 takes h2.
  if (vc > forLength.Get()) {
    if (!MaxCantWRTRadiusSpeedImax(h1, R1, &forLength)) return -650;
  } else {
    h1->Init(h2);
  }
  return 6;
}

int CqRailReqServerBase::CalculateTransition(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                             DT_Double* L, DT_Double* V) {
  // The resulting radius and the cant change are fixed here, and rampLength (the least length for
  // that change) is a floor on every length computed below.
  DT_Double rres(ResultingRadius(R1->Get(), R2->Get()));
  DT_Int dh;
  // -2 when the cant change does not fit in an int.
  if (!CantChange(h1, h2, &dh)) return -2;
  DT_Double rampLength;
  if (!MinLengthWRTCant(&rampLength, &dh)) return -1110;

  const bool speedUnknown = IsMarker(V, kUnknown);
  const bool lengthUnknown = IsMarker(L, kUnknown);
  const bool bothCants = !CantUnknown(h1) && !CantUnknown(h2);

  // The three rules only guard this branch: a failure stops with its code, but their values are
  // not used. Variant_17 or Variant_15 then fills in speed and length, and its result is not
  // checked.
  if (lengthUnknown && speedUnknown) {
    DT_Double speed, forRadius, forRate;
    if (!MaxSpeedWRTDCant(&speed, &rres, &dh, 0)) return -15110;
    if (!MinLengthWRTRadCant(&forRadius, &rres, &speed, &dh)) return -15120;
    if (!LengthWRTSpeedDCant(&forRate, &speed, &dh)) return -15130;
    if (bothCants) {
      Variant_17(h1, h2, R1, R2, V, L);
      return 17;
    }
    Variant_15(h1, h2, R1, R2, V, L);
    return 15;
  }

  if (lengthUnknown && bothCants) {
    DT_Double forRadius, forRate;
    if (!MinLengthWRTRadCant(&forRadius, &rres, V, &dh)) return -1110;
    if (!LengthWRTSpeedDCant(&forRate, V, &dh)) return -1120;
    // The length is the largest of the three minima. For example, 60, 45 and 72 give 72.
    L->Init(std::max(std::max(forRadius.Get(), forRate.Get()), rampLength.Get()));
    return 11;
  }

  if (lengthUnknown) {
    bool exceeded = false;
    DT_Double* radii[2] = {R1, R2};
    DT_Int* cants[2] = {h1, h2};
    // A straight end gets cant 0. An unknown cant receives Variant_2's largest allowed cant,
    // because the end's cant is passed as its second cant. A known cant only marks whether the
    // given speed exceeds what it allows.
    for (int end = 0; end < 2; ++end) {
      if (IsZero(radii[end]->Get())) {
        cants[end]->Init(0);
      } else if (cants[end]->Get() == kUnknownCant) {
        DT_Int scratch;
        const int r = Variant_2(&scratch, cants[end], radii[end], L, V);
        if (r == 0) return -16010;
        // Variant_2's -1 and -3 are not stop codes and are passed over here.
        if (Stopped(r)) return r;
      } else {
        DT_Double speed;
        if (!MaxSpeedWRTDCant(&speed, radii[end], cants[end], 0)) return -15150;
        if (V->Get() > std::min(speed.Get(), DimSpeed.Get())) exceeded = true;
      }
    }
    // Unlike CantChange, this uses the signed cants as they now stand, after the loop above has
    // filled them in.
    const long long d = std::llabs(static_cast<long long>(h1->Get()) - h2->Get());
    if (d > INT_MAX) return -2;
    DT_Int change(static_cast<int>(d));
    DT_Double forRadius, forRate;
    if (!MinLengthWRTRadCant(&forRadius, &rres, V, &change)) return -16160;
    if (!LengthWRTSpeedDCant(&forRate, V, &change)) return -16170;
    L->Init(std::max(std::max(forRadius.Get(), forRate.Get()), rampLength.Get()));
    // 1 instead of 16 flags a given speed too high for a known cant at either end.
    return exceeded ? 1 : 16;
  }

  if (!speedUnknown) {
    // Speed, length and both cants known leave nothing to solve.
    if (bothCants) return -30;
    DT_Int needed;
    if (!CantWRTLengthRadiusSpeed(&needed, L, &rres, V)) return -1210;
    // The cant the rate of cant change allows over the length is a limit
    // only when the first radius is unknown; the length's own ramp limit
    // needs an unknown speed, which this branch never has.
    DT_Int forSpeed(kUnknownCant);
    // forSpeed stays at the unknown marker unless R1 is unknown, and forLength is always the
    // marker. This limit therefore comes from MaxCant alone unless the rate rule runs.
    if (IsMarker(R1, kUnknown) && !CantWRTLengthSpeed(&forSpeed, L, V)) return -1220;
    const int forLength = kUnknownCant;
    DT_Int largest;
    if (!MaxCant(&largest)) return -1240;
    int other = Min3(forSpeed.Get(), forLength, largest.Get());
    // A negative cap, or one equal to the largest cant, sets the other cant to 0.
    if (other < 0 || other == largest.Get()) other = 0;
    const double r1 = std::fabs(R1->Get());
    const double r2 = std::fabs(R2->Get());
    // The needed cant goes to h2 when R2 is larger in size, or when R1 is straight and R2 is not;
    // otherwise it goes to h1.
    if (r1 < r2 || (IsZero(R1->Get()) && !IsZero(R2->Get()))) {
      h2->Init(&needed);
      h1->Init(other);
    } else {
      h1->Init(&needed);
      h2->Init(other);
    }
    return 12;
  }

  if (bothCants) {
    const int r = Variant_13(V, L, &rres, &dh);
    // Variant_13's 0 returns 0 and its stop codes come up unchanged; -1 and -6 give 13.
    if (r == 0) return 0;
    if (Stopped(r)) return r;
    return 13;
  }

  // Length given, speed and a cant unknown: fill in the cants, then adjust
  // one of them until the speed the length allows is highest.
  DT_Double lengthNeeded(kUnknown);
  // Variant_15 writes the cants and speed, and puts the length it needs into lengthNeeded, so the
  // given L stays untouched. Its result is not checked.
  Variant_15(h1, h2, R1, R2, V, &lengthNeeded);
  // Variant_15 may have changed the cants, so the change and its ramp length are computed again.
  if (!CantChange(h1, h2, &dh)) return -2;
  if (!MinLengthWRTCant(&rampLength, &dh)) return -1110;

  DT_Int* adjusted = nullptr;
  DT_Int* kept = nullptr;
  const bool zero1 = IsZero(R1->Get());
  const bool zero2 = IsZero(R2->Get());
  const double r1 = std::fabs(R1->Get());
  const double r2 = std::fabs(R2->Get());
  // The cant adjusted is at the end with the smaller non-zero radius in size. Two equal radii give
  // -1129, with only Variant_15's writes made.
  if (zero1 || (!zero2 && r2 < r1)) {
    adjusted = h2;
    kept = h1;
  } else if (zero2 || r1 < r2) {
    adjusted = h1;
    kept = h2;
  } else {
    return -1129;
  }

  // A length below the ramp minimum sets the adjusted cant to the kept cant plus the cant that the
  // length allows. Variant_13 then sets the speed for that change; neither result is checked.
  if (L->Get() < rampLength.Get()) {
    DT_Int rampCant;
    CantWRTLength(&rampCant, L);
    const long long sum = static_cast<long long>(kept->Get()) + rampCant.Get();
    if (sum > INT_MAX || sum < INT_MIN) return -2;
    adjusted->Init(static_cast<int>(sum));
    Variant_13(V, L, &rres, &rampCant);
  }

  if (L->Get() < lengthNeeded.Get()) {
    if (!CantChange(h1, h2, &dh)) return -2;
    if (!MinLengthWRTCant(&rampLength, &dh)) return -1110;
    // Captures dh and rampLength by reference, so each call uses the values recomputed just above.
    auto required = [&](DT_Double* out) {
      DT_Double forRadius, forRate;
      if (!MinLengthWRTRadCant(&forRadius, &rres, V, &dh)) return -1110;
      if (!LengthWRTSpeedDCant(&forRate, V, &dh)) return -1120;
      out->Init(std::max(std::max(forRadius.Get(), forRate.Get()), rampLength.Get()));
      return 1;
    };
    DT_Double lr;
    int r = required(&lr);
    if (r != 1) return r;
    // Lowers the speed one kSpeedStep at a time until the required length fits within L, or the
    // speed leaves 0 to kSpeedLimit.
    while (L->Get() < lr.Get() && V->Get() >= 0.0 && V->Get() <= kSpeedLimit) {
      V->InitRel(-normcheck::kSpeedStep);
      if ((r = required(&lr)) != 1) return r;
    }
    // -8 when the speed stands at kSpeedLimit after the loop.
    if (IsMarker(V, kSpeedLimit)) return -8;
  }

  // Lower the adjusted cant while the speed does not drop; then take back
  // the last step.
  double remembered = 0.0;
  // Example: with V = 80 at the start, 85 after lowering to 99 and 82 at 98, the loop ends at 98.
  // The steps below then restore cant 99 and speed 85.
  do {
    // Stops before the decrement could overflow the cant.
    if (adjusted->Get() == INT_MIN) return -2;
    adjusted->InitRel(-1);
    if (!CantChange(h1, h2, &dh)) return -2;
    remembered = V->Get();
    Variant_13(V, L, &rres, &dh);
  } while (V->Get() >= remembered && adjusted->Get() >= -1);
  adjusted->InitRel(1);
  V->Init(remembered);
  return 14;
}

// The second cant is neither read nor written.
int CqRailReqServerBase::CalculateTwoRadii(DT_Int* h1, DT_Int*, DT_Double* R1, DT_Double* R2,
                                           DT_Double* L, DT_Double* V) {
  DT_Double rres(ResultingRadius(R1->Get(), R2->Get()));
  DT_Double forLength;
  // Both limits are computed for every branch, so their failure stops even branches that do not
  // use them.
  if (!MaxSpeedWRTLen(&forLength, L)) return -2000;
  DT_Int largest;
  if (!MaxCant(&largest)) return -2010;

  const bool speedUnknown = IsMarker(V, kUnknown);
  const bool lengthUnknown = IsMarker(L, kUnknown);
  const bool radiusUnknown = IsMarker(R1, kUnknown);
  const bool reverse = R1->Get() * R2->Get() < 0.0;

  // The only branch that solves a cant: the first cant is the marker, and both radii are known.
  if (h1->Get() == kUnknownCant && !radiusUnknown && !IsMarker(R2, kUnknown)) {
    // Two radii equally large have no resulting radius (it would be
    // infinite, and so the speed and length from it): nothing is changed.
    const bool equal = !IsZero(R1->Get()) && IsZero(std::fabs(R1->Get()) - std::fabs(R2->Get()));
    // Returns before anything is written, as the constant's comment states.
    if (equal || !std::isfinite(rres.Get())) return kEqualRadiiTwoRadii;
    DT_Int forRadius, slow;
    if (!MaxCantWRTRadius(&forRadius, R1)) return -2020;
    if (!MaxCantWRTRadiusVg(&slow, R1, nullptr)) return -2030;
    const int joint = Min3(largest.Get(), forRadius.Get(), slow.Get());
    if (speedUnknown) {
      h1->Init(joint);
      DT_Double speed;
      if (!MaxSpeedWRTDCant(&speed, &rres, h1, 0)) return -2310;
      V->Init(Round5(speed.Get()));
      if (lengthUnknown && !MinLengthWRTSpeed(L, V)) return -2330;
      return 23;
    }
    DT_Double forSpeed;
    if (!MinLengthWRTSpeed(&forSpeed, V)) return -2010;
    DT_Int needed;
    if (!MaxCantWRTRadiusSpeedImax(&needed, &rres, V)) return -2020;
    // Radii of opposite sign (reverse curves) get cant 0. Otherwise the cant is the needed cant
    // for the resulting radius, limited by the joint cap.
    h1->Init(reverse ? 0 : std::min(needed.Get(), joint));
    // forSpeed is copied into L only when the length is unknown.
    if (lengthUnknown) L->Init(&forSpeed);
    return 20;
  }

  if (speedUnknown) {
    DT_Double forCant, forRadii;
    if (!MaxSpeedWRTDCant(&forCant, R1, h1, 0)) return -2110;
    if (!MaxSpeedWRTRad(&forRadii, R1, R2)) return -2120;
    // Only a reverse curve is also limited by the two-radii speed rule.
    V->Init(reverse ? std::min(forCant.Get(), forRadii.Get()) : forCant.Get());
    if (lengthUnknown) {
      if (!MinLengthWRTSpeed(L, V)) return -2130;
    } else {
      // A given length caps the speed before the final rounding.
      V->Init(std::min(V->Get(), forLength.Get()));
    }
    V->Init(Round5(V->Get()));
    return 21;
  }

  if (radiusUnknown) {
    // The first radius whose resulting radius with the second is the
    // radius the speed needs at cant 0.
    DT_Double target;
    DT_Int noCant(0);
    if (!MaxHRadiusWRTCantAndMaxSpeed(&target, V, &noCant)) return -2410;
    const double r2 = R2->Get();
    // Example: with r2 = 500, the start r1 = 100 gives a resulting radius of 100*500/400 = 125.
    // Each round moves r1 by step towards the target.
    double r1 = kRadiusSearchStart;
    double step = kRadiusSearchStart;
    double resulting = ResultingRadius(r1, r2);
    double previous = resulting;
    for (int round = 0;
         std::fabs(target.Get() - resulting) > kRadiusMatch && round < kRadiusSearchRounds;
         ++round) {
      r1 += target.Get() - resulting > 0.0 ? step : -step;
      // The previous value is refreshed every second round. The step halves when the result has
      // moved less than kTolerance since then, so the search narrows once it stalls or swings
      // across the target.
      if (round % 2 == 0) previous = resulting;
      resulting = ResultingRadius(r1, r2);
      if (std::fabs(resulting - previous) < kTolerance) step /= 2.0;
    }
    // R1 takes the last trial radius even when 500 rounds ended without a match.
    R1->Init(r1);
    if (lengthUnknown && !MinLengthWRTSpeed(L, V)) return -2220;
    return 22;
  }
  // Known cant and radius with a given speed leave nothing to solve here.
  return -50;
}

// --- solvers

int CqRailReqServerBase::Variant_2(DT_Int* h1, DT_Int* h2, DT_Double* R, DT_Double* L,
                                   DT_Double* V) {
  if (!h1 || !h2 || !R || !L || !V) return -1;
  // The caller's speed is rounded in place before any rule reads it.
  V->Init(Round5(V->Get()));
  DT_Int needed, largest, forRadius, slow;
  if (!MaxCantWRTRadiusSpeedImax(&needed, R, V)) return -210;
  if (!MaxCant(&largest)) return -240;
  if (!MaxCantWRTRadius(&forRadius, R)) return -220;
  if (!MaxCantWRTRadiusVg(&slow, R, nullptr)) return -230;
  // h1 is the cant the speed needs, and h2 is the largest cant allowed at this radius.
  h1->Init(&needed);
  h2->Init(Min3(largest.Get(), forRadius.Get(), slow.Get()));
  if (IsMarker(L, kUnknown) && !MinLengthWRTSpeed(L, V)) return -2220;
  // -3 when the allowed cant is below the needed one. Both cants have already been written.
  if (AbsCant(h2->Get()) < AbsCant(h1->Get())) return -3;
  // A negative needed cant is clamped to 0 only after the comparison.
  if (h1->Get() < 0) h1->Init(0);
  return 1;
}

// Variant_15 passes the same cant as h1 and h2, so the copies between them then act on one value.
int CqRailReqServerBase::Variant_8(DT_Int* h1, DT_Int* h2, DT_Double* R, DT_Double* V) {
  if (!h1 || !h2 || !R || !V) return -1;
  DT_Int largest, forRadius, slow;
  if (!MaxCant(&largest)) return -610;
  if (!MaxCantWRTRadius(&forRadius, R)) return -620;
  if (!MaxCantWRTRadiusVg(&slow, R, nullptr)) return -630;
  h2->Init(Min3(largest.Get(), forRadius.Get(), slow.Get()));
  h1->Init(h2);
  DT_Double speed;
  if (!MaxSpeedWRTDCant(&speed, R, h2, 0)) return -640;
  V->Init(Round5(std::min(speed.Abs(), DimSpeed.Get())));
  // When the dimensioning speed is below the cant's speed, the cant is recomputed for that speed,
  // and h2 follows it.
  if (DimSpeed.Get() < speed.Get()) {
    if (!MaxCantWRTRadiusSpeedImax(h1, R, &DimSpeed)) return -650;
    h2->Init(h1);
  }
  return 1;
}

int CqRailReqServerBase::Variant_13(DT_Double* V, DT_Double* L, DT_Double* R, DT_Int* dh) {
  if (!V || !L || !R || !dh) return -1;
  DT_Double forLength, forRate, rampLength;
  if (!SpeedWRTLenRadCant(&forLength, L, R, dh)) return -1310;
  if (!MaxSpeedWRTLenDCant(&forRate, L, dh)) return -1320;
  // Rounding applies to the length and rate speeds; the dimensioning speed is taken as it is.
  V->Init(std::min(Round5(std::min(forLength.Abs(), forRate.Abs())), DimSpeed.Get()));
  if (!MinLengthWRTCant(&rampLength, dh)) return -1330;
  // -6 means the length is too short for the cant change. V has already been written.
  if (L->Get() < rampLength.Get()) return -6;
  return 1;
}

int CqRailReqServerBase::Variant_14(DT_Int* h1, DT_Int* h2, DT_Double* L, DT_Double* R,
                                    DT_Double* V, DT_Int* hLimit) {
  if (!h1 || !h2 || !L || !R || !V || !hLimit) return -1;
  DT_Int forLength;
  if (!CantWRTLength(&forLength, L)) return -1410;
  DT_Double speed;
  DT_Int needed, forRate;
  // Raise the speed while the cant it needs stays below the cant allowed.
  for (int round = 1; round <= kSpeedRounds; ++round) {
    speed.Init(round * normcheck::kSpeedStep);
    if (!CantWRTLengthRadiusSpeed(&needed, L, R, &speed)) return -1420;
    if (!CantWRTLengthSpeed(&forRate, L, &speed)) return -1430;
    if (needed.Get() >= Min3(forLength.Get(), forRate.Get(), hLimit->Get())) break;
  }
  V->Init(std::min(speed.Get(), DimSpeed.Get()));
  if (!CantWRTLengthSpeed(&forRate, L, V)) return -1430;
  // h2 is the least of the three cant limits at the final speed, and h1 is the cant that speed
  // needs.
  h2->Init(Min3(forLength.Get(), forRate.Get(), hLimit->Get()));
  if (!CantWRTLengthRadiusSpeed(h1, L, R, V)) return -1440;
  return 1;
}

int CqRailReqServerBase::Variant_17(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                    DT_Double* V, DT_Double* L) {
  if (!h1 || !h2 || !R1 || !R2 || !V || !L) return -1;
  DT_Double* radii[2] = {R1, R2};
  DT_Int* cants[2] = {h1, h2};
  double speeds[2];
  for (int end = 0; end < 2; ++end) {
    // A straight end contributes the dimensioning speed, so only curved ends lower the speed.
    speeds[end] = DimSpeed.Get();
    if (IsZero(radii[end]->Get())) continue;
    DT_Double speed;
    if (!MaxSpeedWRTDCant(&speed, radii[end], cants[end], 0)) return -310;
    speeds[end] = std::min(speed.Get(), DimSpeed.Get());
  }
  V->Init(Round5(std::min(speeds[0], speeds[1])));
  DT_Double rres(ResultingRadius(R1->Get(), R2->Get()));
  DT_Int dh;
  if (!CantChange(h1, h2, &dh)) return -2;
  DT_Double forRadius, forRate, forRamp;
  if (!MinLengthWRTRadCant(&forRadius, &rres, V, &dh)) return -15120;
  if (!LengthWRTSpeedDCant(&forRate, V, &dh)) return -15130;
  if (!MinLengthWRTCant(&forRamp, &dh)) return -1110;
  L->Init(std::max(std::max(forRadius.Get(), forRate.Get()), forRamp.Get()));
  return 1;
}

int CqRailReqServerBase::Variant_15(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                    DT_Double* V, DT_Double* L) {
  if (!h1 || !h2 || !R1 || !R2 || !V || !L) return -1;
  DT_Double* radii[2] = {R1, R2};
  DT_Int* cants[2] = {h1, h2};
  double speeds[2];
  for (int end = 0; end < 2; ++end) {
    // Each end starts from the dimensioning speed, which the rules below may lower.
    DT_Double speed(&DimSpeed);
    if (IsZero(radii[end]->Get())) {
      cants[end]->Init(0);
    } else if (cants[end]->Get() == kUnknownCant) {
      // The end's cant is passed as both cants, so it receives the largest cant its radius allows.
      const int r = Variant_8(cants[end], cants[end], radii[end], &speed);
      if (r == 0) return -15140;
      if (Stopped(r)) return r;
      if (DimSpeed.Get() < speed.Get()) {
        speed.Init(&DimSpeed);
        DT_Int scratch;
        // The cant is recomputed for the dimensioning speed; Variant_2's result is not checked.
        Variant_2(&scratch, cants[end], radii[end], L, &speed);
      }
    } else {
      if (!MaxSpeedWRTDCant(&speed, radii[end], cants[end], 0)) return -15150;
      speed.Init(std::min(speed.Get(), DimSpeed.Get()));
    }
    speeds[end] = speed.Get();
  }
  V->Init(Round5(std::min(speeds[0], speeds[1])));
  const long long d = std::llabs(AbsCant(h1->Get()) - AbsCant(h2->Get()));
  if (d > INT_MAX) return -2;
  DT_Int change(static_cast<int>(d));
  DT_Double rres(ResultingRadius(R1->Get(), R2->Get()));
  DT_Double forRadius, forRate, forRamp;
  if (!MinLengthWRTRadCant(&forRadius, &rres, V, &change)) return -15160;
  if (!LengthWRTSpeedDCant(&forRate, V, &change)) return -15170;
  // Its result is not checked, unlike the two length rules above.
  MinLengthWRTCant(&forRamp, &change);
  L->Init(std::max(std::max(forRadius.Get(), forRate.Get()), forRamp.Get()));
  return 1;
}
