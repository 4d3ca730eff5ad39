/*
 * Builds circles from other geometry: through three points, through two points with a start
 * direction, rounding between lines, between a line and a circle, or between two circles, rounding
 * a corner, and common tangents, plus fitting to a parabola. Most methods move this circle's own
 * centre and radius. tangentLinje keeps the touching points of the latest construction, and
 * TilpassParabel and the Buepunkter methods read them, so those methods need an earlier
 * construction to have run. resultatSirkel is an owned heap circle returned by the corner methods,
 * and sirkelAvstand holds the last signed distance.
 */
#include <base/B_Sirkel2.h>

#include "GeomInternal.h"

#include <cmath>

#include <base/B_Linje2.h>

using namespace geomhelp;

namespace {
// The point at distance d from 'fra' in direction phi, with the z of 'fra'.
void Polar(DT_Punkt& ut, const double* fra, double phi, double d) {
  ut.Init(fra[0] + d * std::cos(phi), fra[1] + d * std::sin(phi), fra[2]);
}

// The two common tangents of the circle (m1, R) and another circle, outer
// (the circles on the same side) or inner (on opposite sides): t1 touches
// this circle at the direction beta - g from its centre, t2 at beta + g,
// beta being the direction to the other centre; the other circle is touched
// at the same direction, turned by a half turn for inner tangents. The start
// of t1 and of t2 go to the start and the end of line. 1 when the circles
// lie apart so that the tangents exist, 0 otherwise (t1 and t2 are laid all
// the same while the angle can be had).
int Tangenter(const double* m1, double R, B_Sirkel* annen, bool indre, B_Linje* t1, B_Linje* t2,
              B_Linje& line) {
  if (!annen) return 0;
  const double* m2 = annen->Get();
  const double l = Dist3D(m1, m2);
  if (!(l > 0)) return 0;
  const double R2 = annen->Radius(nullptr)->Get();
  // For outer tangents a = R − R2, and for inner tangents a = R + R2; s = a/l is the cosine of g.
  // Outer tangents with R = 3, R2 = 1 and l = 4 give s = 0.5 and g = π/2 − π/6 = π/3.
  const double a = indre ? std::fabs(R) + std::fabs(R2) : std::fabs(R) - std::fabs(R2);
  const double s = a / l;
  // When s falls outside [−1, 1] there is no angle, so the function returns before t1 and t2 are
  // touched.
  if (!(s >= -1 && s <= 1)) return 0;
  // The same angle written as each construction has always computed it, so
  // that its bits do not change.
  const double g = indre ? std::acos(s) : kPi / 2 - std::asin(s);
  const double beta = PlanDir(m1, m2);
  if (t1) {
    const double d = beta - std::fabs(g);
    Polar(*t1->StartPunkt(), m1, d, R);
    Polar(*t1->SluttPunkt(), m2, indre ? d + kPi : d, R2);
    // tangentLinje collects the touching points on this circle: its start comes from t1 and its
    // end from t2. A null t1 or t2 leaves that end as it was.
    line.StartPunkt(t1->StartPunkt());
  }
  if (t2) {
    const double d = beta + std::fabs(g);
    Polar(*t2->StartPunkt(), m1, d, R);
    Polar(*t2->SluttPunkt(), m2, indre ? d + kPi : d, R2);
    line.SluttPunkt(t2->StartPunkt());
  }
  return std::fabs(a) < l ? 1 : 0;
}

}  // namespace

B_Sirkel2::B_Sirkel2(DT_Punkt* senter, DT_Double* r)
    : B_Sirkel(senter, r),
      sirkelAvstand(0.0),
      resultatSirkel(nullptr),
      tangentLinje(nullptr, nullptr) {
  // This is an owned copy of the same circle; the destructor deletes it, and copies make their
  // own.
  resultatSirkel = new B_Sirkel(senter, r);
}

B_Sirkel2::B_Sirkel2(const B_Sirkel2& o)
    : B_Sirkel(o),
      sirkelAvstand(o.sirkelAvstand.Get()),
      resultatSirkel(nullptr),
      tangentLinje(o.tangentLinje) {
  resultatSirkel = o.resultatSirkel ? new B_Sirkel(*o.resultatSirkel) : nullptr;
}

