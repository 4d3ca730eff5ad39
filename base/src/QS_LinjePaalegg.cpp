#include <base/QS_LinjePaalegg.h>

#include "GeomInternal.h"

#include <cmath>
#include <cstdio>

#include <base/CqBasicAPI.h>
#include <base/DT_Nodeliste.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

using namespace geomhelp;

namespace {
// The longest walk GetMaxMinHeigth takes before it calls the step bad.
constexpr double kMaxSamples = 1e7;

inline DT_Punkt* Pkt(HovedObjekt* h) { return static_cast<DT_Punkt*>(h); }
inline double X(DT_Punkt* p) { return p->Get()[0]; }

// The height of segment a-b at chainage c (GetPosI_X with tolerance tol).
bool HoydePaaSegment(DT_Punkt* a, DT_Punkt* b, double c, double tol, double* h) {
  return YVedX(a->Get(), b->Get(), c, tol, h);
}

// Plan direction of a line as B_Linje::Vinkel gives it.
double LinjeVinkel(const double* s, const double* e) {
  double v = PlanDir(s, e);
  while (v < 0.0) v += kTwoPi;
  while (v > kTwoPi) v -= kTwoPi;
  return v;
}

// The vertical curve of circle mode at chainage c: B_Sirkel2::SirkelIKnekkpunkt
// (radius |r|, the points p1, p2 = the vertex, p3, centre set, no parabola)
// followed by B_Sirkel2::BuepunkterIX at c, step by step on plain coordinates
// (the same operations in the same order, so the same doubles) instead of
// through a dozen temporary objects per height. Returns the answer of
// BuepunkterIX; yS and yE receive the heights of the lower and the upper
// point of the circle at c.
int SirkelbuenVedX(const double* p1, const double* p2, const double* p3, double r, double c,
                   double* yS, double* yE) {
  const double R = std::fabs(r);
  const double d1 = Dist3D(p2, p1);
  double l2e[3] = {p3[0], p3[1], p3[2]};
  if (!geomhelp::Lik(Dist3D(p2, p3), d1, 1e-9)) {
    const double phi = PlanDir(p2, p3);
    l2e[0] = p2[0] + d1 * std::cos(phi);
    l2e[1] = p2[1] + d1 * std::sin(phi);
    l2e[2] = p2[2];
  }
  double beta = LinjeVinkel(p1, p2) - LinjeVinkel(p1, l2e);
  if (beta < 0) beta = -beta;
  if (beta > kPi) beta = 2 * kPi - beta;
  const double T = std::tan(std::fabs(beta)) * R;
  const double dir1 = PlanDir(p2, p1);
  const double dir3 = PlanDir(p2, p3);
  const double tp1[3] = {p2[0] + T * std::cos(dir1), p2[1] + T * std::sin(dir1), p2[2]};
  const double sA = SignedDist3D(p1, l2e, p2, nullptr, nullptr);
  const double phi = dir1 + (MindreEnn(sA, 0.0, 1e-9) ? kPi / 2 : -kPi / 2);
  const double m[3] = {tp1[0] + R * std::cos(phi), tp1[1] + R * std::sin(phi), tp1[2]};
  const double tp2[3] = {p2[0] + T * std::cos(dir3), p2[1] + T * std::sin(dir3), p2[2]};

  // B_Sirkel::SkjaeringMed with the line from (c, -10000) to (c, 10000).
  const double sx = c, sy = -10000.0;
  const double X = c - c, Y = 10000.0 - sy;
  const double CX = m[0] - sx, CY = m[1] - sy;
  const double A = X * X + Y * Y;
  const double B = -2 * (X * CX + Y * CY);
  const double C = CX * CX + CY * CY - R * R;
  const double D = B * B - 4 * A * C;
  if (D <= -1e-9) return 0;
  double S[3], E[3];
  if (geomhelp::Lik(D, 0.0, 1e-9)) {
    const double t = -B / (2 * A);
    S[0] = E[0] = sx + X * t;
    S[1] = E[1] = sy + Y * t;
  } else {
    const double t1 = (-B - std::sqrt(D)) * 0.5 / A;
    const double t2 = (-B + std::sqrt(D)) * 0.5 / A;
    S[0] = sx + X * t1;
    S[1] = sy + Y * t1;
    E[0] = sx + X * t2;
    E[1] = sy + Y * t2;
  }
  S[2] = E[2] = 0.0;
  *yS = S[1];
  *yE = E[1];

  // B_Sirkel2::BuepunkterIX: which of the two lies on the arc.
  return PunkterPaaBuen(m, tp1, tp2, SignedDist3D(tp1, tp2, m, nullptr, nullptr), S, E);
}
}  // namespace

