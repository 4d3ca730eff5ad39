/*
 * A straight 3D segment between a start and an end point, with plan direction, length, grade,
 * point-to-line distance, positions along it and intersection with another segment. Queries write
 * their answer into member fields and return pointers to them. Lengde, Vinkel, DX, DY and
 * StigningsTall share resultatVerdi, so the next such call overwrites a value a caller still
 * holds; DistTo3DLine uses avstandVerdi and MidtPunkt uses resultatPunkt. Failures go through
 * ErrorKode, which stores the code and returns 0.
 */
#include <base/B_Linje.h>

#include "GeomInternal.h"

#include <cmath>

using namespace geomhelp;

namespace {
// Tolerance of the intersection: wider than the library's usual 1e-9.
constexpr double kSkjTol = 5e-9;

inline double* P(DT_Punkt& p) { return p.Get(); }
}  // namespace

// A NULL argument leaves that end at the origin.
B_Linje::B_Linje(DT_Punkt* start, DT_Punkt* slutt)
    : startPunkt(0.0, 0.0, 0.0),
      sluttPunkt(0.0, 0.0, 0.0),
      resultatPunkt(0.0, 0.0, 0.0),
      resultatVerdi(0.0),
      avstandVerdi(0.0) {
  if (start) startPunkt.Init(start);
  if (slutt) sluttPunkt.Init(slutt);
}

B_Linje::B_Linje(const B_Linje& o)
    : DataType(),
      startPunkt(o.startPunkt),
      sluttPunkt(o.sluttPunkt),
      resultatPunkt(o.resultatPunkt),
      resultatVerdi(o.resultatVerdi.Get()),
      avstandVerdi(o.avstandVerdi.Get()) {}

B_Linje& B_Linje::operator=(const B_Linje& o) {
  if (this != &o) {
    startPunkt = o.startPunkt;
    sluttPunkt = o.sluttPunkt;
    resultatPunkt = o.resultatPunkt;
    resultatVerdi.Init(o.resultatVerdi.Get());
    avstandVerdi.Init(o.avstandVerdi.Get());
  }
  return *this;
}

B_Linje::~B_Linje() = default;

DT_Punkt* B_Linje::StartPunkt(DT_Punkt* p) {
  if (p) startPunkt.Init(p);
  return &startPunkt;
}

DT_Punkt* B_Linje::SluttPunkt(DT_Punkt* p) {
  if (p) sluttPunkt.Init(p);
  return &sluttPunkt;
}

B_Linje* B_Linje::Init(B_Linje* other) {
  if (other) {
    startPunkt.Init(&other->startPunkt);
    sluttPunkt.Init(&other->sluttPunkt);
  }
  return this;
}

B_Linje* B_Linje::Init(DT_Punkt* start, DT_Punkt* slutt) {
  if (start) startPunkt.Init(start);
  if (slutt) sluttPunkt.Init(slutt);
  return this;
}

// Example: (0,0,0) and (2,4,6) give (1,2,3).
DT_Punkt* B_Linje::MidtPunkt() {
  const double* s = P(startPunkt);
  const double* e = P(sluttPunkt);
  resultatPunkt.Init((s[0] + e[0]) / 2, (s[1] + e[1]) / 2, (s[2] + e[2]) / 2);
  return &resultatPunkt;
}

// Counterclockwise from the x axis. Example: start (0,0), end (0,-1) gives atan2 = -pi/2, lifted
// by PlanDir to 3pi/2.
DT_Double* B_Linje::Vinkel() {
  double v = PlanDir(P(startPunkt), P(sluttPunkt));
  // PlanDir already lies in (-1e-9, 2*pi]; these loops only lift the values
  // just below 0 and end at once on NaN.
  while (v < 0.0) v += kTwoPi;
  while (v > kTwoPi) v -= kTwoPi;
  resultatVerdi.Init(v);
  return &resultatVerdi;
}

// Includes the height difference. Example: (0,0,0) to (3,4,12) gives 13.
DT_Double* B_Linje::Lengde() {
  resultatVerdi.Init(Dist3D(P(startPunkt), P(sluttPunkt)));
  return &resultatVerdi;
}