B_Sirkel2& B_Sirkel2::operator=(const B_Sirkel2& o) {
  if (this != &o) {
    B_Sirkel::operator=(o);
    sirkelAvstand.Init(o.sirkelAvstand.Get());
    tangentLinje = o.tangentLinje;
    // The new copy is made before the old one is deleted, so a failing allocation still leaves
    // resultatSirkel pointing at a live object.
    B_Sirkel* ny = o.resultatSirkel ? new B_Sirkel(*o.resultatSirkel) : nullptr;
    delete resultatSirkel;
    resultatSirkel = ny;
  }
  return *this;
}

B_Sirkel2::~B_Sirkel2() { delete resultatSirkel; }

B_Sirkel2* B_Sirkel2::Init(DT_Punkt* senter, DT_Double* r) {
  if (senter) Init(static_cast<const DT_Punkt*>(senter));
  if (r) Radius(r);
  return this;
}

B_Sirkel2* B_Sirkel2::Init(B_Sirkel* annen) {
  if (!annen) return this;
  const double* m = annen->Get();
  Init(m[0], m[1], m[2]);
  Radius(annen->Radius(nullptr));
  return this;
}

int B_Sirkel2::EndreRadius(DT_Double* endring) {
  if (!endring) return 0;
  const double r = radius.Get() + endring->Get();
  // A result at or below zero is refused: r = 2 with endring = −2 returns 0 and keeps r.
  if (r <= 0) return 0;
  DT_Double ny(r);
  Radius(&ny);
  return 1;
}

DT_Double* B_Sirkel2::AvstandTilSirkel(DT_Punkt* p, DT_Punkt* naermeste) {
  DT_Double avstand(0.0);
  AvstandTil(p, 0, &avstand);
  // Distance from the centre minus the radius, positive outside and negative inside: p at distance
  // 7 from a circle of radius 5 gives 2.
  sirkelAvstand.Init(std::fabs(avstand.Get()) - radius.Get());
  if (naermeste) {
    DT_Double phi(0.0);
    AngleTo(p, 0, &phi);
    Polar(*naermeste, m_xyz, phi.Get(), radius.Get());
  }
  return &sirkelAvstand;
}

// Finds where a circle of radius rho (the own radius when rho is null) touches two rays from p
// with directions a1 and a2. The rays are given length 5 only so that they carry a direction. With
// h as half the angle between the rays, T = r·cos h / sin h, so a right angle with r = 2 gives T =
// 2. Rays along one line give c = 0, so T = 0 and both points sit at p.
B_Linje* B_Sirkel2::TangentPunkter(DT_Punkt* p, DT_Double* a1, DT_Double* a2, DT_Double* rho) {
  if (!p || !a1 || !a2) return &tangentLinje;
  DT_Punkt e1(0.0, 0.0, 0.0), e2(0.0, 0.0, 0.0);
  Polar(e1, p->Get(), a1->Get(), 5.0);
  Polar(e2, p->Get(), a2->Get(), 5.0);
  B_Linje2 l1(p, &e1);
  B_Linje2 l2(p, &e2);
  const double D = l1.Vinkelforskjell(&l2, 0)->Get();
  const double h = std::fabs(D * 0.5);
  const double c = std::cos(std::fabs(kPi / 2 - h));
  const double r = rho ? rho->Get() : radius.Get();
  double T = 0.0;
  if (c != 0.0) T = r * std::cos(h) / c;
  Polar(*tangentLinje.StartPunkt(), p->Get(), a1->Get(), T);
  Polar(*tangentLinje.SluttPunkt(), p->Get(), a2->Get(), T);
  return &tangentLinje;
}