QS_LinjePaalegg::QS_LinjePaalegg()
    : DT_PointList(1),
      gruppeNummer(0.0),
      temaKode(0.0),
      linjeIdentitet(static_cast<const char*>(nullptr)),
      modes(0) {}

QS_LinjePaalegg::~QS_LinjePaalegg() = default;

Streng* QS_LinjePaalegg::LinjeIdentitet(Streng* tekst) {
  if (tekst) linjeIdentitet.Init(static_cast<const Streng*>(tekst));
  return &linjeIdentitet;
}

DT_Double* QS_LinjePaalegg::GruppeNummer(DT_Double* verdi) {
  if (verdi) gruppeNummer.Init(verdi->Get());
  return &gruppeNummer;
}

DT_Double* QS_LinjePaalegg::Temakode(DT_Double* verdi) {
  if (verdi) temaKode.Init(verdi->Get());
  return &temaKode;
}

int QS_LinjePaalegg::Modes(int bits, int operasjon) {
  if (operasjon == 1) return (modes.Get() & bits) ? 1 : 0;
  if (operasjon == 2)
    modes.Init(modes.Get() | bits);
  else if (operasjon == 3)
    modes.Init(bits);
  return modes.Get();
}

int QS_LinjePaalegg::CalculateTangPoints(B_Linje& l1, B_Linje& l2, DT_Double& radius,
                                         DT_Double* vinkel) {
  const double t1 = l1.Vinkel()->Get();
  const double t2 = l2.Vinkel()->Get();
  const double a = t2 - t1;
  const double R = radius.Get();
  const double tc = std::fabs(std::tan((kPi - std::fabs(a)) / 2)) * R;
  if (Parabelmodus()) {
    const double gUt = l2.StigningsTall(1.0, 1)->Get();
    const double gInn = l1.StigningsTall(1.0, 0)->Get();
    const double T = std::fabs(gUt - gInn) * R * 0.5;
    const double sx = l2.StartPunkt()->Get()[0];
    const double sy = l2.StartPunkt()->Get()[1];
    l1.SluttPunkt()->Init(sx - T, sy - T * gInn, 0.0);
    l2.SluttPunkt()->Init(sx + T, sy + T * gUt, 0.0);
    // Perpendiculars to the grade lines at the two tangent points: the
    // distance from the first tangent point to their crossing is the radius
    // of the circle through both with the same tangents.
    DT_Punkt e1(l1.SluttPunkt()), e2(l2.SluttPunkt());
    DT_Punkt n1(0.0, 0.0, 0.0), n2(0.0, 0.0, 0.0);
    n1.InitPolar(t1 + kPi / 2, 999.9, e1.Get());
    n2.InitPolar(t2 + kPi / 2, 999.9, e2.Get());
    B_Linje p1(&e1, &n1), p2(&e2, &n2);
    DT_Punkt hjelp(n1);
    const int kode = ErrorKode(-9999);
    p1.SkjaeringMed(&p2, &hjelp, 1);
    ErrorKode(kode);  // the crossing's own code says nothing to the caller
    radius.Init(Dist3D(e1.Get(), hjelp.Get()));
    if (vinkel) vinkel->Init(a);
    return 1;
  }
  if (tc > 0) {
    l1.SluttPunkt()->InitPolar(t1, tc, l1.StartPunkt()->Get());
    l2.SluttPunkt()->InitPolar(t2, tc, l2.StartPunkt()->Get());
    if (vinkel) vinkel->Init(a);
    return 1;
  }
  if (std::fabs(tc) < 1e-9) {
    l1.SluttPunkt(l1.StartPunkt());
    l2.SluttPunkt(l2.StartPunkt());
    if (vinkel) vinkel->Init(kPi);
    return 0;
  }
  WINQDS01_TRACE1("QS_LinjePaalegg::CalculateTangPoints: ERROR !!!!!");
  if (vinkel) vinkel->Init(a);
  return 1;
}

