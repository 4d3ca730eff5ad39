#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <base/B_Linje.h>
#include <base/B_Sirkel2.h>
#include <base/QS_LinjePaalegg.h>
#include <base/QS_Linjeidentitet.h>
#include <base/WinQds.h>
#include <base/testing/profile_fixture.h>
#include "test_helpers.h"
#include <testsupport/capture_msgbox.h>

namespace {

double Hoyde(QS_LinjePaalegg& p, double c, int* res = nullptr) {
  DT_Double h(-12345.0), x(c);
  const int r = p.HoydeIProfil(&h, &x);
  if (res) *res = r;
  return h.Get();
}

TEST(Profil, HoyderIParabelmodus) {
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  EXPECT_EQ(p.Modes(1, 2), 1);
  struct {
    double c, h;
  } t[] = {{50, 0.5},  {75, 0.6875}, {100, 0.75}, {150, 0.5},
           {25, 0.25}, {175, 0.25},  {0, 0},      {200, 0}};
  for (const auto& e : t) {
    SCOPED_TRACE(e.c);
    int r = 0;
    EXPECT_NEAR(Hoyde(p, e.c, &r), e.h, kEps);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(SisteKode(), 0);
  }
  // Unequal legs: g_in 0.02, g_out -0.02, R 3000, T = 60, T1 = (40, 0.8).
  QS_LinjePaalegg q;
  Fyll(q, {{0, 0, 0}, {100, 2, 3000}, {250, -1, 0}});
  q.Modes(1, 3);
  for (double c : {40.0, 70.0, 100.0, 159.0}) {
    SCOPED_TRACE(c);
    const double d = c - 40.0;
    EXPECT_NEAR(Hoyde(q, c), 0.8 + 0.02 * d - d * d / 6000.0, kEps);
  }
  EXPECT_NEAR(Hoyde(q, 200), 0.0, kEps);
}

TEST(Profil, HoyderISirkelmodus) {
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  int r = 0;
  const double h = Hoyde(p, 100, &r);
  EXPECT_EQ(r, 1);
  EXPECT_NEAR(h, 0.750006, 5e-7);
  // The exact circle: tangent length T = 5000 tan(atan(0.01)), sagitta at the
  // vertex is sqrt(R^2 + T^2) - R below the vertex.
  const double T = 5000 * std::tan(std::atan(0.01));
  EXPECT_NEAR(h, 1 - (std::sqrt(5000.0 * 5000.0 + T * T) - 5000.0), kEps);
  EXPECT_NEAR(Hoyde(p, 25), 0.25, kEps);
  EXPECT_EQ(SisteKode(), 0);
  // Elsewhere on the arc: the circle of radius 5000 under both grade lines,
  // centre (100, 1 - 5000 sqrt(1.0001)).
  const double yc = 1 - 5000 * std::sqrt(1.0001);
  for (double c : {60.0, 99.0, 140.0}) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(Hoyde(p, c), yc + std::sqrt(5000.0 * 5000.0 - (c - 100) * (c - 100)), 1e-9);
  }
}

TEST(Profil, VinduRegelOgToPunkter) {
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 0}, {200, 0, 5000}, {300, 0, 0}});
  // Inside the curve of the third vertex, but the window of the second vertex
  // (without curve) answers first with the grade-line height.
  EXPECT_NEAR(Hoyde(p, 190), 0.1, kEps);

  QS_LinjePaalegg to;
  Fyll(to, {{0, 0, 700}, {100, 2, 900}});
  EXPECT_NEAR(Hoyde(to, 50), 1.0, kEps);
  int r = 1;
  Hoyde(to, 100.1, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(SisteKode(), -7);
}