int B_Sirkel2::SirkelGjennomTrePunkter(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3) {
  if (!p1 || !p2 || !p3) return -5;
  DT_Double null(0.0);
  // The radius is zeroed first, so every failure return leaves the radius at 0.
  Radius(&null);
  if (geomhelp::Lik(DistPlan(p1->Get(), p2->Get()), 0.0, 1e-9)) return -2;
  if (geomhelp::Lik(DistPlan(p2->Get(), p3->Get()), 0.0, 1e-9)) return -4;
  if (geomhelp::Lik(Dist3D(p1->Get(), p3->Get()), 0.0, 1e-9)) return -3;
  B_Linje2 l(p1, p3);
  const double d = l.DistTo3DLine(p2)->Get();
  // Collinear points give 0.
  if (geomhelp::Lik(d, 0.0, 1e-9)) return 0;
  const double Bx = p2->Get()[0] - p1->Get()[0], By = p2->Get()[1] - p1->Get()[1];
  const double Cx = p3->Get()[0] - p1->Get()[0], Cy = p3->Get()[1] - p1->Get()[1];
  const double k1 = -(Bx * Bx + By * By) / 2;
  const double k2 = ((Bx * Bx + By * By) - (Cx * Cx + Cy * Cy)) / 2;
  const double det = (-Bx) * (By - Cy) - (Bx - Cx) * (-By);
  if (geomhelp::Lik(det, 0.0, 1e-9)) return 0;
  // Computes the centre relative to p1, and the radius as its length: p1 = (0,0), p2 = (2,0) and
  // p3 = (0,2) give k1 = −2, k2 = 0, det = 4, centre (1, 1) and radius √2. z is set to 0.
  const double cx = ((By - Cy) * k1 + By * k2) / det;
  const double cy = (-Bx * k2 - (Bx - Cx) * k1) / det;
  DT_Punkt m(p1->Get()[0] + cx, p1->Get()[1] + cy, 0.0);
  Init(static_cast<const DT_Punkt*>(&m));
  DT_Double r(std::sqrt(cx * cx + cy * cy));
  Radius(&r);
  // The sign of p2's signed distance from the line p1→p3 gives the turning sense: 1 when negative,
  // −1 otherwise.
  return d < 0 ? 1 : -1;
}

int B_Sirkel2::SirkelGjennomToPunkterMedRetning(DT_Punkt* p1, DT_Punkt* p2, DT_Double* retning,
                                                DT_Double* utRadius) {
  if (!p1 || !p2 || !retning) return ErrorKode(-1);
  const double ux = std::cos(retning->Get()), uy = std::sin(retning->Get());
  const double dx = p2->Get()[0] - p1->Get()[0], dy = p2->Get()[1] - p1->Get()[1];
  const double c = ux * dy - uy * dx;
  // When p2 lies on the tangent through p1, no circle fits.
  if (geomhelp::Lik(c, 0.0, 1e-9)) return ErrorKode(1);
  // The circle touches direction retning at p1 and passes through p2, with centre p1 + rho·(uy,
  // −ux). p1 = (0,0), retning 0 and p2 = (1,1) give c = 1, rho = −1, centre (0, 1), radius 1 and a
  // return of −1. utRadius receives the signed rho even in the zero case.
  const double rho = -(dx * dx + dy * dy) / (2 * c);
  if (utRadius) utRadius->Init(rho);
  if (geomhelp::Lik(rho, 0.0, 1e-9)) return ErrorKode(0);
  Init(p1->Get()[0] + rho * uy, p1->Get()[1] - rho * ux, 0.0);
  DT_Double r(std::fabs(rho));
  Radius(&r);
  return MindreEnn(rho, 0.0, 1e-9) ? -1 : 1;
}

int B_Sirkel2::SirkelMellomLinjer(B_Linje* l1, B_Linje* l2, DT_Double* rho, B_Linje* ut) {
  if (!l1 || !l2) return ErrorKode(-1);
  DT_Punkt I(0.0, 0.0, 0.0);
  if (!l1->SkjaeringMed(l2, &I, 1)) return ErrorKode(1);
  const double r = rho ? std::fabs(rho->Get()) : std::fabs(radius.Get());
  B_Linje2 kopi(l1->StartPunkt(), l1->SluttPunkt());
  const double D = kopi.Vinkelforskjell(l2, 0)->Get();
  const double T = std::tan(std::fabs(D) * 0.5) * r;
  DT_Double rv(r);
  Radius(&rv);
  const double dir2 = l2->Vinkel()->Get();
  const double dir1 = l1->Vinkel()->Get();
  DT_Punkt tp2(0.0, 0.0, 0.0), tp1(0.0, 0.0, 0.0);
  Polar(tp2, I.Get(), dir2, T);
  tangentLinje.SluttPunkt(&tp2);
  DT_Punkt m(0.0, 0.0, 0.0);
  Polar(m, tp2.Get(), dir2 + kPi / 2, r);
  Init(m.Get()[0], m.Get()[1], m.Get()[2]);
  Polar(tp1, I.Get(), dir1 + kPi, T);
  tangentLinje.StartPunkt(&tp1);
  if (ut) {
    ut->StartPunkt(&tp1);
    ut->SluttPunkt(&tp2);
  }
  return 1;
}

