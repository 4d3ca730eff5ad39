/*
 * Tests CqPolyLine's conversions between a map frame, where a transition is one element, and a
 * calculation frame. In the calculation frame the axes are exchanged and transitions are cut into
 * arc pieces, through MapCoord, Klotoider2Buer/Buer2Klotoider and TransCurves2Arcs. It also tests
 * how transitions are found, how their parameters are computed, and how they are inserted into
 * gaps. BuildMapAlignment supplies a straight, a clothoid of A 300 and an arc. The tests compare
 * element counts (3 before conversion, 14 after), coordinates, stations and directions, and text
 * printed to the CapturingHost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/CqTransCurveOk.h>
#include <geometry/CqTransElement.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::Set;

namespace {

// The clothoid A 300 at 150 m from its origin, and its direction there.
constexpr double kEndX = 149.765794480980759;
constexpr double kEndY = 6.243028020532090;
// The end direction is L² / (2A²) = 150² / (2 · 300²) = 22500 / 180000 = 0.125 rad.
constexpr double kEndDir = 0.125;

// Counted adds one to the given counter when it is destroyed. This shows how many times a private
// object was deleted.
struct Counted : HovedObjekt {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

// In the map state: a straight 900-1000 along x to (0, 0), a transition A 300
// from 0 to 600 (turning towards +y) 1000-1150, an arc of 600 1150-1250
// continuing the turn.
void BuildMapAlignment(CqPolyLine* line) {
  CqPolyElement* straight = NewStraight(-100, 0, 0, 0, 900);
  straight->ElementNumber(1);
  auto* transition = new CqPolyElement();
  DT_Punkt e(kEndX, kEndY, 0);
  transition->EndPoint(&e);
  Set(transition, &CqPolyElement::EndRadius, 600);
  Set(transition, &CqPolyElement::TransParameter, 300);
  Set(transition, &CqPolyElement::Length, 150);
  Set(transition, &CqPolyElement::StartSTA, 1000);
  Set(transition, &CqPolyElement::EndSTA, 1150);
  transition->ElementNumber(2);
  // The turn is towards +y, so the centre lies 600 m to the left of the end heading.
  const double cx = kEndX - 600 * std::sin(kEndDir), cy = kEndY + 600 * std::cos(kEndDir);
  // The angle from the centre to the start is kEndDir - π/2, and 100 m of arc on radius 600 adds
  // 100/600 rad, giving the arc's end angle.
  const double a1 = kEndDir - 3.14159265358979323846 / 2 + 100.0 / 600;
  CqPolyElement* arc =
      NewArc(kEndX, kEndY, cx + 600 * std::cos(a1), cy + 600 * std::sin(a1), 600, 100, 1150);
  arc->ElementNumber(3);
  line->AddElement(straight);
  line->AddElement(transition);
  line->AddElement(arc);
}

// AllCoordinates collects x and y of each element's start and end in list order, so two runs can
// be compared exactly.
std::vector<double> AllCoordinates(CqPolyLine* line) {
  std::vector<double> c;
  for (auto* e = line->ActivateHead(); e; e = line->ActivateNext())
    for (DT_Punkt* p : {e->StartPoint(), e->EndPoint()}) {
      c.push_back((*p)[0]);
      c.push_back((*p)[1]);
    }
  return c;
}

TEST(PolyLineTransitions, MapCoordThereAndBack) {
  CqPolyLine line;
  BuildMapAlignment(&line);
  // MapCoord(2, 1) returns 1 and leaves the three elements as they are.
  EXPECT_EQ(line.MapCoord(2, 1), 1);  // only reads
  EXPECT_EQ(line.GetCount(), 3);
  // The conversion returns 0 here, yet it does convert: 14 elements are the straight, 12 arc
  // pieces and the arc.
  ASSERT_EQ(line.MapCoord(0, 1), 0);
  ASSERT_EQ(line.GetCount(), 14);
  EXPECT_EQ(line.MapCoord(-1, 0), 0);
  // Axes exchanged: the straight now runs along y.
  EXPECT_EQ((*line.HeadElem()->StartPoint())[1], -100.0);
  EXPECT_EQ(line.TailElem()->StartPoint()->Lik(&*std::make_unique<DT_Punkt>(kEndY, kEndX, 0), 1e-9),
            1);
  // In the calculation state the pieces answer as arcs on the clothoid.
  DT_Punkt p;
  DT_Double st(1075), dir;
  // Station 1075 is 75 m into the clothoid, where y = l³ / (6A²) = 421875 / 540000 ≈ 0.78. With
  // the axes exchanged, that value appears in p[0] and the 74.99 along the curve appears in p[1].
  ASSERT_EQ(line.PosAtStation(&p, &dir, &st, nullptr, nullptr, 0), 1);
  EXPECT_NEAR(p[1], 74.99, 0.005);
  EXPECT_NEAR(p[0], 0.78, 0.005);

  // Converting back gives three elements again. The transition returns as type 3 with every stored
  // value exactly as it was built.
  ASSERT_EQ(line.MapCoord(1, 1), 1);
  ASSERT_EQ(line.GetCount(), 3);
  CqPolyElement* t = line.ActivateIndex(1, 1);
  EXPECT_EQ(t->ElementType(), 3);
  EXPECT_EQ(t->StartRadius()->Get(), 0.0);
  EXPECT_EQ(t->EndRadius()->Get(), 600.0);
  EXPECT_EQ(t->TransParameter()->Get(), 300.0);
  EXPECT_EQ(t->StartSTA()->Get(), 1000.0);
  EXPECT_EQ(t->EndSTA()->Get(), 1150.0);
  EXPECT_EQ(t->Length()->Get(), 150.0);
  EXPECT_EQ((*t->EndPoint())[0], kEndX);
  EXPECT_EQ((*t->EndPoint())[1], kEndY);
  EXPECT_EQ(t->TransStartRadius()->Get(), 0.0);
}

// The directions of a map-state alignment are asked of a copy in the
// calculation frame, whichever way it got there: exchanged first and then
// cut into arc pieces (as the track-machine and KESO writers do), or both at
// once. In the exchanged frame a direction t is the map direction pi/2 - t.
// Expected: the clothoid's heading s^2 / (2 A^2) at s metres from its
// origin, and on the arc the end heading plus the arc length over the
// radius.
TEST(PolyLineTransitions, ExchangedCopyGivesTheMapDirections) {
  CqPolyLine line;
  BuildMapAlignment(&line);
  const double a2 = 300.0 * 300.0;
  // At station 1100 the clothoid heading is 100² / 180000 ≈ 0.0556 rad. After 1150 the heading
  // grows by 1/600 rad per metre of arc.
  auto heading = [&](double station) {
    return station <= 1150.0 ? (station - 1000.0) * (station - 1000.0) / (2.0 * a2)
                             : kEndDir + (station - 1150.0) / 600.0;
  };
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    CqPolyLine copy;
    // The copy is converted, so the original line is left in the map frame for the next pass of
    // the loop.
    ASSERT_EQ(copy.Copy(&line, static_cast<CqPolyElement*>(nullptr), nullptr, 0), 1);
    if (way == 0) {
      copy.MapCoord(1, 1);
      copy.TransCurves2Arcs();
    } else {
      copy.MapCoord(0, 1);
    }
    for (double station : {1000.0, 1040.0, 1100.0, 1149.99, 1150.0, 1175.0, 1249.99}) {
      SCOPED_TRACE(station);
      DT_Punkt p;
      DT_Double at(station), direction(0.0);
      ASSERT_EQ(copy.PosAtStation(&p, &direction, &at, nullptr, nullptr, 0), 1);
      // remainder folds the difference into ±π, so a whole turn between the two angles does not
      // fail the check.
      EXPECT_NEAR(std::remainder(kPi / 2 - direction.Get() - heading(station), 2 * kPi), 0.0, 1e-7);
    }
  }
}

TEST(PolyLineTransitions, ArcsAndBackMoveNoCoordinate) {
  CqPolyLine line;
  BuildMapAlignment(&line);
  const auto before = AllCoordinates(&line);
  // Klotoider2Buer also gives 14 elements. After it, MapCoord(-1, 0) reports 1, where after
  // MapCoord(0, 1) it reported 0.
  ASSERT_EQ(line.Klotoider2Buer(), 1);
  EXPECT_EQ(line.GetCount(), 14);
  EXPECT_EQ(line.MapCoord(-1, 0), 1);
  // With the transition cut into arcs, the flags (0, 0) find no transition, while the flags (0, 1)
  // still do.
  EXPECT_EQ(line.PLineWithTransCurves(0, 0), 0);
  EXPECT_EQ(line.PLineWithTransCurves(0, 1), 1);
  // Converting back must put every coordinate back exactly, not just to within a tolerance.
  ASSERT_EQ(line.Buer2Klotoider(), 1);
  EXPECT_EQ(AllCoordinates(&line), before);
}

TEST(PolyLineTransitions, ShortTransitionIsDropped) {
  CqPolyLine line;
  BuildMapAlignment(&line);
  // A transition only 5e-6 m long in stations is dropped when it is cut into arcs, which leaves
  // the straight and the arc.
  Set(line.ActivateIndex(1, 1), &CqPolyElement::EndSTA, 1000 + 5e-6);
  ASSERT_EQ(line.TransCurves2Arcs(), 1);
  EXPECT_EQ(line.GetCount(), 2);
}

TEST(PolyLineTransitions, ConversionsHandThePrivateObjectOver) {
  int deaths = 0;
  {
    CqPolyLine line;
    BuildMapAlignment(&line);
    CqPolyElement* straight = line.HeadElem();
    // With AutoDeletePrivData set, the object survives both conversions on the head element. It is
    // deleted exactly once, when the line goes out of scope.
    straight->PrivateData(new Counted(&deaths));
    straight->AutoDeletePrivData(1);
    line.MapCoord(0, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(line.HeadElem()->AutoDeletePrivData(), 1);
    line.MapCoord(1, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_NE(line.HeadElem()->PrivateData(), nullptr);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(PolyLineTransitions, FindingTransitions) {
  CqPolyLine line;
  BuildMapAlignment(&line);
  line.ActivateTail();
  // With the flags (0, 0) the transition of A 300 is found. With the flags (1, 0) it is not found
  // until its parameter is set to 0.8. Neither call moves the cursor.
  EXPECT_EQ(line.PLineWithTransCurves(0, 0), 1);
  EXPECT_EQ(line.PLineWithTransCurves(1, 0), 0);
  EXPECT_EQ(line.Aktiv(), line.TailElem());
  Set(line.ActivateIndex(1, 1), &CqPolyElement::TransParameter, 0.8);
  EXPECT_EQ(line.PLineWithTransCurves(1, 0), 1);
  CqPolyLine empty;
  EXPECT_EQ(empty.PLineWithTransCurves(0, 0), 0);
  EXPECT_EQ(LastCode(), 1);

  // An empty station range gives code 2. Stations given high to low (1200 to 950) still find the
  // transition from 1000 to 1150.
  EXPECT_EQ(line.TransCurveBetween(1100, 1100), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(line.TransCurveBetween(1200, 950), 1);
  // From 900 to 990 lies only the straight, so no transition is found and the code is 2.
  EXPECT_EQ(line.TransCurveBetween(900, 990), 0);
  EXPECT_EQ(LastCode(), 2);
  // Null bounds search the whole line. On an empty line the code is 1.
  EXPECT_EQ(line.TransCurveBetween(nullptr, nullptr), 1);
  EXPECT_EQ(empty.TransCurveBetween(nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(PolyLineTransitions, Parameters) {
  CqPolyLine line;
  DT_Double a(-1);
  // From radius 0 to 600 the parameter is 234, and from 1000 to 600 it is 300.
  EXPECT_EQ(line.CalcTransCurveParam(&a, 0, 600), 1);
  EXPECT_EQ(a.Get(), 234.0);
  EXPECT_EQ(line.CalcTransCurveParam(&a, 1000, 600), 1);
  EXPECT_EQ(a.Get(), 300.0);
  // Radii of opposite sign fail with code 1 and leave the output at 0. A null output gives code
  // -1.
  EXPECT_EQ(line.CalcTransCurveParam(&a, 600, -600), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(a.Get(), 0.0);
  EXPECT_EQ(line.CalcTransCurveParam(nullptr, 0, 600), 0);
  EXPECT_EQ(LastCode(), -1);

  DT_Double f(-1), g(-1);
  // From radii 400 and 100 the parameters are √(400/100) = 2 and its inverse 0.5. A zero radius
  // gives 0 for both.
  EXPECT_EQ(line.CalcTurningTransCurveParam(400, 100, &f, &g), 1);
  EXPECT_EQ(f.Get(), 2.0);
  EXPECT_EQ(g.Get(), 0.5);
  line.CalcTurningTransCurveParam(400, 0, &f, &g);
  EXPECT_EQ(f.Get(), 0.0);
  EXPECT_EQ(g.Get(), 0.0);
}

TEST(PolyLineTransitions, InitTransitionElement) {
  CqPolyLine line;
  std::unique_ptr<CqPolyElement> straight(NewStraight(-50, 0, 0, 0, 0));
  std::unique_ptr<CqPolyElement> arc(NewArc(150, 5, 200, 10, 600, 50.3, 0));
  CqTransElement t, second;
  Set(&t, &CqPolyElement::StartSTA, 77);
  // The transition runs from the straight's end (0, 0) to the arc's start (150, 5), from radius 0
  // to 600, with A 234. Its length is A²/R = 54756 / 600 = 91.26.
  ASSERT_EQ(line.InitTransitionElement(straight.get(), arc.get(), &t, &second), 1);
  EXPECT_EQ((*t.StartPoint())[0], 0.0);
  EXPECT_EQ((*t.EndPoint())[0], 150.0);
  EXPECT_EQ((*t.EndPoint())[1], 5.0);
  EXPECT_EQ(t.StartRadius()->Get(), 0.0);
  EXPECT_EQ(t.EndRadius()->Get(), 600.0);
  EXPECT_EQ(t.TransParameter()->Get(), 234.0);
  EXPECT_NEAR(t.Length()->Get(), 91.26, 1e-9);
  EXPECT_EQ(t.StartSTA()->Get(), 0.0);  // set to zeros first

  std::unique_ptr<CqPolyElement> left(NewArc(0, 0, 50, 5, -500, 50.3, 0));
  std::unique_ptr<CqPolyElement> right(NewArc(60, 5, 100, 0, 400, 41, 0));
  // A reverse curve, from -500 to 400, needs two transitions, and the result is 2. Their
  // parameters are √(500/400) = √1.25 and its inverse. The second transition ends at the arc's
  // start with radius 400.
  ASSERT_EQ(line.InitTransitionElement(left.get(), right.get(), &t, &second), 2);
  EXPECT_NEAR(t.TransParameter()->Get(), std::sqrt(1.25), 1e-15);
  EXPECT_NEAR(second.TransParameter()->Get(), 1 / std::sqrt(1.25), 1e-15);
  EXPECT_EQ((*second.EndPoint())[0], 60.0);
  EXPECT_EQ(second.EndRadius()->Get(), 400.0);
  // Without a second element to fill, a reverse curve fails with code -2. A null first element
  // gives code -1.
  EXPECT_EQ(line.InitTransitionElement(left.get(), right.get(), &t, nullptr), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(line.InitTransitionElement(nullptr, right.get(), &t, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
  CqPolyElement transition;
  Set(&transition, &CqPolyElement::EndRadius, 300);
  // A first element that already ends on a radius of 300 gives code 1.
  EXPECT_EQ(line.InitTransitionElement(&transition, right.get(), &t, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(PolyLineTransitions, InsertTransitionCurves) {
  testsupport::CapturingHost host;
  CqPolyLine line;
  CqPolyElement* straight = NewStraight(-50, 0, 0, 0, 0);
  // The arc starts at (2, 0), 2 m past the straight's end, which leaves a gap to be filled.
  CqPolyElement* arc = NewArc(2, 0, 52, -2, 600, 50.01, 52);
  CqPolyElement* tail = NewStraight(52, -2, 100, -5, 102.01);
  straight->ElementNumber(4);
  line.AddElement(straight);
  line.AddElement(arc);
  line.AddElement(tail);
  // One transition, of class type 102 and A 234, is inserted and ends at the arc's start.
  // Numbering continues from the straight's 4, so the elements read 4 to 7.
  ASSERT_EQ(line.InsertTransitionCurves(), 1);
  ASSERT_EQ(line.GetCount(), 4);
  CqPolyElement* inserted = line.ActivateIndex(1, 1);
  EXPECT_EQ(inserted->ClassType(), 102);
  EXPECT_EQ(inserted->TransParameter()->Get(), 234.0);
  EXPECT_EQ((*inserted->EndPoint())[0], 2.0);
  std::vector<int> numbers;
  for (auto* e = line.ActivateHead(); e; e = line.ActivateNext())
    numbers.push_back(e->ElementNumber());
  EXPECT_EQ(numbers, (std::vector<int>{4, 5, 6, 7}));
  // The insertion marks the line as changed.
  EXPECT_EQ(line.Changed(-1), 1);
  std::string printed;
  for (const std::string& s : host.printed) printed += s;
  EXPECT_EQ(printed,
            "\nP\xE5 grunn av diskontiuitet er 1 klotoide(r) satt inn i tiertabellen."
            "\nDenne klotoiden er satt inn som element nr. 5");

  // All within 1 mm: nothing inserted, nothing printed.
  host.printed.clear();
  CqPolyLine tight;
  tight.AddElement(NewStraight(0, 0, 10, 0, 0));
  // The gap is 0.0009 m, under 1 mm, so nothing is inserted and nothing is printed.
  tight.AddElement(NewStraight(10.0009, 0, 20, 0, 10));
  EXPECT_EQ(tight.InsertTransitionCurves(), 0);
  EXPECT_TRUE(host.printed.empty());
  EXPECT_EQ(tight.GetCount(), 2);

  // Two gaps: both get a transition, listed with " og ".
  CqPolyLine two;
  two.AddElement(NewStraight(0, 0, 10, 0, 0));
  two.AddElement(NewStraight(12, 0, 20, 0, 10));
  two.AddElement(NewStraight(22, 0, 30, 0, 20));
  // Two gaps give two transitions, and the result counts them.
  EXPECT_EQ(two.InsertTransitionCurves(), 2);
  printed.clear();
  for (const std::string& s : host.printed) printed += s;
  EXPECT_NE(printed.find("\nDisse klotoidene er satt inn som element nr. 1 og 3"),
            std::string::npos);  // numbered from 0

  // A reverse curve's pair has no meeting point: it is left out.
  CqPolyLine reverse;
  reverse.AddElement(NewArc(0, 0, 50, 5, -500, 50.3, 0));
  reverse.AddElement(NewArc(60, 5, 100, 0, 400, 41, 50.3));
  // Neither a reverse curve's pair nor a single element gets a transition. The single element
  // gives code 1.
  EXPECT_EQ(reverse.InsertTransitionCurves(), 0);
  EXPECT_EQ(reverse.GetCount(), 2);
  CqPolyLine single;
  single.AddElement(NewStraight(0, 0, 1, 0, 0));
  EXPECT_EQ(single.InsertTransitionCurves(), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST(TransCurveOk, RadiusAtPointOnATransition) {
  CqPolyLine line;
  BuildMapAlignment(&line);
  CqPolyElement* transition = line.ActivateIndex(1, 1);
  CqTransCurveOk rules;
  // A point beside the clothoid 75 m from its origin, in the map frame.
  DT_Punkt p(74.99, 0.78 + 1.0, 0);
  // 75 m from the clothoid's origin the radius is A² / 75 = 90000 / 75 = 1200.
  EXPECT_NEAR(rules.RadiusAtPoint(&p, transition), 1200, 1.0);
  EXPECT_EQ(rules.RadiusAtPoint(nullptr, transition), 0.0);
  DT_Punkt far(-500, 0, 0);
  // A null point gives 0, and so does a point that projects outside the transition.
  EXPECT_EQ(rules.RadiusAtPoint(&far, transition), 0.0);
  // Any other element: its own projection.
  std::unique_ptr<CqPolyElement> arc(NewArc(0, 0, 100, -100, 500, 160, 0));
  DT_Punkt q(50, -10, 0);
  EXPECT_EQ(rules.RadiusAtPoint(&q, arc.get()), 500.0);
}

}  // namespace
