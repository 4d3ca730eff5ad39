/*
 * Tests the clothoid transition element and its hidden routines. The series evaluation bklikg is
 * checked against Simpson-rule Fresnel integrals, and the direction and angle-folding helpers are
 * checked on their own. The test also covers positions and directions along a transition from a
 * straight to radius ±600, the same curve reversed, and the refusals of PosAtStation. Further
 * tests split the curve into arc pieces, build the station list, and copy, compare, turn and swap
 * x and y. Transition builds the shared curve with A 300 and length 150, so its end radius is
 * 300²/150 = 600 and its end direction is 150²/(2·300²) = 0.125 rad.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>
#include <geometry/testing/elements.h>

using geometry::testing::LastCode;

using geometry::testing::kPi;
using geometry::testing::Set;

namespace {

// Reaches the clothoid routines the class keeps to itself.
struct Probe : CqTransElement {
  using CqTransElement::bklikg;
  using CqTransElement::bretn8;
  using CqTransElement::btesv8;
  using CqTransElement::GetProfNrListe;
};

// The clothoid point at arc length l from its origin, by Simpson's rule over
// the Fresnel integrands: an independent reference for the series.
void FresnelPoint(double a, double l, double* x, double* y) {
  // Simpson's rule pairs the intervals, so n must be even.
  const int n = 20000;
  const double h = l / n;
  double sx = 0, sy = 0;
  for (int i = 0; i <= n; ++i) {
    const double s = i * h;
    // The weights run 1, 4, 2, 4, ..., 2, 4, 1, and the sum is scaled by h/3 below.
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    // The tangent direction at arc length s is s²/(2A²). At s 75 with A 300 that is 5625/180000 =
    // 0.03125.
    const double phi = s * s / (2 * a * a);
    sx += w * std::cos(phi);
    sy += w * std::sin(phi);
  }
  *x = sx * h / 3;
  *y = sy * h / 3;
}

// A transition from (0, 0) heading +x, radius 0 to r2, A 300, stations 0-150.
std::unique_ptr<CqTransElement> Transition(double r2) {
  auto e = std::make_unique<CqTransElement>();
  double x, y;
  FresnelPoint(300, 150, &x, &y);
  // A negative radius bends the curve the other way, so the end point is mirrored across the x
  // axis.
  DT_Punkt end(x, r2 > 0 ? y : -y, 0);
  e->EndPoint(&end);
  Set(e.get(), &CqPolyElement::EndRadius, r2);
  Set(e.get(), &CqPolyElement::TransParameter, 300);
  Set(e.get(), &CqPolyElement::Length, 150);
  Set(e.get(), &CqPolyElement::EndSTA, 150);
  // TransEndSTA is set as well as EndSTA. PosAtStationRefusals shows that evaluation fails while
  // it is 0.
  DT_Double end150(150);
  e->TransEndSTA(&end150);
  return e;
}

TEST(TransElement, SeriesAgainstFresnelIntegrals) {
  struct Case {
    double a, tau;
  } cases[] = {{300, 0.125}, {300, 0.5}, {1000, 0.02}, {100, 1.0}, {300, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A " << c.a << " tau " << c.tau);
    double tau = c.tau, xi, eta, x, y;
    // tau and arc length are tied by l = A·sqrt(2·tau). tau 0.125 with A 300 gives l 150, the end
    // of Transition.
    Probe::bklikg(&tau, &xi, &eta, c.a);
    FresnelPoint(c.a, c.a * std::sqrt(2 * c.tau), &x, &y);
    EXPECT_NEAR(xi, x, 1e-6);
    EXPECT_NEAR(eta, y, 1e-6);
  }
  double tau = 0.125, xi, eta;
  Probe::bklikg(&tau, &xi, &eta, 300);
  EXPECT_NEAR(xi, 149.77, 0.005);
  EXPECT_NEAR(eta, 6.24, 0.005);
  // bklikg writes a negative tau back as positive, and xi comes out identical.
  tau = -0.125;
  double xn, en;
  Probe::bklikg(&tau, &xn, &en, 300);
  EXPECT_EQ(tau, 0.125);
  EXPECT_EQ(xn, xi);
  EXPECT_EQ(en, -eta);  // across the tangent to the other side
  tau = 0;
  Probe::bklikg(&tau, &xi, &eta, 300);
  EXPECT_EQ(xi, 0.0);
  EXPECT_EQ(eta, 0.0);
}

TEST(TransElement, DirectionAndFolding) {
  // The bearing from the first point to the second comes out positive. Straight down is 3π/2, not
  // -π/2, and (-1, -1) is 5π/4.
  EXPECT_NEAR(Probe::bretn8(0, 0, 0, -5), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(Probe::bretn8(0, 0, -3, 0), kPi, 1e-15);
  EXPECT_NEAR(Probe::bretn8(0, 0, 1, 1), kPi / 4, 1e-15);
  EXPECT_NEAR(Probe::bretn8(0, 0, -1, -1), 5 * kPi / 4, 1e-15);
  // btesv8 folds an angle by whole turns: 2π is kept as it is, -0.1 becomes 2π - 0.1, and 7π drops
  // three turns to π.
  double a = 2 * kPi;
  Probe::btesv8(&a);
  EXPECT_EQ(a, 2 * kPi);
  a = -0.1;
  Probe::btesv8(&a);
  EXPECT_NEAR(a, 2 * kPi - 0.1, 1e-15);
  a = 7 * kPi;
  Probe::btesv8(&a);
  EXPECT_NEAR(a, kPi, 1e-12);
}

TEST(TransElement, PositionsOnTheClothoid) {
  auto e = Transition(600);
  EXPECT_EQ(e->ElementType(), 3);
  EXPECT_EQ(e->KlasseType(), 102);
  DT_Punkt p;
  DT_Double dir, st(75), two(2), end(150);
  ASSERT_EQ(e->PosAtStation(&p, &dir, &st, nullptr), 1);
  double x, y;
  FresnelPoint(300, 75, &x, &y);
  EXPECT_NEAR(p[0], x, 1e-6);
  EXPECT_NEAR(p[1], y, 1e-6);
  EXPECT_NEAR(p[0], 74.99, 0.005);
  EXPECT_NEAR(p[1], 0.78, 0.005);
  // The direction at station 75 is 75²/(2·300²) = 0.03125.
  EXPECT_NEAR(dir.Get(), 0.03125, 1e-12);
  // An offset of 2 moves the point to the right of direction 0.03125. x grows by 2·sin 0.03125 ≈
  // 0.06 to 75.06, and y falls by about 2 from 0.78 to -1.22.
  ASSERT_EQ(e->PosRetnIProfilAvsett(&p, &dir, &st, &two), 1);
  EXPECT_NEAR(p[0], 75.06, 0.005);
  EXPECT_NEAR(p[1], -1.22, 0.005);
  ASSERT_EQ(e->PosAtStation(&p, &dir, &end, nullptr), 1);
  // At the end station x equals the stored end point exactly, not just within a tolerance.
  EXPECT_EQ(p[0], (*e->EndPoint())[0]);
  EXPECT_NEAR(dir.Get(), 0.125, 1e-12);

  // Radius -600: the direction shrinks.
  auto left = Transition(-600);
  ASSERT_EQ(left->PosAtStation(&p, &dir, &st, nullptr), 1);
  EXPECT_NEAR(p[1], -y, 1e-6);
  // The mirrored direction -0.03125 is returned folded as 2π - 0.03125.
  EXPECT_NEAR(dir.Get(), 2 * kPi - 0.03125, 1e-12);
}

TEST(TransElement, ReversedCurve) {
  auto e = Transition(600);
  DT_Punkt end(e->EndPoint());
  e->Turn(0);  // radii -600 and 0, from the far end back to (0, 0)
  DT_Double zero(0);
  // The stations are set again to 0-150 after Turn. Station 75 is then 75 from either end and
  // lands on the same point, now heading back along π + 0.03125.
  e->StartSTA(&zero);
  DT_Double s150(150);
  e->EndSTA(&s150);
  DT_Punkt p;
  DT_Double dir, st(75);
  ASSERT_EQ(e->PosAtStation(&p, &dir, &st, nullptr), 1);
  double x, y;
  FresnelPoint(300, 75, &x, &y);
  EXPECT_NEAR(p[0], x, 1e-6);
  EXPECT_NEAR(p[1], y, 1e-6);
  EXPECT_NEAR(dir.Get(), kPi + 0.03125, 1e-9);
  ASSERT_EQ(e->PosAtStation(&p, &dir, &s150, nullptr), 1);
  EXPECT_NEAR(p[0], 0, 1e-9);
  EXPECT_NEAR(p[1], 0, 1e-9);
  EXPECT_NEAR(dir.Get(), kPi, 1e-9);
}

TEST(TransElement, PosAtStationRefusals) {
  auto e = Transition(600);
  DT_Double zero(0);
  e->TransEndSTA(&zero);  // transition stations never set
  DT_Punkt p;
  DT_Double st(75), s0(0);
  // Every refusal returns 0, and only LastCode tells them apart. The null point at 164 uses the
  // same station 0 that gave code 2, yet reports -1.
  EXPECT_EQ(e->PosAtStation(&p, nullptr, &st, nullptr), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(e->PosAtStation(&p, nullptr, &s0, nullptr), 0);
  EXPECT_EQ(LastCode(), 2);  // a span of zero length
  EXPECT_EQ(e->PosAtStation(nullptr, nullptr, &s0, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(TransElement, ArcPieces) {
  auto e = Transition(600);
  DT_Double s1000(1000), s1150(1150);
  e->StartSTA(&s1000);
  e->EndSTA(&s1150);
  e->TransStartSTA(&s1000);
  e->TransEndSTA(&s1150);
  e->ElementNumber(4);
  CqPolyLine line;
  // The 150-long transition is cut into 12 arcs of 12.5 each.
  ASSERT_EQ(e->AddBuer2TierTab(&line), 1);
  ASSERT_EQ(line.GetCount(), 12);
  std::vector<CqTransElement*> pieces;
  for (auto* p = line.ActivateHead(); p; p = line.ActivateNext())
    pieces.push_back(static_cast<CqTransElement*>(p));
  // Each piece takes its radius at its middle. Piece 0 at 6.25 gives 90000/6.25 = 14400, and piece
  // 11 at 143.75 gives 90000/143.75 ≈ 626.09.
  EXPECT_NEAR(pieces[0]->StartRadius()->Get(), 14400, 1e-6);
  EXPECT_NEAR(pieces[11]->StartRadius()->Get(), 626.09, 0.005);
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    CqTransElement* p = pieces[i];
    EXPECT_EQ(p->ElementType(), 4);
    EXPECT_EQ(p->ElementNumber(), 4);
    EXPECT_EQ(p->TransParameter()->Get(), 300.0);
    EXPECT_NEAR(p->Length()->Get(), 12.5, 1e-9);
    EXPECT_NEAR(p->StartSTA()->Get(), 1000 + 12.5 * i, 1e-9);
    // Every piece keeps the transition's start station, A and end radius. That lets a piece
    // evaluate any station of the whole transition, as the swapped test below relies on.
    EXPECT_EQ(p->TransStartSTA()->Get(), 1000.0);
    EXPECT_EQ(p->TransEndRadius()->Get(), 600.0);
    if (i > 0) {
      // Consecutive pieces join end to start within 1e-12.
      EXPECT_EQ(p->StartPoint()->Lik(pieces[i - 1]->EndPoint(), 1e-12), 1);
    }
  }
  EXPECT_EQ(pieces[11]->EndSTA()->Get(), 1150.0);
  EXPECT_EQ(pieces[11]->EndPoint()->Lik(e->EndPoint(), 0.0 + 1e-15), 1);

  // A piece evaluates its whole transition with the radii reversed, which
  // with x and y exchanged is the same curve.
  DT_Punkt p;
  DT_Double dir, st(1075);
  // Piece 6 covers 1075-1087.5. With x and y exchanged, station 1075, which is 75 into the
  // transition, gives the Fresnel point transposed and direction π/2 - 0.03125.
  CqTransElement swapped(*pieces[6]);
  swapped.SubstituteXYCoord();
  ASSERT_EQ(swapped.PosAtStation(&p, &dir, &st, nullptr), 1);
  double x, y;
  FresnelPoint(300, 75, &x, &y);
  EXPECT_NEAR(p[0], y, 1e-6);
  EXPECT_NEAR(p[1], x, 1e-6);
  EXPECT_NEAR(dir.Get(), kPi / 2 - 0.03125, 1e-9);
  DT_Double outside(1010);
  // 1010 lies within the transition but before piece 6's own span, and it is refused with code -3.
  EXPECT_EQ(pieces[6]->PosAtStation(&p, &dir, &outside, nullptr), 0);
  EXPECT_EQ(LastCode(), -3);

  // Pieces made again from a piece: the same stations, the signs reversed.
  CqPolyLine again;
  // Called on a single piece, AddArcs2PolyLine rebuilds all 12 pieces from the transition data the
  // piece carries.
  ASSERT_EQ(pieces[3]->AddArcs2PolyLine(&again), 1);
  ASSERT_EQ(again.GetCount(), 12);
  auto* tail = static_cast<CqTransElement*>(again.TailElem());
  EXPECT_NEAR(tail->StartRadius()->Get(), -626.09, 0.005);
  EXPECT_EQ(tail->TransEndRadius()->Get(), -600.0);
  EXPECT_EQ(tail->EndSTA()->Get(), 1150.0);

  // A curve shorter than 1e-5 gives no piece.
  DT_Double almost(1000 + 5e-6);
  e->EndSTA(&almost);
  CqPolyLine none;
  // A curve below the 1e-5 minimum still returns 1 with an empty list; only a null list returns 0.
  EXPECT_EQ(e->AddArcs2PolyLine(&none), 1);
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_EQ(e->AddArcs2PolyLine(nullptr), 0);
}

TEST(TransElement, StationList) {
  auto e = Transition(600);
  double s[CqTransElement::kMaxStations], step = 0;
  int count = 0;
  Probe probeObject;
  // Init copies the transition into a Probe, whose using-declaration makes GetProfNrListe
  // callable.
  probeObject.Init(e.get());
  Probe* probe = &probeObject;
  ASSERT_EQ(probe->GetProfNrListe(s, &count, &step), 1);
  // 150 over a step of 12.5 gives 12 stations.
  EXPECT_EQ(count, 12);
  EXPECT_NEAR(step, 12.5, 1e-12);
  EXPECT_EQ(probe->GetProfNrListe(nullptr, &count, &step), 0);
  EXPECT_EQ(LastCode(), -1);
  Set(probe, &CqPolyElement::TransParameter, 0);
  // A zero A is reported through the return value -2, not through LastCode.
  EXPECT_EQ(probe->GetProfNrListe(s, &count, &step), -2);
  // Equal radii: no length, no step; the list overflows.
  Set(probe, &CqPolyElement::TransParameter, 300);
  Set(probe, &CqPolyElement::StartRadius, 600);
  EXPECT_EQ(probe->GetProfNrListe(s, &count, &step), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(TransElement, CopyCompareTurnSwap) {
  auto e = Transition(600);
  DT_Punkt ts(1, 2, 0), te(3, 4, 0);
  e->TransStartPoint(&ts);
  e->TransEndPoint(&te);
  CqTransElement copy;
  // Init copies the transition fields, TransEndSTA included.
  ASSERT_EQ(copy.Init(e.get()), 1);
  EXPECT_EQ(copy.TransEndSTA()->Get(), 150.0);
  EXPECT_EQ(copy.EqualTo(e.get(), 2), 1);
  DT_Double other(151);
  copy.TransEndSTA(&other);
  // Mode 2 compares transition stations, so 151 against 150 fails with -33.
  EXPECT_EQ(copy.EqualTo(e.get(), 2), 0);
  EXPECT_EQ(LastCode(), -33);
  EXPECT_EQ(copy.EqualTo(e.get(), 1), 1);  // mode 1: no stations
  DT_Punkt moved(1, 2.5, 0);
  copy.TransStartPoint(&moved);
  // Mode 1 skips stations but still compares transition points, so a y off by 0.5 fails with -30.
  EXPECT_EQ(copy.EqualTo(e.get(), 1), 0);
  EXPECT_EQ(LastCode(), -30);
  copy.EndRadius()->Init(1.0);
  EXPECT_EQ(copy.EqualTo(e.get(), 0), 0);  // mode 0: the base comparison
  CqPolyElement base(e.get());
  EXPECT_EQ(copy.Equal(&base, 2), 0);  // against class 101: the base comparison
  EXPECT_EQ(LastCode(), -11);
  EXPECT_EQ(copy.Equal(nullptr, 2), 0);
  EXPECT_EQ(LastCode(), -1);

  CqTransElement fromBase;
  fromBase.TransStartPoint(&ts);
  // Init from a plain CqPolyElement resets the transition start point set just before, so its x
  // goes from 1 back to 0.
  ASSERT_EQ(fromBase.Init(&base), 1);
  EXPECT_EQ((*fromBase.TransStartPoint())[0], 0.0);
  EXPECT_EQ(fromBase.Init(static_cast<CqPolyElement*>(nullptr)), 0);
  EXPECT_EQ(LastCode(), -1);

  CqTransElement t(*e);
  // ChangeDirection(0) moves te into TransStartPoint (x 3) but leaves TransStartSTA at 0.
  EXPECT_EQ(t.ChangeDirection(0), 1);
  EXPECT_EQ(t.StartSTA()->Get(), 150.0);  // own stations always swapped
  EXPECT_EQ(t.TransStartSTA()->Get(), 0.0);
  EXPECT_EQ((*t.TransStartPoint())[0], 3.0);
  // Turn(1) swaps the transition stations too and brings ts back to the start. Exchanging x and y
  // then gives ts's y, 2, as x.
  t.Turn(1);
  EXPECT_EQ(t.TransStartSTA()->Get(), 150.0);
  EXPECT_EQ(t.ByttXogYKoordinater(), 1);
  EXPECT_EQ((*t.TransStartPoint())[0], 2.0);
}

}  // namespace