int B_Sirkel2::SirkelMellomLinjeOgSirkel(B_Linje* G, B_Sirkel* K, DT_Double* rho, B_Linje* ut) {
  if (!G || !K) return 0;
  // K gets radius r (K's own radius when rho is null) and is placed touching line G and this
  // circle. K's centre lies on P, the parallel to G at distance r, with the same sign as this
  // centre's distance s.
  const double r = rho ? std::fabs(rho->Get()) : K->Radius(nullptr)->Get();
  B_Linje2 g(G->StartPunkt(), G->SluttPunkt());
  DT_Punkt M(m_xyz[0], m_xyz[1], m_xyz[2]);
  const double s = g.DistTo3DLine(&M)->Get();
  const double rs = s < 0 ? -std::fabs(r) : std::fabs(r);
  DT_Double rsv(rs);
  B_Linje2 P(nullptr, nullptr);
  P.Init(g.ParallellLinje(&rsv));
  const double R = radius.Get();
  DT_Double rv(r);
  // Here K lies inside this circle, so its centre lies both on the circle of radius R − r about M
  // and on P. Of the two crossings, x1 is taken when x1→x2 runs the same way as G within 0.001.
  if (std::fabs(R) > std::fabs(r)) {
    DT_Double rr(std::fabs(R) - std::fabs(r));
    B_Sirkel redusert(&M, &rr);
    B_Linje X(nullptr, nullptr);
    if (!redusert.SkjaeringMed(static_cast<B_Linje*>(&P), &X)) return 0;
    DT_Punkt* x1 = X.StartPunkt();
    DT_Punkt* x2 = X.SluttPunkt();
    const double gdir = G->Vinkel()->Get();
    DT_Punkt* valgt = geomhelp::Lik(PlanDir(x1->Get(), x2->Get()), gdir, 0.001) ? x1 : x2;
    K->Init(static_cast<const DT_Punkt*>(valgt));
    K->Radius(&rv);
    DT_Punkt kontakt(0.0, 0.0, 0.0);
    Polar(kontakt, K->Get(), PlanDir(m_xyz, K->Get()), r);
    tangentLinje.StartPunkt(&kontakt);
    B_Linje normal(nullptr, nullptr);
    // The foot of the normal from K's centre onto G is where K touches G.
    G->NormalPaaLinjeFra(K, &normal, 1);
    tangentLinje.SluttPunkt(normal.SluttPunkt());
  } else {
    B_Linje normal(nullptr, nullptr);
    P.NormalPaaLinjeFra(&M, &normal, 1);
    DT_Punkt F(normal.SluttPunkt());
    const double b = Dist3D(M.Get(), F.Get());
    const double c = std::fabs(r) - std::fabs(R);
    // Here this circle lies inside K, so |MK| = r − R. With b as the distance from M to its foot F
    // on P, K's centre lies √(c² − b²) from F along P; r = 5, R = 2 and b = 3 put it at F.
    const double e = c * c - b * b;
    if (e < 0) return 0;
    const double phi = PlanDir(M.Get(), F.Get()) + (rs < 0 ? kPi / 2 : -kPi / 2);
    DT_Punkt kc(0.0, 0.0, 0.0);
    Polar(kc, F.Get(), phi, std::sqrt(e));
    K->Init(static_cast<const DT_Punkt*>(&kc));
    K->Radius(&rv);
    B_Linje normal2(nullptr, nullptr);
    G->NormalPaaLinjeFra(K, &normal2, 1);
    tangentLinje.SluttPunkt(normal2.SluttPunkt());
    DT_Punkt kontakt(0.0, 0.0, 0.0);
    Polar(kontakt, K->Get(), PlanDir(K->Get(), M.Get()), r);
    tangentLinje.StartPunkt(&kontakt);
  }
  if (ut) {
    ut->StartPunkt(tangentLinje.StartPunkt());
    ut->SluttPunkt(tangentLinje.SluttPunkt());
  }
  return 1;
}