int QS_LinjePaalegg::HoydeIVindu(DT_Punkt* P, DT_Punkt* V, DT_Punkt* N, bool nSist, double c,
                                 double* h) {
  const double eps = 1e-6;
  const double* v = V->Get();
  if (geomhelp::Lik(v[2], 0.0, 1e-9)) {
    if (HoydePaaSegment(V, N, c, eps, h)) return 1;
    if (HoydePaaSegment(P, V, c, eps, h)) return 1;
    return 0;
  }
  DT_Punkt p0(P->Get()[0], P->Get()[1], 0.0);
  DT_Punkt v0(v[0], v[1], 0.0);
  DT_Punkt n0(N->Get()[0], N->Get()[1], 0.0);
  if (Parabelmodus()) {
    // The tangent points of CalculateTangPoints in parabolic mode, on plain
    // coordinates (the same operations, so the same doubles): T1 and T2 lie
    // the horizontal distance T = |g_out - g_in| R / 2 before and after V.
    const double* pp = p0.Get();
    const double* nn = n0.Get();
    auto grad = [](const double* a, const double* b, double fortegn) {
      const double dx = std::fabs(b[0] - a[0]);
      return dx == 0.0 ? 999999999.0 : fortegn * 1.0 * (b[1] - a[1]) / dx;
    };
    const double gInn = grad(pp, v, 1.0);  // the line P'-V'
    const double gUt = grad(v, nn, 1.0);   // L2, from V' to N'
    const double s = (gInn - gUt < 0) ? -1.0 : 1.0;
    const double R = v[2];
    const double gInnBakover = grad(v, pp, -1.0);  // L1 seen backwards
    const double T = std::fabs(gUt - gInnBakover) * R * 0.5;
    const double t1[2] = {v[0] - T, v[1] - T * gInnBakover};
    const double t2x = v[0] + T;
    // A parabola without length (equal grades) has no curve to stand on: the
    // grade lines answer.
    if (t2x - t1[0] > 0 && StorreEllerLik(c, t1[0], 1e-9) && MindreEllerLik(c, t2x, 1e-9)) {
      const double d = c - t1[0];
      const double k = grad(v, t1, 1.0);  // L1 after the move
      *h = t1[1] - s * d * d / (2 * R) - k * d;
      return 1;
    }
  } else {
    double yS = 0.0, yE = 0.0;
    const int svar = SirkelbuenVedX(n0.Get(), v0.Get(), p0.Get(), v[2], c, &yS, &yE);
    if (svar == 1) {
      *h = yS;
      return 1;
    }
    if (svar == 2) {
      *h = yE;
      return 1;
    }
  }
  if (MindreEllerLik(c, v[0], 1e-9)) return HoydePaaSegment(P, V, c, eps, h) ? 1 : -6;
  if (nSist) return HoydePaaSegment(V, N, c, eps, h) ? 1 : -6;
  return 0;
}

