/*
 * Extends B_Linje with plane-angle and position tests, a parallel offset line, and points stepped
 * along the line with an optional sideways offset. Some results are objects held in members
 * (vinkelVerdi, parallellLinje) and returned by pointer, so each call overwrites what the previous
 * call returned. Position tests compare PlanDir directions with Vinkel() using geomhelp::Lik, so
 * they ignore z.
 */
#include <base/B_Linje2.h>

#include <cmath>

using namespace geomhelp;

namespace {
// The truncated conversion factors of the original angle units.
constexpr double kGrader = 57.29577951;
constexpr double kGon = 63.66197723;

// The point at distance along the direction from s to e (a line of length L),
// counted from b, and the unit direction in the plane. Without length the
// line has no direction: false, instead of dividing.
bool GaaLangs(const double* b, const double* s, const double* e, double L, double distance,
              double p[3], double u[2]) {
  // The negated comparison also rejects NaN, so zero, negative, NaN and infinite lengths all fail
  // before any division.
  if (!(L > 0.0) || !std::isfinite(L)) return false;
  // L = 10 and distance = 4 give t = 0.4 and p = b + 0.4·(e − s), so the step keeps the line's
  // direction but starts from b.
  const double t = distance / L;
  p[0] = b[0] + t * (e[0] - s[0]);
  p[1] = b[1] + t * (e[1] - s[1]);
  p[2] = b[2] + t * (e[2] - s[2]);
  u[0] = (e[0] - s[0]) / L;
  u[1] = (e[1] - s[1]) / L;
  return true;
}
}  // namespace

B_Linje2::B_Linje2(DT_Punkt* start, DT_Punkt* slutt)
    : B_Linje(start, slutt), vinkelVerdi(0.0), parallellLinje(nullptr, nullptr) {
  avstandVerdi.Init(0.0);
}

B_Linje2::B_Linje2(const B_Linje2& o)
    : B_Linje(o), vinkelVerdi(o.vinkelVerdi.Get()), parallellLinje(o.parallellLinje) {}

B_Linje2& B_Linje2::operator=(const B_Linje2& o) {
  if (this != &o) {
    B_Linje::operator=(o);
    vinkelVerdi.Init(o.vinkelVerdi.Get());
    parallellLinje = o.parallellLinje;
  }
  return *this;
}

B_Linje2::~B_Linje2() = default;

// Wraps punkt in a local DT_Punkt and hands that to the base overload; callers in this document
// use the sign of the result to tell which side a point is on.
DT_Double* B_Linje2::DistTo3DLine(DT_Punkt* punkt, DT_Punkt* fot, int* paa) {
  DT_Punkt kopi(punkt);
  return B_Linje::DistTo3DLine(kopi, fot, paa);
}

// Returns the absolute difference of the two directions, folded into [0, h], where h is a half
// turn in the unit chosen by enhet: 1 scales by kGrader, 2 by kGon, and any other value leaves it
// unscaled. A null line gives nullptr.
DT_Double* B_Linje2::Vinkelforskjell(B_Linje* annen, int enhet) {
  if (!annen) return nullptr;
  const double a2 = annen->Vinkel()->Get();
  const double a1 = Vinkel()->Get();
  double v = a2 - a1;
  double h = kPi;
  if (enhet == 1) {
    v *= kGrader;
    h = kPi * kGrader;
  } else if (enhet == 2) {
    v *= kGon;
    h = kPi * kGon;
  }
  if (v < 0) v = -v;
  // With enhet 0, directions 0.1 and 6.0 give v = 5.9 > π, which folds to 2π − 5.9 ≈ 0.383.
  if (v > h) v = 2 * h - v;
  vinkelVerdi.Init(v);
  return &vinkelVerdi;
}

DT_Punkt* B_Linje2::NaermesteEndepunkt(DT_Punkt* punkt) {
  if (!punkt) return &startPunkt;
  const double dS = Dist3D(punkt->Get(), startPunkt.Get());
  const double dE = Dist3D(punkt->Get(), sluttPunkt.Get());
  return dE < dS ? &sluttPunkt : &startPunkt;
}

// Copies the first of the other line's endpoints, start before end, that lies strictly between
// this line's ends, where the directions to start and end differ by a half turn within 1e-4;
// otherwise returns 0 and leaves ut unchanged.
int B_Linje2::EndepunktPaaLinje(B_Linje* annen, DT_Punkt* ut) {
  if (!annen || !ut) return 0;
  DT_Punkt* kandidater[2] = {annen->StartPunkt(), annen->SluttPunkt()};
  for (DT_Punkt* c : kandidater) {
    const double a = PlanDir(startPunkt.Get(), c->Get()) - PlanDir(sluttPunkt.Get(), c->Get());
    if (geomhelp::Lik(std::fabs(a), kPi, 1e-4)) {
      ut->Init(static_cast<const DT_Punkt*>(c));
      return 1;
    }
  }
  return 0;
}

