/*
 * Tests for the line classes B_Linje and B_Linje2: direction angle, length, slope, points found by
 * x or by distance, signed distance to a point, perpendiculars, and intersection checked against a
 * table of codes, plus B_Linje2's angle difference, nearest end point, parallel lines, on-line
 * tests and offset points. Each test builds lines from two temporary points with Linje or Linje2,
 * calls one method and checks its return value and the process-wide code read by SisteKode. Out
 * points start at values such as (9,9,9) or (-7,-7,-7), so a call that wrongly writes on failure,
 * or fails to write on success, is caught. Where an exact code matters, WINQDS00_ErrCode(-77) is
 * called first, so a code left behind by an earlier call cannot pass the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <base/B_Linje.h>
#include <base/B_Linje2.h>
#include <base/WinQds.h>
#include "test_helpers.h"

namespace {

B_Linje Linje(double x1, double y1, double z1, double x2, double y2, double z2) {
  DT_Punkt a(x1, y1, z1), b(x2, y2, z2);
  return B_Linje(&a, &b);
}

TEST(Linje, RetningLengdeOgStigning) {
  // Vinkel is the direction in the x-y plane measured from the x axis into the range [0, 2π). So
  // (0,-1) gives 3π/2, not -π/2, and a line of zero length gives 0.
  EXPECT_NEAR(Linje(0, 0, 0, 0, -1, 0).Vinkel()->Get(), 3 * kPi / 2, kEps);
  EXPECT_EQ(Linje(0, 0, 0, 1, 0, 0).Vinkel()->Get(), 0.0);
  EXPECT_EQ(Linje(2, 3, 0, 2, 3, 0).Vinkel()->Get(), 0.0);

  // The length is three-dimensional, sqrt(3² + 4² + 12²) = sqrt(169) = 13. The angle uses only x
  // and y, so it is atan2(4, 3).
  B_Linje l = Linje(0, 0, 0, 3, 4, 12);
  DT_Double* len = l.Lengde();
  EXPECT_NEAR(len->Get(), 13.0, kEps);
  DT_Double* v = l.Vinkel();
  // Lengde and Vinkel hand out the same DT_Double, so each call overwrites the value the other
  // returned. Read one result before you make the next call.
  EXPECT_EQ(len, v);  // one shared result value
  EXPECT_NEAR(v->Get(), std::atan2(4.0, 3.0), kEps);

  B_Linje s = Linje(0, 0, 0, -4, 2, 0);
  // For s, dy/dx is 2 / -4 = -0.5, which argument 0 returns. Argument 1 returns the same value
  // with the sign turned, 0.5.
  EXPECT_NEAR(s.StigningsTall(1.0, 1)->Get(), 0.5, kEps);
  EXPECT_NEAR(s.StigningsTall(1.0, 0)->Get(), -0.5, kEps);
  // A line along y (dx = 0) and a line of zero length both give the fixed value 999999999, not an
  // infinity or a NaN.
  EXPECT_EQ(Linje(1, 0, 0, 1, 5, 0).StigningsTall(1.0, 1)->Get(), 999999999.0);
  EXPECT_EQ(Linje(1, 0, 0, 1, 0, 0).StigningsTall(1.0, 0)->Get(), 999999999.0);
}

TEST(Linje, PunktVedXOgAvstand) {
  // l runs from (10,5) back to the origin, so x = 4 interpolates to y = 5 · 4 / 10 = 2.
  B_Linje l = Linje(10, 5, 0, 0, 0, 0);
  DT_Punkt ut(9.0, 9.0, 9.0);
  DT_Double x(4.0);
  EXPECT_EQ(l.GetPosI_X(&x, &ut, 0.0), 1);
  ForventPunkt(&ut, 4, 2, 0);
  DT_Double x0(0.0);
  DT_Punkt ut2(9.0, 9.0, 9.0);
  // x = 0 is exactly the end point. With tolerance 0.0 the call fails with code -3 and leaves ut2
  // alone. With tolerance 1e-6 it is accepted and writes (0,0,0).
  EXPECT_EQ(l.GetPosI_X(&x0, &ut2, 0.0), 0);
  EXPECT_EQ(SisteKode(), -3);
  ForventPunkt(&ut2, 9, 9, 9);
  EXPECT_EQ(l.GetPosI_X(&x0, &ut2, 1e-6), 1);
  ForventPunkt(&ut2, 0, 0, 0);
  // A null x gives code -1 and a null out point gives code -2.
  EXPECT_EQ(l.GetPosI_X(nullptr, &ut2, 1e-6), 0);
  EXPECT_EQ(SisteKode(), -1);
  EXPECT_EQ(l.GetPosI_X(&x, nullptr, 1e-6), 0);
  EXPECT_EQ(SisteKode(), -2);

  B_Linje m = Linje(0, 0, 0, 10, 0, 0);
  DT_Punkt p(5.0, 3.0, 0.0), fot(0.0, 0.0, 0.0);
  int paa = -1;
  // The distance is signed by side. p at y = 3 lies left of m's direction and gives -3; q at y =
  // -2 lies right and gives +2. fot receives the foot of the perpendicular, and paa says whether
  // the foot lies within the segment: x = 5 does (1), x = 12 does not (0).
  EXPECT_NEAR(m.DistTo3DLine(p, &fot, &paa)->Get(), -3.0, kEps);
  ForventPunkt(&fot, 5, 0, 0);
  EXPECT_EQ(paa, 1);
  DT_Punkt q(12.0, -2.0, 0.0);
  EXPECT_NEAR(m.DistTo3DLine(q, &fot, &paa)->Get(), 2.0, kEps);
  ForventPunkt(&fot, 12, 0, 0);
  EXPECT_EQ(paa, 0);

  // A bounded perpendicular whose foot falls outside fails with code 0 but
  // still hands out the perpendicular.
  B_Linje normal(nullptr, nullptr);
  WINQDS00_ErrCode(-77);
  // Third argument 0 means bounded. q's foot (12,0) lies past m's end at x = 10, so the call
  // returns 0, but normal is still filled from q to the foot. The same call with 1 returns 1.
  EXPECT_EQ(m.NormalPaaLinjeFra(&q, &normal, 0), 0);
  EXPECT_EQ(SisteKode(), 0);
  ForventPunkt(normal.StartPunkt(), 12, -2, 0);
  ForventPunkt(normal.SluttPunkt(), 12, 0, 0);
  EXPECT_EQ(m.NormalPaaLinjeFra(&q, &normal, 1), 1);
}

TEST(Linje, PunktLangsLinjenRefusererNullLengde) {
  // The direction is (3,0,4)/5, so 10 along it from the start gives (6,0,8).
  B_Linje l = Linje(0, 0, 0, 3, 0, 4);
  DT_Double d(10.0);
  DT_Punkt ut(0.0, 0.0, 0.0);
  EXPECT_EQ(l.PosIoffsLangsLinje(&d, &ut), 1);
  ForventPunkt(&ut, 6, 0, 8);
  EXPECT_EQ(l.PosIoffsLangsLinje(nullptr, &ut), 0);

  // Start and end coincide, so there is no direction. The call gives code -1 and ut2 keeps its
  // sentinel.
  B_Linje null = Linje(1, 1, 1, 1, 1, 1);
  DT_Punkt ut2(7.0, 7.0, 7.0);
  EXPECT_EQ(null.PosIoffsLangsLinje(&d, &ut2), 0);
  EXPECT_EQ(SisteKode(), -1);
  ForventPunkt(&ut2, 7, 7, 7);
}

// One row of the intersection table. a and b are the two lines as start xyz then end xyz,
// ubegrenset is SkjaeringMed's third argument, resultat and kode are the expected return and code,
// and p is the expected point when medPunkt is set. Otherwise the out point must keep (-7,-7,-7).
struct SkjaeringTilfelle {
  const char* navn;
  double a[6];
  double b[6];
  int ubegrenset;
  int resultat;
  int kode;
  bool medPunkt;
  double p[3];
};

TEST(Linje, SkjaeringMedKodetabell) {
  // Codes 2, 3 and 4 mean the crossing lies off the other line, off this one, or off both. Rows
  // with differing heights give 5, 6 and 7 for the same cases. The height of the point follows
  // this line: in "off both, heights differ" a rises 1 in z per 1 in x, so at x = 5 the point is
  // (5,0,5). Parallel and vertical cases give code 1 with result 0.
  const SkjaeringTilfelle tilfeller[] = {
      {"heights differ, on both", {0, 0, 0, 2, 2, 2}, {0, 2, 0, 2, 0, 0}, 0, 1, 1, true, {1, 1, 1}},
      {"heights differ, off the other",
       {0, 0, 0, 2, 2, 2},
       {0, 2, 0, 0.5, 1.5, 0},
       0,
       0,
       5,
       true,
       {1, 1, 1}},
      {"parallel, opposite", {0, 0, 0, 1, 0, 0}, {2, 1, 0, 0, 1, 0}, 0, 0, 1, false, {}},
      {"parallel, unbounded", {0, 0, 0, 1, 1, 0}, {0, 1, 0, 2, 3, 0}, 1, 0, 1, false, {}},
      {"this vertical, on", {1, 1, 0, 1, 1, 5}, {0, 0, 2, 2, 2, 2}, 0, 1, 0, true, {1, 1, 2}},
      {"this vertical, above", {1, 1, 3, 1, 1, 5}, {0, 0, 2, 2, 2, 2}, 0, 0, 3, true, {1, 1, 2}},
      {"this vertical, off the other", {3, 0, 0, 3, 0, 1}, {0, 0, 0, 2, 2, 0}, 0, 0, -1, false, {}},
      {"other vertical, on", {0, 0, 2, 2, 2, 2}, {1, 1, 0, 1, 1, 5}, 0, 1, 0, true, {1, 1, 2}},
      {"other vertical, below it",
       {0, 0, 2, 2, 2, 2},
       {1, 1, 3, 1, 1, 5},
       0,
       0,
       2,
       true,
       {1, 1, 2}},
      {"both vertical", {0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 1}, 1, 0, 1, false, {}},
      {"zero length", {0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 1, 0}, 1, 0, -2, false, {}},
      {"unbounded apart", {0, 0, 0, 1, 0, 0}, {5, -1, 0, 5, 1, 0}, 1, 1, 0, true, {5, 0, 0}},
      {"off this", {0, 0, 0, 1, 0, 0}, {5, -1, 0, 5, 1, 0}, 0, 0, 3, true, {5, 0, 0}},
      {"off the other", {0, 0, 0, 10, 0, 0}, {5, 1, 0, 5, 2, 0}, 0, 0, 2, true, {5, 0, 0}},
      {"off both", {0, 0, 0, 1, 0, 0}, {5, 1, 0, 5, 2, 0}, 0, 0, 4, true, {5, 0, 0}},
      {"off both, heights differ",
       {0, 0, 0, 1, 0, 1},
       {5, 1, 0, 5, 2, 0},
       0,
       0,
       7,
       true,
       {5, 0, 5}},
      {"off this, heights differ",
       {0, 0, 0, 1, 0, 1},
       {5, -1, 0, 5, 1, 0},
       0,
       0,
       6,
       true,
       {5, 0, 5}},
      // Both within the tolerance of the y axis but 8e-9 apart in direction:
      // no usable slope for either, so they count as parallel.
      {"both nearly along y", {0, 0, 0, 4e-9, 1, 0}, {5, 0, 0, 5 - 4e-9, 1, 0}, 1, 0, 1, false, {}},
  };
  for (const auto& t : tilfeller) {
    SCOPED_TRACE(t.navn);
    B_Linje a = Linje(t.a[0], t.a[1], t.a[2], t.a[3], t.a[4], t.a[5]);
    B_Linje b = Linje(t.b[0], t.b[1], t.b[2], t.b[3], t.b[4], t.b[5]);
    // Sentinel, so a failing call that still writes is detected.
    DT_Punkt ut(-7.0, -7.0, -7.0);
    // Stores -77 so the code read afterwards must come from SkjaeringMed itself.
    WINQDS00_ErrCode(-77);
    EXPECT_EQ(a.SkjaeringMed(&b, &ut, t.ubegrenset), t.resultat);
    EXPECT_EQ(SisteKode(), t.kode);
    if (t.medPunkt)
      ForventPunkt(&ut, t.p[0], t.p[1], t.p[2]);
    else
      ForventPunkt(&ut, -7, -7, -7);
    // Even failing rows must leave finite x and y in the out point, never NaN.
    EXPECT_TRUE(std::isfinite(ut.Get()[0]) && std::isfinite(ut.Get()[1]));
  }
  B_Linje a = Linje(0, 0, 0, 1, 0, 0);
  DT_Punkt ut(0.0, 0.0, 0.0);
  // A null other line and a null out point both give code -3.
  EXPECT_EQ(a.SkjaeringMed(nullptr, &ut, 1), 0);
  EXPECT_EQ(SisteKode(), -3);
  EXPECT_EQ(a.SkjaeringMed(&a, nullptr, 1), 0);
  EXPECT_EQ(SisteKode(), -3);
}

TEST(Linje, SkjaeringMedEgetEndepunktSomUt) {
  // The out point may be an end point of one of the lines themselves.
  B_Linje a = Linje(0, 0, 0, 2, 2, 0);
  // b crosses a at (1,1).
  B_Linje b = Linje(0, 2, 0, 2, 0, 0);
  // The out point is a's own end point, yet the expected crossing is (1,1,0). The call therefore
  // must finish using that end point before it writes the result into it.
  EXPECT_EQ(a.SkjaeringMed(&b, a.SluttPunkt(), 1), 1);
  ForventPunkt(a.SluttPunkt(), 1, 1, 0);
}

// B_Linje2 ---------------------------------------------------------------

B_Linje2 Linje2(double x1, double y1, double z1, double x2, double y2, double z2) {
  DT_Punkt a(x1, y1, z1), b(x2, y2, z2);
  return B_Linje2(&a, &b);
}

TEST(Linje2, VinkelforskjellMedAvkortedeFaktorer) {
  B_Linje2 l = Linje2(0, 0, 0, 1, 0, 0);
  B_Linje m = Linje(0, 0, 0, 1, 1, 0);
  // l points along x and m at 45°. Argument 0 gives radians, π/4. Argument 1 gives degrees and 2
  // gives gon, each slightly under 45 and 50, because the conversion factors are truncated.
  EXPECT_NEAR(l.Vinkelforskjell(&m, 0)->Get(), 0.7853981633974483, kEps);
  EXPECT_NEAR(l.Vinkelforskjell(&m, 1)->Get(), 44.99999999757915, kEps);
  EXPECT_NEAR(l.Vinkelforskjell(&m, 2)->Get(), 49.99999999469217, kEps);

  const double g = kPi / 180;
  // The directions at 350° and 10° differ by 20° = 0.349 rad across the zero direction, not by
  // 340°, whichever line is asked.
  B_Linje2 a = Linje2(0, 0, 0, std::cos(350 * g), std::sin(350 * g), 0);
  B_Linje2 b = Linje2(0, 0, 0, std::cos(10 * g), std::sin(10 * g), 0);
  EXPECT_NEAR(a.Vinkelforskjell(&b, 0)->Get(), 0.3490658503988655, kEps);
  EXPECT_NEAR(b.Vinkelforskjell(&a, 0)->Get(), 0.3490658503988655, kEps);

  B_Linje motsatt = Linje(0, 0, 0, -1, 0, 0);
  // Opposite directions give just under 180 degrees or 200 gon, again because of the truncated
  // factors.
  EXPECT_NEAR(l.Vinkelforskjell(&motsatt, 1)->Get(), 179.9999999903166, kEps);
  EXPECT_NEAR(l.Vinkelforskjell(&motsatt, 2)->Get(), 199.99999997876867, kEps);
  EXPECT_EQ(l.Vinkelforskjell(nullptr, 0), nullptr);
}

TEST(Linje2, EndepunkterOgParallell) {
  B_Linje2 l = Linje2(0, 0, 0, 10, 0, 0);
  DT_Punkt p7(7.0, 0.0, 0.0), p5(5.0, 0.0, 0.0);
  // NaermesteEndepunkt returns the line's own point object. 7 is nearer the end at 10, while the
  // midpoint 5 and a null point both give the start.
  EXPECT_EQ(l.NaermesteEndepunkt(&p7), l.SluttPunkt());
  EXPECT_EQ(l.NaermesteEndepunkt(&p5), l.StartPunkt());
  EXPECT_EQ(l.NaermesteEndepunkt(nullptr), l.StartPunkt());

  DT_Punkt ut(-1.0, -1.0, -1.0);
  B_Linje o1 = Linje(5, 0, 0, 5, 5, 0);
  // o1 starts at (5,0) on l and o2 ends there; either end counts and is copied to the out point.
  // Neither end of o3 lies on l, so the call returns 0 and ut3 is untouched.
  EXPECT_EQ(l.EndepunktPaaLinje(&o1, &ut), 1);
  ForventPunkt(&ut, 5, 0, 0);
  B_Linje o2 = Linje(20, 0, 0, 5, 0, 0);
  DT_Punkt ut2(-1.0, -1.0, -1.0);
  EXPECT_EQ(l.EndepunktPaaLinje(&o2, &ut2), 1);
  ForventPunkt(&ut2, 5, 0, 0);
  B_Linje o3 = Linje(5, 1, 0, 5, 5, 0);
  DT_Punkt ut3(-1.0, -1.0, -1.0);
  EXPECT_EQ(l.EndepunktPaaLinje(&o3, &ut3), 0);
  ForventPunkt(&ut3, -1, -1, -1);

  DT_Double d2(2.0), dm2(-2.0);
  // A positive distance shifts the line to the right of its direction, to y = -2, and a negative
  // one to the left. A null distance gives a line with both points at the origin.
  B_Linje* par = l.ParallellLinje(&d2);
  ForventPunkt(par->StartPunkt(), 0, -2, 0);
  ForventPunkt(par->SluttPunkt(), 10, -2, 0);
  par = l.ParallellLinje(&dm2);
  ForventPunkt(par->StartPunkt(), 0, 2, 0);
  par = l.ParallellLinje(nullptr);
  ForventPunkt(par->StartPunkt(), 0, 0, 0);
  ForventPunkt(par->SluttPunkt(), 0, 0, 0);
}

TEST(Linje2, PunktPaaOgIForlengelsen) {
  B_Linje2 l = Linje2(0, 0, 0, 10, 0, 0);
  // paa means on the segment, fram past its end, bak before its start. (5,0,3) counts as on the
  // line, so height is ignored. The end point at 10 counts as both on the line and past the end;
  // the start at 0 counts as both on the line and behind the start.
  struct {
    double x, y, z;
    int paa, fram, bak;
  } t[] = {
      {5, 0, 0, 1, 0, 0}, {12, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 1},  {5, 1, 0, 0, 0, 0},
      {5, 0, 3, 1, 0, 0}, {10, 0, 0, 1, 1, 0}, {-2, 0, 0, 0, 0, 1},
  };
  for (const auto& c : t) {
    SCOPED_TRACE(c.x);
    DT_Punkt p(c.x, c.y, c.z);
    EXPECT_EQ(l.PunktPaaLinje(&p), c.paa);
    EXPECT_EQ(l.PunktIForlengelsen(&p), c.fram);
    EXPECT_EQ(l.PunktIForlengelsenBakover(&p), c.bak);
  }
  EXPECT_EQ(l.PunktPaaLinje(nullptr), 0);
}

TEST(Linje2, PunktLangsLinje) {
  B_Linje2 l = Linje2(0, 0, 0, 10, 0, 0);
  DT_Punkt ut(0.0, 0.0, 0.0);
  DT_Double s(4.0), e1(1.0), e0(0.0);
  // 4 along l, then 1 off at -π/2 from the direction, gives (4,-1). A null or zero offset stays on
  // the line. With the start point fra at (0,5) the distance is measured from there, giving (4,5).
  EXPECT_EQ(l.PunktLangsLinje(&ut, &s, &e1, -kPi / 2), 1);
  ForventPunkt(&ut, 4, -1, 0);
  EXPECT_EQ(l.PunktLangsLinje(&ut, &s, static_cast<DT_Double*>(nullptr), -kPi / 2), 1);
  ForventPunkt(&ut, 4, 0, 0);
  EXPECT_EQ(l.PunktLangsLinje(&ut, &s, &e0, -kPi / 2), 1);
  ForventPunkt(&ut, 4, 0, 0);
  DT_Punkt fra(0.0, 5.0, 0.0);
  EXPECT_EQ(l.PunktLangsLinje(&ut, &s, static_cast<DT_Double*>(nullptr), 0.0, &fra), 1);
  ForventPunkt(&ut, 4, 5, 0);
  DT_Punkt dreie(0.0, -1.0, 0.0);
  EXPECT_EQ(l.PunktLangsLinje(&ut, &s, &dreie, 1.0), 1);
  ForventPunkt(&ut, 4, -1, 0);

  B_Linje2 skraa = Linje2(0, 0, 0, 3, 0, 4);
  DT_Double s5(5.0);
  // skraa has direction (3,0,4)/5, so 5 along it gives (3,0,4). The offset of 1 at +π/2 appears as
  // y = 0.6, which is 1 times the horizontal share 3/5 of the direction.
  EXPECT_EQ(skraa.PunktLangsLinje(&ut, &s5, &e1, kPi / 2), 1);
  ForventPunkt(&ut, 3, 0.6, 4);

  DT_Punkt urort(9.0, 9.0, 9.0);
  // A null distance gives code -1 and leaves the out point alone.
  EXPECT_EQ(l.PunktLangsLinje(&urort, static_cast<DT_Double*>(nullptr), &e1, 0.0), 0);
  EXPECT_EQ(SisteKode(), -1);
  ForventPunkt(&urort, 9, 9, 9);
  // A line without length gives a code, never a point of NaN.
  B_Linje2 null = Linje2(1, 1, 0, 1, 1, 0);
  EXPECT_EQ(null.PunktLangsLinje(&urort, &s, &e1, 0.0), 0);
  EXPECT_EQ(SisteKode(), -1);
  // Both forms of offset, a distance and a point, refuse a line of zero length with code -1.
  EXPECT_EQ(null.PunktLangsLinje(&urort, &s, &dreie, 1.0), 0);
  EXPECT_EQ(SisteKode(), -1);
  ForventPunkt(&urort, 9, 9, 9);
}

}  // namespace