TEST(Profil, HoydeKoder) {
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  int r = 1;
  const double foran = Hoyde(p, -1e-6, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(SisteKode(), -4);
  EXPECT_EQ(foran, -12345.0);
  // Beyond the last vertex: a code of its own instead of a silent 0.
  Hoyde(p, 200 + 1e-6, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(SisteKode(), -8);
  DT_Double x(300.0), linje(0.0), profil(0.0);
  EXPECT_EQ(p.GetHeightExt(&x, nullptr, &profil, nullptr), 0);
  EXPECT_EQ(SisteKode(), -108);

  QS_LinjePaalegg tom;
  Hoyde(tom, 1.0, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(SisteKode(), -5);
  DT_Double h(0.0);
  EXPECT_EQ(p.HoydeIProfil(&h, nullptr), 0);
  EXPECT_EQ(SisteKode(), -5);
  EXPECT_EQ(p.HoydeIProfil(nullptr, &x), 0);
  EXPECT_EQ(SisteKode(), -5);
}

TEST(Profil, GetHeightExt) {
  QS_LinjePaalegg p;
  Fyll(p, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 0}});
  p.Modes(1, 3);
  DT_Double x(100.0), linje(0.0), profil(0.0), diff(0.0);
  EXPECT_EQ(p.GetHeightExt(&x, &linje, &profil, &diff), 1);
  EXPECT_NEAR(linje.Get(), 1.0, kEps);
  EXPECT_NEAR(profil.Get(), 0.75, kEps);
  EXPECT_NEAR(diff.Get(), 0.25, kEps);
  EXPECT_EQ(p.GetHeightExt(nullptr, &linje, nullptr, nullptr), 0);
  EXPECT_EQ(SisteKode(), -1);
  EXPECT_EQ(p.GetHeightExt(&x, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SisteKode(), -2);
  EXPECT_EQ(p.GetHeightExt(&x, &linje, nullptr, &diff), 0);
  EXPECT_EQ(SisteKode(), -3);
}

TEST(Profil, CheckCurveMeldingGaarTilPlattformboksen) {
  QS_LinjePaalegg p;
  p.Modes(1, 3);
  // Parabolic tangent lengths 0.01 R: the second curve starts at 150, the
  // first ends at 160.
  Fyll(p, {{0, 0, 0}, {100, 1, 6000}, {200, 0, 5000}, {300, 1, 0}});
  testsupport::CaptureMessageBox m;
  EXPECT_EQ(p.CheckCurve(), 0);
  ASSERT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.Boxes()[0].text, "Overlapped tangentpoints in sections between 150.00 and 160.00 !");

  // Touching, or overlapping by less than 0.0001, is accepted.
  QS_LinjePaalegg q;
  q.Modes(1, 3);
  Fyll(q, {{0, 0, 0}, {100, 1, 5000}, {200, 0, 5000}, {300, 1, 0}});
  EXPECT_EQ(q.CheckCurve(), 1);
  QS_LinjePaalegg kort;
  Fyll(kort, {{0, 0, 0}, {100, 1, 5000}});
  EXPECT_EQ(kort.CheckCurve(), 1);
  EXPECT_EQ(m.Count(), 1u);
}

TEST(Profil, GetMaxMinHeigthSamplerSluttenEnGang) {
  QS_LinjePaalegg p;
  // Rising straight: the highest height is reached only at the end chainage.
  Fyll(p, {{0, 0, 0}, {50, 0.5, 0}, {100, 1, 0}});
  DT_Double lav(0.0), hoy(0.0), fra(0.0), til(100.0), steg(10.0);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &til, &steg), 1);
  EXPECT_NEAR(lav.Get(), 0.0, kEps);
  EXPECT_NEAR(hoy.Get(), 1.0, kEps);
  DT_Double til95(95.0);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &til95, &steg), 1);
  EXPECT_NEAR(hoy.Get(), 0.95, kEps);
  // A range shorter than 0.0001 samples its end.
  DT_Double fra2(100 - 0.00005);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra2, nullptr, nullptr), 1);
  EXPECT_NEAR(hoy.Get(), 1.0, kEps);
  EXPECT_NEAR(lav.Get(), 1.0, kEps);

  EXPECT_EQ(p.GetMaxMinHeigth(nullptr, nullptr, &fra, &til, &steg), 0);
  EXPECT_EQ(SisteKode(), -1);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &til, &fra, &steg), 0);
  EXPECT_EQ(SisteKode(), -3);
  DT_Double null(0.0), nan(std::nan("")), lite(1e-300);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &til, &null), 0);
  EXPECT_EQ(SisteKode(), -4);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &til, &nan), 0);
  EXPECT_EQ(SisteKode(), -4);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &nan, &steg), 0);
  EXPECT_EQ(SisteKode(), -3);
  // A step too small to move the chainage on must end the walk.
  QS_LinjePaalegg lang;
  Fyll(lang, {{0, 0, 0}, {4e17, 0, 0}});
  DT_Double stor(1e17), storTil(2e17), ett(1.0);
  EXPECT_EQ(lang.GetMaxMinHeigth(&lav, &hoy, &stor, &storTil, &ett), 0);
  EXPECT_EQ(SisteKode(), -4);
  EXPECT_EQ(lang.GetMaxMinHeigth(&lav, &hoy, &stor, &storTil, &lite), 0);
  EXPECT_EQ(SisteKode(), -4);
  // A step that moves but is tiny would walk for ever: more than 1e7
  // samples is a bad step.
  DT_Double hundre(100.0), mikro(1e-6);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &hundre, &lite), 0);
  EXPECT_EQ(SisteKode(), -4);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &hundre, &mikro), 0);
  EXPECT_EQ(SisteKode(), -4);
  // An end within 0.0001 past the last vertex takes its last sample at the
  // vertex; 0.0001 or more past it is outside the profile.
  DT_Double naerUt(100.00005);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &naerUt, &steg), 1);
  EXPECT_NEAR(hoy.Get(), 1.0, kEps);
  DT_Double forLangt(100.0002);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &forLangt, &steg), 0);
  EXPECT_EQ(SisteKode(), -108);
  DT_Double ut(150.0);
  EXPECT_EQ(p.GetMaxMinHeigth(&lav, &hoy, &fra, &ut, &steg), 0);
  EXPECT_EQ(SisteKode(), -108);
  QS_LinjePaalegg en;
  Fyll(en, {{0, 0, 0}});
  EXPECT_EQ(en.GetMaxMinHeigth(&lav, &hoy, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SisteKode(), -2);
}