int B_Sirkel2::SirkelMellomSirkler(B_Sirkel* c1, B_Sirkel* c2, int type, B_Linje* ut) {
  if (!c1 || !c2) return 0;
  const double R = std::fabs(radius.Get());
  DT_Double Rv(R);
  Radius(&Rv);
  const double R1 = std::fabs(c1->Radius(nullptr)->Get());
  const double R2 = std::fabs(c2->Radius(nullptr)->Get());
  // type decides, for each circle, internal touching (|R − Ri|) or external touching (R + Ri): 1
  // is internal for both, 3 internal for c1 only, 4 internal for c2 only, and any other value
  // external for both. R = 1, R1 = 2 and type 2 give rho1 = 3.
  const double rho1 = (type == 1 || type == 3) ? std::fabs(R - R1) : R + R1;
  const double rho2 = (type == 1 || type == 4) ? std::fabs(R - R2) : R + R2;
  DT_Double r1(rho1), r2(rho2);
  B_Sirkel k1(c1, &r1);
  B_Sirkel k2(c2, &r2);
  B_Linje X(nullptr, nullptr);
  // The centre is where the helper circles around c1 and c2 with these radii cross.
  if (!k1.SkjaeringMed(&k2, &X)) return 0;
  B_Linje2 senterLinje(c1, c2);
  sirkelAvstand.Init(senterLinje.DistTo3DLine(X.StartPunkt())->Get());
  // Of the two crossings, the one at a positive signed distance from c1→c2 is kept.
  DT_Punkt* valgt = sirkelAvstand.Get() > 0 ? X.StartPunkt() : X.SluttPunkt();
  Init(static_cast<const DT_Punkt*>(valgt));
  Polar(*tangentLinje.StartPunkt(), m_xyz, PlanDir(m_xyz, c1->Get()), R);
  Polar(*tangentLinje.SluttPunkt(), m_xyz, PlanDir(m_xyz, c2->Get()), R);
  if (ut) {
    ut->StartPunkt(tangentLinje.StartPunkt());
    ut->SluttPunkt(tangentLinje.SluttPunkt());
  }
  return 1;
}

int B_Sirkel2::YtreTangenter(B_Sirkel* annen, B_Linje* t1, B_Linje* t2) {
  return Tangenter(m_xyz, radius.Get(), annen, false, t1, t2, tangentLinje);
}

int B_Sirkel2::IndreTangenter(B_Sirkel* annen, B_Linje* t1, B_Linje* t2) {
  return Tangenter(m_xyz, radius.Get(), annen, true, t1, t2, tangentLinje);
}

B_Sirkel* B_Sirkel2::SirkelIKnekkpunkt(DT_Double* rad, DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3,
                                       B_Linje* ut, int settSenter, int parabel,
                                       DT_Double* vinkelUt) {
  if (!p1 || !p2 || !p3) return resultatSirkel;
  if (rad) radius.Init(std::fabs(rad->Get()));
  radius.SnuFortegn(1);
  const double R = radius.Get();
  resultatSirkel->Radius(&radius);

  B_Linje2 L1(p1, p2);
  B_Linje2 L2(p1, p3);
  const double* v = p2->Get();
  // sirkelAvstand briefly holds the leg length |p2 p1|; later it holds p2's signed distance from
  // the chord.
  sirkelAvstand.Init(Dist3D(v, p1->Get()));
  if (!geomhelp::Lik(Dist3D(v, p3->Get()), sirkelAvstand.Get(), 1e-9)) {
    DT_Punkt e(0.0, 0.0, 0.0);
    // The end of L2 moves onto the leg towards p3 at that same length, so L2 becomes the base of
    // an isosceles triangle with apex p2.
    Polar(e, v, PlanDir(v, p3->Get()), sirkelAvstand.Get());
    L2.SluttPunkt(&e);
  }
  const double beta = L2.Vinkelforskjell(&L1, 0)->Get();
  // beta is the triangle's base angle, which is half the turn at the corner, and the touching
  // points lie T = R·tan(beta) from p2: a right-angled corner gives beta = π/4 and T = R. vinkelUt
  // below gets the corner angle π − 2·beta.
  const double T = std::tan(std::fabs(beta)) * R;

  const double dir1 = PlanDir(v, p1->Get());
  const double dir3 = PlanDir(v, p3->Get());
  DT_Punkt tp1(0.0, 0.0, 0.0);
  Polar(tp1, v, dir1, T);
  resultatSirkel->Init(tp1.Get()[0], tp1.Get()[1], tp1.Get()[2]);
  tangentLinje.StartPunkt(&tp1);

  sirkelAvstand.Init(L2.DistTo3DLine(p2)->Get());
  // The centre lies R from tp1, square to the leg, on the side given by the sign of p2's distance
  // from the chord.
  const double phi = dir1 + (MindreEnn(sirkelAvstand.Get(), 0.0, 1e-9) ? kPi / 2 : -kPi / 2);
  DT_Punkt m(0.0, 0.0, 0.0);
  Polar(m, tp1.Get(), phi, R);
  resultatSirkel->Init(m.Get()[0], m.Get()[1], m.Get()[2]);
  if (settSenter) Init(resultatSirkel);

  DT_Punkt tp2(0.0, 0.0, 0.0);
  Polar(tp2, v, dir3, T);
  tangentLinje.SluttPunkt(&tp2);

  if (parabel) {
    DT_Punkt lagretSenter(m_xyz[0], m_xyz[1], m_xyz[2]);
    DT_Double lagretRadius(radius.Get());
    // TilpassParabel rewrites this circle and tangentLinje, and its result is copied to
    // resultatSirkel. Without settSenter, this circle's own centre and radius are restored
    // afterwards, while tangentLinje keeps the fitted points.
    TilpassParabel(p2, vinkelUt);
    resultatSirkel->Init(static_cast<const DT_Punkt*>(this));
    resultatSirkel->Radius(&radius);
    if (!settSenter) {
      Init(static_cast<const DT_Punkt*>(&lagretSenter));
      Radius(&lagretRadius);
    }
  } else if (vinkelUt) {
    vinkelUt->Init(kPi - 2 * std::fabs(beta));
  }
  if (ut) {
    ut->StartPunkt(tangentLinje.StartPunkt());
    ut->SluttPunkt(tangentLinje.SluttPunkt());
  }
  return resultatSirkel;
}