int QS_LinjePaalegg::HoydeIProfil(DT_Double* hoyde, DT_Double* profil) {
  ErrorKode(0);
  if (Antall() < 2 || !hoyde || !profil) return ErrorKode(-5);
  const double c = profil->Get();
  if (Antall() == 2) {
    B_Linje l(Pkt(Forste()), Pkt(Siste()));
    DT_Punkt ut(0.0, 0.0, 0.0);
    if (!l.GetPosI_X(profil, &ut, 1e-9)) return ErrorKode(-7);
    hoyde->Init(ut.Get()[1]);
    ErrorKode(0);
    return 1;
  }
  const double eps = 1e-6;
  DT_Punkt* siste = Pkt(Siste());
  // The windows are tried in list order; the walk follows the node links
  // directly, since a height is asked for at every metre of long profiles.
  AktiverForste();
  DT_Node* node = static_cast<DT_Node*>(Forste(1));
  auto neste = [&node]() -> DT_Punkt* {
    node = node ? static_cast<DT_Node*>(node->GetNeste()) : nullptr;
    return node ? Pkt(node->GetDette()) : nullptr;
  };
  DT_Punkt* P = Pkt(node->GetDette());
  if (!StorreEllerLik(c, X(P), eps)) return ErrorKode(-4);
  DT_Punkt* V = neste();
  DT_Punkt* N = neste();
  while (N) {
    if (StorreEllerLik(c, X(P), eps) && MindreEllerLik(c, X(N), eps)) {
      double h = 0.0;
      const int r = HoydeIVindu(P, V, N, N == siste, c, &h);
      if (r == 1) {
        hoyde->Init(h);
        ErrorKode(0);  // the constructions on the way may have left codes
        return 1;
      }
      if (r < 0) return ErrorKode(r);
    }
    P = V;
    V = N;
    N = neste();
  }
  // No window holds the chainage: it lies beyond the last vertex (or the
  // vertices are not in increasing chainage).
  return ErrorKode(-8);
}

int QS_LinjePaalegg::GetHeightExt(DT_Double* profil, DT_Double* linjeHoyde, DT_Double* profilHoyde,
                                  DT_Double* diff) {
  if (!profil) return ErrorKode(-1);
  if (!linjeHoyde && !profilHoyde && !diff) return ErrorKode(-2);
  if (profilHoyde && !HoydeIProfil(profilHoyde, profil)) return ErrorKode(ErrorKode(-9999) - 100);
  if (linjeHoyde) {
    DT_Punkt ut(0.0, 0.0, 0.0);
    if (!InterpolerMHP_X(&ut, profil)) return ErrorKode(-4);
    linjeHoyde->Init(ut.Get()[1]);
  }
  if (diff) {
    if (!linjeHoyde || !profilHoyde) return ErrorKode(-3);
    diff->Init(linjeHoyde->Get() - profilHoyde->Get());
  }
  return 1;
}

int QS_LinjePaalegg::CheckCurve() {
  if (Antall() < 3) return 1;
  std::vector<DT_Punkt*> v;
  v.reserve(Antall());
  for (HovedObjekt* h = AktiverForste(); h; h = AktiverNeste()) v.push_back(Pkt(h));
  double forrigeT2 = 0.0;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    B_Linje l1(v[i], v[i - 1]);
    B_Linje l2(v[i], v[i + 1]);
    DT_Double R(v[i]->Get()[2]);
    CalculateTangPoints(l1, l2, R, nullptr);
    const double t1 = l1.SluttPunkt()->Get()[0];
    const double t2 = l2.SluttPunkt()->Get()[0];
    if (i >= 2 && !MindreEllerLik(forrigeT2, t1, 0.0001)) {
      const char* fmt =
          GetTekstNr(17346, "Overlapped tangentpoints in sections between %.2f and %.2f !");
      char tekst[512];
      platform::Format(tekst, sizeof tekst, fmt, t1, forrigeT2);
      const char* tittel = API(nullptr)->API_ProgramName(nullptr);
      platform::MessageBox(tekst, tittel && tittel[0] ? tittel : "Message", platform::MB_OK);
      return 0;
    }
    forrigeT2 = t2;
  }
  return 1;
}