DT_Double* B_Linje::LengdeFraStartTil(DT_Punkt* p) {
  if (!p) return nullptr;
  resultatVerdi.Init(Dist3D(P(startPunkt), p->Get()));
  return &resultatVerdi;
}

DT_Double* B_Linje::LengdeFraSluttTil(DT_Punkt* p) {
  if (!p) return nullptr;
  resultatVerdi.Init(Dist3D(P(sluttPunkt), p->Get()));
  return &resultatVerdi;
}

DT_Double* B_Linje::DX() {
  resultatVerdi.Init(P(sluttPunkt)[0] - P(startPunkt)[0]);
  return &resultatVerdi;
}

DT_Double* B_Linje::DY() {
  resultatVerdi.Init(P(sluttPunkt)[1] - P(startPunkt)[1]);
  return &resultatVerdi;
}

// dx is taken absolute, so only dy and retning set the sign. Example: start (0,10), end (-50,11),
// faktor 100: 100 * 1 / 50 = 2, or -2 with retning 0.
DT_Double* B_Linje::StigningsTall(double faktor, int retning) {
  const double s = retning ? 1.0 : -1.0;
  const double dx = std::fabs(P(sluttPunkt)[0] - P(startPunkt)[0]);
  const double dy = P(sluttPunkt)[1] - P(startPunkt)[1];
  // A segment without chainage extent has the agreed "infinite" grade.
  if (dx == 0.0)
    resultatVerdi.Init(999999999.0);
  else
    resultatVerdi.Init(s * faktor * dy / dx);
  return &resultatVerdi;
}

// The foot is always filled by SignedDist3D, so fot may be NULL here.
DT_Double* B_Linje::DistTo3DLine(DT_Punkt& punkt, DT_Punkt* fot, int* paaLinje) {
  double f[3];
  const double d = SignedDist3D(P(startPunkt), P(sluttPunkt), punkt.Get(), f, paaLinje);
  if (fot) fot->Init(f[0], f[1], f[2]);
  avstandVerdi.Init(d);
  return &avstandVerdi;
}

// Codes: -1 no x, -2 no out point, -3 when YVedX gives no height for x. The out point's z is 0.
int B_Linje::GetPosI_X(DT_Double* x, DT_Punkt* ut, double tol) {
  if (!x) return ErrorKode(-1);
  if (!ut) return ErrorKode(-2);
  double y = 0.0;
  if (!YVedX(P(startPunkt), P(sluttPunkt), x->Get(), tol, &y)) return ErrorKode(-3);
  ut->Init(x->Get(), y, 0.0);
  return 1;
}

// The ends are ordered by y so the range test works for either direction. Example: (0,0) to
// (10,20) at y = 5 gives x = 2.5. A level segment gives the end's x.
int B_Linje::GetPosI_Y(DT_Double* y, DT_Punkt* ut, double tol) {
  if (!y) return ErrorKode(-1);
  if (!ut) return ErrorKode(-2);
  const double* a = P(startPunkt);
  const double* b = P(sluttPunkt);
  if (b[1] < a[1]) {
    const double* t = a;
    a = b;
    b = t;
  }
  const double yv = y->Get();
  if (MindreEnn(yv, a[1], tol) || StorreEnn(yv, b[1], tol)) return ErrorKode(-3);
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  if (dy == 0.0)
    ut->Init(b[0], yv, 0.0);
  else
    ut->Init(a[0] + (yv - a[1]) * dx / dy, yv, 0.0);
  return 1;
}

int B_Linje::PosIoffsLangsLinje(DT_Double* avstand, DT_Punkt* ut) {
  if (!avstand || !ut) return 0;
  const double L = Lengde()->Get();
  // A line without length has no direction to walk along: refuse rather than
  // hand out a point made of NaN.
  if (!(L > 0.0) || !std::isfinite(L)) return ErrorKode(-1);
  // Distances below 0 or beyond the length extrapolate along the carrier. Example: length 10,
  // distance 5 gives the midpoint.
  const double f = avstand->Get() / L;
  const double* s = P(startPunkt);
  const double* e = P(sluttPunkt);
  ut->Init(s[0] + f * (e[0] - s[0]), s[1] + f * (e[1] - s[1]), s[2] + f * (e[2] - s[2]));
  return 1;
}