// Rounds the corner at p3. T is the shorter leg, and p1 and p2 are moved onto their legs at
// distance T, which overwrites the caller's points. The radius is T / tan(beta), the inverse of
// SirkelIKnekkpunkt's step.
B_Sirkel* B_Sirkel2::StorsteSirkelIKnekkpunkt(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3,
                                              int settSenter) {
  if (!p1 || !p2 || !p3) {
    ErrorKode(-1);
    return resultatSirkel;
  }
  const double* v = p3->Get();
  double T = std::fabs(Dist3D(p1->Get(), v));
  const double d2 = std::fabs(Dist3D(p2->Get(), v));
  if (MindreEnn(d2, T, 1e-9)) T = d2;
  const double dir1 = PlanDir(v, p1->Get());
  const double dir2 = PlanDir(v, p2->Get());
  Polar(*p1, v, dir1, T);
  tangentLinje.StartPunkt(p1);
  Polar(*p2, v, dir2, T);
  tangentLinje.SluttPunkt(p2);
  B_Linje2 korde(p1, p2);
  B_Linje ben(p1, p3);
  const double beta = korde.Vinkelforskjell(&ben, 0)->Get();
  const double t = std::tan(std::fabs(beta));
  // A zero base angle gives no finite radius.
  if (geomhelp::Lik(t, 0.0, 1e-9)) {
    ErrorKode(1);
    return resultatSirkel;
  }
  const double rho = std::fabs(T) / std::fabs(t);
  DT_Double rv(rho);
  resultatSirkel->Radius(&rv);
  sirkelAvstand.Init(korde.DistTo3DLine(p3)->Get());
  const double phi =
      PlanDir(v, p2->Get()) + (MindreEnn(sirkelAvstand.Get(), 0.0, 1e-9) ? -kPi / 2 : kPi / 2);
  DT_Punkt m(0.0, 0.0, 0.0);
  Polar(m, p2->Get(), phi, rho);
  resultatSirkel->Init(m.Get()[0], m.Get()[1], m.Get()[2]);
  if (settSenter) Init(resultatSirkel);
  ErrorKode(0);
  return resultatSirkel;
}