TEST(Profil, ModesTangentpunkterOgSmaating) {
  QS_LinjePaalegg p;
  EXPECT_EQ(p.Modes(1, 1), 0);
  EXPECT_EQ(p.Modes(1, 3), 1);
  EXPECT_EQ(p.Modes(4, 2), 5);
  EXPECT_EQ(p.Modes(1, 1), 1);
  EXPECT_EQ(p.Modes(7, 0), 5);
  p.Modes(0, 3);

  DT_Punkt v(100.0, 1.0, 0.0), a(0.0, 0.0, 0.0), b(200.0, 0.0, 0.0);
  B_Linje l1(&v, &a), l2(&v, &b);
  DT_Double r(0.0), vinkel(0.0);
  EXPECT_EQ(p.CalculateTangPoints(l1, l2, r, &vinkel), 0);
  EXPECT_NEAR(vinkel.Get(), kPi, kEps);
  EXPECT_EQ(l1.SluttPunkt()->Get()[0], 100.0);
  EXPECT_EQ(l2.SluttPunkt()->Get()[0], 100.0);

  // Parabolic: the radius comes back as the distance to the crossing of the
  // perpendiculars at the tangent points.
  p.Modes(1, 3);
  B_Linje m1(&v, &a), m2(&v, &b);
  DT_Double R(5000.0);
  EXPECT_EQ(p.CalculateTangPoints(m1, m2, R, nullptr), 1);
  EXPECT_NEAR(m1.SluttPunkt()->Get()[0], 50.0, kEps);
  EXPECT_NEAR(m2.SluttPunkt()->Get()[0], 150.0, kEps);
  EXPECT_NEAR(R.Get(), std::sqrt(50.0 * 50.0 + 5000.0 * 5000.0),
              1e-6);  // 5000.2500 to four decimals

  DT_Double navn(3.0);
  EXPECT_EQ(p.GruppeNummer(&navn)->Get(), 3.0);
  EXPECT_EQ(p.Temakode()->Get(), 0.0);
  Streng s("LINJE 1");
  EXPECT_STREQ(p.LinjeIdentitet(&s)->Get(), "LINJE 1");
  QS_Linjeidentitet id(&s);
  EXPECT_STREQ(id.Get(), "Udefinert");
  EXPECT_EQ(id.SetAktivIZELP(), 0);
  EXPECT_EQ(id.InitFraListe(), 0);
}