int B_Linje::NormalPaaLinjeFra(DT_Punkt* punkt, B_Linje* ut, int ubegrenset) {
  if (!punkt || !ut) return ErrorKode(-1);
  // A copy, so the out line may share points with punkt. paa starts at 1, and DistTo3DLine
  // overwrites it.
  DT_Punkt kopi(punkt->Get()[0], punkt->Get()[1], punkt->Get()[2]);
  DT_Punkt fot(0.0, 0.0, 0.0);
  int paa = 1;
  DistTo3DLine(kopi, &fot, &paa);
  ut->startPunkt.Init(&kopi);
  ut->sluttPunkt.Init(&fot);
  // The out line is filled even when the foot falls off the segment; then the result is 0 with
  // code 0.
  if (!ubegrenset && !paa) return ErrorKode(0);
  return 1;
}

// Meets the two lines in plan and gives the height of each line there. Result 1 (code 0 heights
// agree, 1 they differ) for a hit inside both segments, or any hit when ubegrenset is set.
// Otherwise 0 with the code: -3 missing argument, -2 zero length, 1 parallel, -1 vertical line not
// on the other, 2 to 7 outside a segment.
int B_Linje::SkjaeringMed(B_Linje* annen, DT_Punkt* ut, int ubegrenset) {
  if (!annen || !ut) return ErrorKode(-3);
  // Read at once: Vinkel below overwrites the same result value.
  const double len1 = Lengde()->Get();
  const double len2 = annen->Lengde()->Get();
  if (Lik(len1, 0.0, kSkjTol) || Lik(len2, 0.0, kSkjTol)) return ErrorKode(-2);

  // Copies: the out point may be one of the four end points.
  double S1[3], E1[3], S2[3], E2[3];
  for (int i = 0; i < 3; ++i) {
    S1[i] = P(startPunkt)[i];
    E1[i] = P(sluttPunkt)[i];
    S2[i] = P(annen->startPunkt)[i];
    E2[i] = P(annen->sluttPunkt)[i];
  }
  const double plan1 = DistPlan(S1, E1);
  const double plan2 = DistPlan(S2, E2);
  const bool vert1 = Lik(plan1, 0.0, kSkjTol);
  const bool vert2 = Lik(plan2, 0.0, kSkjTol);
  if (vert1 && vert2) return ErrorKode(1);

  double a1 = Vinkel()->Get();
  double a2 = annen->Vinkel()->Get();
  if (Lik(a1, kTwoPi, kSkjTol)) a1 = 0.0;
  if (Lik(a2, kTwoPi, kSkjTol)) a2 = 0.0;
  // -999 marks a line that is vertical in plan, so it matches no real direction in the parallel
  // test.
  if (vert1) a1 = -999.0;
  if (vert2) a2 = -999.0;
  // The opposite direction: a2 = pi/4 gives b = 5pi/4; a1 equal to either means parallel.
  double b = a2 + kPi;
  if (!vert2) b = Fold0To2Pi(b);
  if (Lik(a1, a2, kSkjTol) || Lik(a1, b, kSkjTol)) return ErrorKode(1);

  const double dx1 = E1[0] - S1[0], dy1 = E1[1] - S1[1];
  const double dx2 = E2[0] - S2[0], dy2 = E2[1] - S2[1];
  const bool steil1 = Lik(dx1, 0.0, kSkjTol);
  const bool steil2 = Lik(dx2, 0.0, kSkjTol);
  double k1 = 0.0, c1 = 0.0, k2 = 0.0, c2 = 0.0;
  // Each line as y = k x + c, unless it runs along the y axis.
  if (!steil1) {
    k1 = dy1 / dx1;
    c1 = S1[1] - k1 * S1[0];
  }
  if (!steil2) {
    k2 = dy2 / dx2;
    c2 = S2[1] - k2 * S2[0];
  }

  auto planLik = [](const double* a, const double* c) {
    return Lik(std::fabs(a[0] - c[0]) + std::fabs(a[1] - c[1]), 0.0, kSkjTol);
  };
  auto dirUten2Pi = [](const double* a, const double* c) {
    double d = PlanDir(a, c);
    if (Lik(d, kTwoPi, kSkjTol)) d = 0.0;
    return d;
  };

  double xi = 0.0, yi = 0.0;
  // A vertical line is one point in plan. It meets the other line only when that point lies on the
  // other's carrier, seen in either direction from its start.
  if (vert1) {
    const double d = dirUten2Pi(S2, S1);
    if (planLik(S1, S2) || Lik(d, a2, kSkjTol) || Lik(d, b, kSkjTol)) {
      xi = S1[0];
      yi = S1[1];
    } else {
      return ErrorKode(-1);
    }
  } else if (vert2) {
    const double d = dirUten2Pi(S1, S2);
    const double a1b = Fold0To2Pi(a1 + kPi);
    if (planLik(S1, S2) || Lik(d, a1, kSkjTol) || Lik(d, a1b, kSkjTol)) {
      xi = S2[0];
      yi = S2[1];
    } else {
      return ErrorKode(-1);
    }
  } else if (steil1 && steil2) {
    // Both lines run along the y axis within the tolerance but their
    // directions were not found parallel: there is no usable slope for either,
    // so they count as parallel.
    return ErrorKode(1);
  } else if (steil1) {
    xi = S1[0];
    yi = k2 * xi + c2;
  } else if (steil2) {
    xi = S2[0];
    yi = k1 * xi + c1;
  } else {
    // Example: k1 = 1, c1 = 0, k2 = -1, c2 = 2 gives x = 1, y = 1.
    const double den = k1 - k2;
    if (den == 0.0) return ErrorKode(1);
    xi = (c2 - c1) / den;
    yi = k1 * xi + c1;
  }
  if (!std::isfinite(xi) || !std::isfinite(yi)) return ErrorKode(1);
  ut->Init(xi, yi, 0.0);

  const double pxy[3] = {xi, yi, 0.0};
  double z1 = S1[2];
  double z2 = S2[2];
  if (!vert1) {
    // The plan distance from the start is made negative when the point lies behind it. The height
    // is then interpolated. Example: z 0 to 10 over a plan length of 20, d = 5, gives 2.5.
    double d = DistPlan(S1, pxy);
    if (!Lik(dirUten2Pi(S1, pxy), a1, kSkjTol) && d > 0) d = -d;
    z1 = S1[2] + (E1[2] - S1[2]) * d / plan1;
    // A vertical line has no height of its own at the point, so it takes the other line's height.
    // Its z range is tested below.
    if (vert2) z2 = z1;
  }
  if (!vert2) {
    double d = DistPlan(S2, pxy);
    if (!Lik(dirUten2Pi(S2, pxy), a2, kSkjTol) && d > 0) d = -d;
    z2 = S2[2] + (E2[2] - S2[2]) * d / plan2;
    if (vert1) z1 = z2;
  }
  const bool like = Lik(z1, z2, kSkjTol);
  ut->Init(xi, yi, z1);

  if (ubegrenset) {
    ErrorKode(like ? 0 : 1);
    return 1;
  }
  const double Pp[3] = {xi, yi, z1};
  // The product of the vectors from the point to both ends is at most 0 when the point lies
  // between them, and positive beyond an end.
  const bool utenfor1 = (S1[0] - Pp[0]) * (E1[0] - Pp[0]) + (S1[1] - Pp[1]) * (E1[1] - Pp[1]) +
                            (S1[2] - Pp[2]) * (E1[2] - Pp[2]) >=
                        kSkjTol;
  bool utenfor2 = (S2[0] - xi) * (E2[0] - xi) + (S2[1] - yi) * (E2[1] - yi) >= kSkjTol;
  if (vert2) {
    double lo = S2[2], hi = E2[2];
    if (S2[2] >= E2[2] + 1e-9) {
      lo = E2[2];
      hi = S2[2];
    }
    if (z1 <= lo - 1e-9 || z1 >= hi + 1e-9) utenfor2 = true;
  }
  if (!utenfor1 && !utenfor2) {
    ErrorKode(like ? 0 : 1);
    return 1;
  }
  int kode;
  if (!utenfor1)
    kode = like ? 2 : 5;
  else if (!utenfor2)
    kode = like ? 3 : 6;
  else
    kode = like ? 4 : 7;
  return ErrorKode(kode);
}