int B_Sirkel2::TilpassParabel(DT_Punkt* p, DT_Double* vinkelUt) {
  if (!p) return ErrorKode(-1);
  DT_Punkt tp1(tangentLinje.StartPunkt());
  DT_Punkt tp2(tangentLinje.SluttPunkt());
  B_Linje2 A(&tp1, p);
  B_Linje2 B(p, &tp1);
  B_Linje2 C(p, &tp2);
  // theta goes to vinkelUt before any check, so it is set even when the fit fails.
  const double theta = B.Vinkelforskjell(&C, 0)->Get();
  if (vinkelUt) vinkelUt->Init(theta);
  if (geomhelp::Lik(theta, 0.0, 1e-9)) return ErrorKode(1);
  const double R = std::fabs(radius.Get());
  // This T only feeds the zero check; the T used below is recomputed from the StigningsTall
  // values.
  double T = R * std::fabs(std::tan((kPi - std::fabs(theta)) / 2));
  if (geomhelp::Lik(T, 0.0, 1e-9)) return ErrorKode(2);
  const double g1 = A.StigningsTall(1.0, 1)->Get();
  const double g2 = C.StigningsTall(1.0, 1)->Get();
  T = R * std::fabs(g2 - g1) * 0.5;
  // venstre, the side of tp1 relative to line C, turns both normals towards the same side so that
  // they can meet.
  const bool venstre = MindreEnn(C.DistTo3DLine(&tp1)->Get(), 0.0, 1e-9);
  const double dirB = B.Vinkel()->Get();
  const double dirC = C.Vinkel()->Get();
  DT_Punkt t1(0.0, 0.0, 0.0), t2(0.0, 0.0, 0.0), n1e(0.0, 0.0, 0.0), n2e(0.0, 0.0, 0.0);
  Polar(t1, p->Get(), dirB, T);
  tangentLinje.StartPunkt(&t1);
  Polar(n1e, t1.Get(), venstre ? dirB - kPi / 2 : dirB + kPi / 2, T);
  Polar(t2, p->Get(), dirC, T);
  tangentLinje.SluttPunkt(&t2);
  Polar(n2e, t2.Get(), venstre ? dirC + kPi / 2 : dirC - kPi / 2, T);
  B_Linje N1(&t1, &n1e);
  B_Linje N2(&t2, &n2e);
  // The crossing of the two normals becomes this circle's centre, and the radius is then the
  // centre's distance from line B.
  if (!N1.SkjaeringMed(&N2, this, 1)) return ErrorKode(3);
  DT_Punkt m(m_xyz[0], m_xyz[1], m_xyz[2]);
  DT_Double r(std::fabs(B.DistTo3DLine(&m)->Get()));
  Radius(&r);
  if (geomhelp::Lik(r.Get(), 0.0, 1e-9)) return ErrorKode(4);
  return 1;
}

int B_Sirkel2::BuepunkterPaaBuen(B_Linje* ut) {
  // The signed distances of B_Linje2::DistTo3DLine, on plain coordinates.
  const double* t1 = tangentLinje.StartPunkt()->Get();
  const double* t2 = tangentLinje.SluttPunkt()->Get();
  // ut is read without a null check; both callers check it first.
  const double* S = ut->StartPunkt()->Get();
  const double* E = ut->SluttPunkt()->Get();
  // sirkelAvstand keeps the centre's signed distance from tp1→tp2 and passes it on with the
  // points.
  sirkelAvstand.Init(SignedDist3D(t1, t2, m_xyz, nullptr, nullptr));
  return PunkterPaaBuen(m_xyz, t1, t2, sirkelAvstand.Get(), S, E);
}

int B_Sirkel2::BuepunkterIX(DT_Double* x, B_Linje* ut) {
  if (!x || !ut) return 0;
  // A vertical line at x. B_Sirkel's line intersection does not clamp t, so the ±10000 ends only
  // set the direction.
  DT_Punkt a(x->Get(), -10000.0, 0.0), b(x->Get(), 10000.0, 0.0);
  B_Linje loddrett(&a, &b);
  if (!B_Sirkel::SkjaeringMed(&loddrett, ut)) return 0;
  return BuepunkterPaaBuen(ut);
}

int B_Sirkel2::BuepunkterIY(DT_Double* y, B_Linje* ut) {
  if (!y || !ut) return 0;
  // The horizontal counterpart, at height y.
  DT_Punkt a(-10000.0, y->Get(), 0.0), b(10000.0, y->Get(), 0.0);
  B_Linje vannrett(&a, &b);
  if (!B_Sirkel::SkjaeringMed(&vannrett, ut)) return 0;
  return BuepunkterPaaBuen(ut);
}