TEST(Profil, UsymmetriskParabel) {
  QS_LinjePaalegg p;
  DT_Punkt a(0.0, 0.0, 0.0), v(100.0, 1.0, 0.0), b(200.0, 0.0, 0.0), m(0.0, 0.0, 0.0);
  DT_Double venstre(40.0), hoyre(60.0);
  EXPECT_EQ(p.CalculateNonSymmetricalPoints(a, v, b, m, &venstre, &hoyre), 0);
  EXPECT_EQ(SisteKode(), -1);
  p.Modes(1, 3);
  EXPECT_EQ(p.CalculateNonSymmetricalPoints(a, v, b, m, &venstre, &hoyre), 1);
  EXPECT_NEAR(v.Get()[0], 80.0, kEps);
  EXPECT_NEAR(v.Get()[1], 0.8, kEps);
  EXPECT_NEAR(b.Get()[0], 130.0, kEps);
  EXPECT_NEAR(b.Get()[1], 0.7, kEps);
  EXPECT_EQ(m.Get()[0], 200.0);
  testsupport::CaptureMessageBox meld;
  EXPECT_EQ(p.CalculateNonSymmetricalPoints(a, v, b, m, nullptr, &hoyre), 0);
  EXPECT_EQ(meld.Count(), 1u);
}

TEST(Profil, SirkelhoyderSomKonstruksjonene) {
  // Heights on the vertical curves of circle mode must be exactly those of
  // the circle constructions: SirkelIKnekkpunkt at the vertex, then
  // BuepunkterIX at the chainage.
  QS_LinjePaalegg p;
  Fyll(p, {{0, 10, 0}, {180, 12.5, 8000}, {400, 9, 3000}, {520, 9.3, 4000}, {800, 15, 0}});
  ASSERT_EQ(p.CheckCurve(), 1);
  std::vector<DT_Punkt*> v;
  for (HovedObjekt* h = p.AktiverForste(); h; h = p.AktiverNeste())
    v.push_back(static_cast<DT_Punkt*>(h));
  int paaBuen = 0;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    DT_Punkt pp(v[i - 1]->Get()[0], v[i - 1]->Get()[1], 0.0);
    DT_Punkt vv(v[i]->Get()[0], v[i]->Get()[1], 0.0);
    DT_Punkt nn(v[i + 1]->Get()[0], v[i + 1]->Get()[1], 0.0);
    B_Sirkel2 sirkel(nullptr, nullptr);
    DT_Double r(v[i]->Get()[2]);
    B_Linje tangenter(nullptr, nullptr);
    sirkel.SirkelIKnekkpunkt(&r, &nn, &vv, &pp, &tangenter, 1, 0, nullptr);
    const double a = tangenter.StartPunkt()->Get()[0], b = tangenter.SluttPunkt()->Get()[0];
    for (double c = std::min(a, b) - 3; c < std::max(a, b) + 3; c += 0.37) {
      DT_Double cx(c);
      B_Linje punkter(nullptr, nullptr);
      const int svar = sirkel.BuepunkterIX(&cx, &punkter);
      if (svar != 1 && svar != 2) continue;
      ++paaBuen;
      const double fasit = (svar == 1 ? punkter.StartPunkt() : punkter.SluttPunkt())->Get()[1];
      EXPECT_EQ(Hoyde(p, c), fasit) << "chainage " << c;
    }
  }
  EXPECT_GT(paaBuen, 500);
}

}  // namespace