int QS_LinjePaalegg::GetMaxMinHeigth(DT_Double* lavest, DT_Double* hoyest, DT_Double* fra,
                                     DT_Double* til, DT_Double* steg) {
  if (!lavest && !hoyest) return ErrorKode(-1);
  if (Antall() < 2) return ErrorKode(-2);
  double lav = 999999.9, hoy = -999999.9;
  double x = fra ? fra->Get() : X(Pkt(Forste()));
  const double slutt = til ? til->Get() : X(Pkt(Siste()));
  const double dx = steg ? steg->Get() : 10.0;
  if (!std::isfinite(x) || !std::isfinite(slutt) || StorreEllerLik(x, slutt, 1e-9))
    return ErrorKode(-3);
  if (!(dx > 0) || !std::isfinite(dx)) return ErrorKode(-4);
  // A step that moves but is tiny would walk for ever: refuse a walk longer
  // than kMaxSamples as a bad step.
  if ((slutt - x) / dx > kMaxSamples) return ErrorKode(-4);
  // A last vertex reached within the walk's own tolerance is sampled at the
  // vertex itself, so a range ending just past it is not refused.
  const double sisteX = X(Pkt(Siste()));
  const double sisteProve = (slutt > sisteX && slutt <= sisteX + 0.0001) ? sisteX : slutt;
  long antall = 0;
  DT_Double stasjon(0.0), h(0.0);
  auto sample = [&](double xs) -> int {
    stasjon.Init(xs);
    if (!HoydeIProfil(&h, &stasjon)) return ErrorKode(-9999) - 100;
    if (h.Get() >= hoy + 1e-9) hoy = h.Get();
    if (h.Get() <= lav - 1e-9) lav = h.Get();
    if (std::isfinite(h.Get())) ++antall;
    return 0;
  };
  // Samples every step strictly before the end, then the end itself exactly
  // once (a step landing within 0.0001 of the end is replaced by the end).
  while (x <= slutt - 0.0001) {
    const int kode = sample(x);
    if (kode) return ErrorKode(kode);
    const double neste = x + dx;
    if (!(neste > x)) return ErrorKode(-4);  // the step is lost in the chainage
    x = neste;
  }
  const int kode = sample(sisteProve);
  if (kode) return ErrorKode(kode);
  if (antall == 0) return ErrorKode(-5);
  if (lavest) lavest->Init(lav);
  if (hoyest) hoyest->Init(hoy);
  return 1;
}

int QS_LinjePaalegg::CalculateNonSymmetricalPoints(DT_Punkt& A, DT_Punkt& V, DT_Punkt& B,
                                                   DT_Punkt& M, DT_Double* iLeftTanDX,
                                                   DT_Double* iRightTanDX) {
  if (!iLeftTanDX || !iRightTanDX) {
    const char* tittel = API(nullptr)->API_ProgramName(nullptr);
    platform::MessageBox(
        "QS_LinjePaalegg::CalculateNonSymmetricalPoints\n\niLeftTanDX or iRightTanDX can't be NULL "
        "in this "
        "version !",
        tittel && tittel[0] ? tittel : "Message", platform::MB_OK);
    return 0;
  }
  if (!Parabelmodus()) return ErrorKode(-1);
  DT_Punkt a0(A.Get()[0], A.Get()[1], 0.0);
  DT_Punkt v0(V.Get()[0], V.Get()[1], 0.0);
  DT_Punkt b0(B.Get()[0], B.Get()[1], 0.0);
  B_Linje s1(&a0, &v0), s2(&v0, &b0);
  DT_Punkt p1(0.0, 0.0, 0.0), p2(0.0, 0.0, 0.0);
  DT_Double x1(v0.Get()[0] - iLeftTanDX->Get() / 2);
  if (!s1.GetPosI_X(&x1, &p1, 1e-9)) return ErrorKode(-3);
  DT_Double x2(v0.Get()[0] + iRightTanDX->Get() / 2);
  if (!s2.GetPosI_X(&x2, &p2, 1e-9)) return ErrorKode(-2);
  V.Init(p1.Get()[0], p1.Get()[1], 0.0);
  M.Init(static_cast<const DT_Punkt*>(&B));
  B.Init(p2.Get()[0], p2.Get()[1], 0.0);
  return 1;
}