// Both endpoints move by d along the direction a quarter turn below Vinkel(); a negative d moves
// to the other side, and a null d puts both ends at the origin.
B_Linje* B_Linje2::ParallellLinje(DT_Double* d) {
  const double phi = Vinkel()->Get() - kPi / 2;
  DT_Punkt s(0.0, 0.0, 0.0);
  DT_Punkt e(0.0, 0.0, 0.0);
  if (d) {
    s.InitPolar(phi, d->Get(), startPunkt.Get());
    e.InitPolar(phi, d->Get(), sluttPunkt.Get());
  }
  parallellLinje.StartPunkt(&s);
  parallellLinje.SluttPunkt(&e);
  return &parallellLinje;
}

int B_Linje2::PunktPaaLinje(DT_Punkt* p) {
  if (!p) return 0;
  if (geomhelp::Lik(Dist3D(startPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  if (geomhelp::Lik(Dist3D(sluttPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  const double dS = PlanDir(startPunkt.Get(), p->Get());
  const double dE = PlanDir(sluttPunkt.Get(), p->Get());
  // Equal directions from both ends put p on an extension beyond one end; otherwise p lies between
  // the ends exactly when PlanDir from the start equals Vinkel().
  if (geomhelp::Lik(dS, dE, 1e-9)) return 0;
  return geomhelp::Lik(Vinkel()->Get(), dS, 1e-9) ? 1 : 0;
}

int B_Linje2::PunktIForlengelsen(DT_Punkt* p) {
  if (!p) return 0;
  if (geomhelp::Lik(Dist3D(sluttPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  return geomhelp::Lik(PlanDir(sluttPunkt.Get(), p->Get()), Vinkel()->Get(), 1e-9) ? 1 : 0;
}

// Tests for p on the start point or behind it, where start→p points the same way as end→start.
int B_Linje2::PunktIForlengelsenBakover(DT_Punkt* p) {
  if (!p) return 0;
  if (geomhelp::Lik(Dist3D(startPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  return geomhelp::Lik(PlanDir(startPunkt.Get(), p->Get()),
                       PlanDir(sluttPunkt.Get(), startPunkt.Get()), 1e-9)
             ? 1
             : 0;
}

int B_Linje2::PunktLangsLinje(DT_Punkt* ut, DT_Double* avstand, DT_Double* sideAvstand,
                              double sideVinkel, DT_Punkt* fraPunkt) {
  if (!ut || !avstand) return ErrorKode(-1);
  const double L = Lengde()->Get();
  double p[3], u[2];
  if (!GaaLangs(fraPunkt ? fraPunkt->Get() : startPunkt.Get(), startPunkt.Get(), sluttPunkt.Get(),
                L, avstand->Get(), p, u))
    return ErrorKode(-1);
  if (sideAvstand && !geomhelp::Lik(sideAvstand->Get(), 0.0, 1e-9)) {
    const double ev = sideAvstand->Get();
    // Rotates u by sideVinkel with the standard rotation: sideVinkel = π/2 and u = (1, 0) give an
    // offset of (0, ev). z is left alone.
    p[0] += ev * (u[0] * std::cos(sideVinkel) - u[1] * std::sin(sideVinkel));
    p[1] += ev * (u[0] * std::sin(sideVinkel) + u[1] * std::cos(sideVinkel));
  }
  ut->Init(p[0], p[1], p[2]);
  return 1;
}

int B_Linje2::PunktLangsLinje(DT_Punkt* ut, DT_Double* avstand, DT_Punkt* dreiePunkt,
                              double sideAvstand, DT_Punkt* fraPunkt) {
  const bool medSide = !geomhelp::Lik(sideAvstand, 0.0, 1e-9);
  if (!ut || !avstand || (medSide && !dreiePunkt)) return ErrorKode(-1);
  const double L = Lengde()->Get();
  double p[3], u[2];
  if (!GaaLangs(fraPunkt ? fraPunkt->Get() : startPunkt.Get(), startPunkt.Get(), sluttPunkt.Get(),
                L, avstand->Get(), p, u))
    return ErrorKode(-1);
  if (medSide) {
    const double a = dreiePunkt->Get()[0];
    const double bb = dreiePunkt->Get()[1];
    // (a, bb) is multiplied into u as a complex number and is not normalised, so its length scales
    // the offset: (0, 1) with u = (1, 0) gives (0, sideAvstand).
    p[0] += sideAvstand * (a * u[0] - bb * u[1]);
    p[1] += sideAvstand * (a * u[1] + bb * u[0]);
  }
  ut->Init(p[0], p[1], p[2]);
  return 1;
}
