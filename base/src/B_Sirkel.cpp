/*
 * A circle whose centre is the DT_Punkt base (m_xyz) and whose size is the radius member. Derived
 * sizes go into the shared resultatVerdi and are returned by pointer, so each call overwrites the
 * last value. The two SkjaeringMed overloads intersect the circle with another circle or with a
 * line in the plane, and write the two points into ut's endpoints with z = 0.
 */
#include <base/B_Sirkel.h>

#include <cmath>

using namespace geomhelp;

B_Sirkel::B_Sirkel(DT_Punkt* senter, DT_Double* r)
    : DT_Punkt(senter), radius(r), resultatVerdi(0.0), resultatPunkt(0.0, 0.0, 0.0) {
  // A negative radius is reported through Error1 but kept.
  if (radius.Get() < 0.0) {
    const char* tekst = GetTekstNr(2005, "ERROR: Radius er mindre enn 0.0.");
    // GetTekstNr only hands out a text whose conversions match the default,
    // which has none, so the text is safe as a format.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    Error1(tekst ? tekst : "ERROR: Radius er mindre enn 0.0.");
#pragma GCC diagnostic pop
  }
}

B_Sirkel::~B_Sirkel() = default;

// With a null argument this only reads the radius.
DT_Double* B_Sirkel::Radius(DT_Double* r) {
  if (r) radius.Init(r->Get());
  UtforEtterInit();
  return &radius;
}

DT_Double* B_Sirkel::Diameter(DT_Double* d) {
  if (d) radius.Init(d->Get() / 2);
  resultatVerdi.Init(2 * radius.Get());
  return &resultatVerdi;
}

DT_Double* B_Sirkel::Omkrets() {
  resultatVerdi.Init(kTwoPi * radius.Get());
  return &resultatVerdi;
}

int B_Sirkel::BuepunktIVinkel(DT_Double* vinkel, DT_Punkt* ut) {
  if (!vinkel || !ut) return 0;
  ut->InitPolar(vinkel->Get(), radius.Get(), m_xyz);
  return 1;
}

int B_Sirkel::VinkelIBuepunkt(DT_Punkt* p, DT_Double* ut) {
  if (!p || !ut) return 0;
  ut->Init(PlanDir(m_xyz, p->Get()));
  return 1;
}

int B_Sirkel::VinkelLengde(DT_Double* vinkel, DT_Double* ut) {
  if (!vinkel || !ut) return 0;
  ut->Init(vinkel->Get() * radius.Get());
  return 1;
}

// Arc length becomes an angle by dividing by the radius: a length of 2 on radius 4 adds 0.5. A
// zero radius returns 0.
int B_Sirkel::BuepunktRelFraVinkel(DT_Double* startVinkel, DT_Double* buelengde, DT_Punkt* ut) {
  if (!startVinkel || !buelengde || !ut) return 0;
  if (geomhelp::Lik(radius.Get(), 0.0, 1e-9)) return 0;
  DT_Double v(startVinkel->Get() + buelengde->Get() / radius.Get());
  return BuepunktIVinkel(&v, ut);
}

int B_Sirkel::SkjaeringMed(B_Sirkel* annen, B_Linje* ut) {
  if (!annen || !ut) return ErrorKode(-1);
  const double* m2 = annen->Get();
  if (geomhelp::Lik(
          std::fabs(m2[0] - m_xyz[0]) + std::fabs(m2[1] - m_xyz[1]) + std::fabs(m2[2] - m_xyz[2]),
          0.0, 1e-9))
    return ErrorKode(1);
  const double r1 = radius.Get();
  const double r2 = annen->Radius(nullptr)->Get();
  const double dx = m2[0] - m_xyz[0];
  const double dy = m2[1] - m_xyz[1];
  const double d = std::sqrt(dx * dx + dy * dy);
  // Centres that differ only in z pass the check above but have zero distance in the plane.
  if (d == 0.0) return ErrorKode(2);
  // a is the distance from this centre to the chord, measured along the centre line: r1 = r2 = 5
  // and d = 6 give a = 3 and h = √(25 − 9) = 4.
  const double a = d / 2 + (r1 * r1 - r2 * r2) / (2 * d);
  if (std::fabs(a) - r1 > 0.0009) return ErrorKode(3);
  double h = 0.0;
  // Within 0.0009 of tangency h stays 0, so both points coincide.
  if (!(std::fabs(a) - r1 > -0.0009)) h = std::sqrt(r1 * r1 - a * a);
  const double ux = dx / d, uy = dy / d;
  const double mx = m_xyz[0] + a * ux, my = m_xyz[1] + a * uy;
  ut->StartPunkt()->Init(mx + h * uy, my - h * ux, 0.0);
  ut->SluttPunkt()->Init(mx - h * uy, my + h * ux, 0.0);
  return 1;
}

int B_Sirkel::SkjaeringMed(B_Linje* linje, B_Linje* ut) {
  if (!linje || !ut) return ErrorKode(-1);
  const double* s = linje->StartPunkt()->Get();
  const double* e = linje->SluttPunkt()->Get();
  const double X = e[0] - s[0], Y = e[1] - s[1];
  const double CX = m_xyz[0] - s[0], CY = m_xyz[1] - s[1];
  const double r = radius.Get();
  const double A = X * X + Y * Y;
  const double B = -2 * (X * CX + Y * CY);
  const double C = CX * CX + CY * CY - r * r;
  if (geomhelp::Lik(A, 0.0, 1e-9)) return ErrorKode(1);
  const double D = B * B - 4 * A * C;
  if (D <= -1e-9) return ErrorKode(2);
  const double sx = s[0], sy = s[1];
  if (geomhelp::Lik(D, 0.0, 1e-9)) {
    const double t = -B / (2 * A);
    ut->StartPunkt()->Init(sx + X * t, sy + Y * t, 0.0);
    ut->SluttPunkt()->Init(sx + X * t, sy + Y * t, 0.0);
    return 1;
  }
  // t is not clamped, so the line counts as infinite, and since A > 0 the start gets the smaller
  // t: s = (0,0), e = (10,0), centre (5,0) and r = 3 give t = 0.2 and 0.8, which are the points x
  // = 2 and x = 8.
  const double t1 = (-B - std::sqrt(D)) * 0.5 / A;
  const double t2 = (-B + std::sqrt(D)) * 0.5 / A;
  ut->StartPunkt()->Init(sx + X * t1, sy + Y * t1, 0.0);
  ut->SluttPunkt()->Init(sx + X * t2, sy + Y * t2, 0.0);
  return 1;
}
