// Utilities on alignments and point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <base/DT_IntListe.h>
#include <base/DT_PointList.h>
#include <base/Streng.h>
#include <geometry/CqPolyLine.h>
#include <survey/AlignmentUtilities.h>

namespace {

// The length and stations are set as given rather than computed from the geometry, and both ends
// share one radius.
CqPolyElement* Element(const DT_Punkt& a, const DT_Punkt& b, double radius, double length,
                       double station) {
  auto* e = new CqPolyElement();
  e->StartPoint(&a);
  e->EndPoint(&b);
  DT_Double r(radius), l(length), s(station), t(station + length);
  e->StartRadius(&r);
  e->EndRadius(&r);
  e->Length(&l);
  e->StartSTA(&s);
  e->EndSTA(&t);
  return e;
}

std::vector<std::vector<double>> Coordinates(DT_Nodeliste& list) {
  std::vector<std::vector<double>> v;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste()) {
    auto* p = static_cast<DT_Punkt*>(h);
    v.push_back({(*p)[0], (*p)[1], (*p)[2]});
  }
  return v;
}

std::vector<int> Ints(DT_Nodeliste& list) {
  std::vector<int> v;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    v.push_back(static_cast<DT_Int*>(h)->Get());
  return v;
}

TEST(ArcsToChords, AnArcOfOneRadianIsHalvedOnce) {
  // The arc of radius 100 about (0, 100) from (0, 0) through one radian.
  CqPolyLine line(1);
  DT_Punkt a(0, 0, 0), b(100 * std::sin(1.0), 100 - 100 * std::cos(1.0), 0);
  line.AddElement(Element(a, b, -100.0, 100.0, 0.0));
  DT_Punkt centre;
  static_cast<CqPolyElement*>(line.Forste())->ArcCenter(&centre);
  // The test needs the centre at (0, 100); if the given sign of the radius puts it elsewhere, the
  // sign is flipped.
  if (std::fabs(centre[1] - 100.0) > 1e-6) {
    // The other sense of the radius puts the centre there.
    DT_Double r(100.0);
    static_cast<CqPolyElement*>(line.Forste())->StartRadius(&r);
    static_cast<CqPolyElement*>(line.Forste())->EndRadius(&r);
  }
  // One radian exceeds the π/4 limit and half a radian does not, so the arc becomes two chords of
  // 2·100·sin(0.25) each, and the first ends at the half-angle point.
  EXPECT_EQ(survey::ArcsToChords(&line, 1000.0, M_PI / 4), 1);
  ASSERT_EQ(line.GetCount(), 2);
  auto* first = static_cast<CqPolyElement*>(line.DT_Nodeliste::GetIndex(0));
  auto* second = static_cast<CqPolyElement*>(line.DT_Nodeliste::GetIndex(1));
  for (CqPolyElement* e : {first, second}) {
    EXPECT_EQ(e->ElementType(), CqPolyElement::kStraight);
    EXPECT_NEAR(e->Length()->Get(), 200 * std::sin(0.25), 1e-9);
  }
  EXPECT_NEAR((*first->EndPoint())[0], 100 * std::sin(0.5), 1e-9);
  EXPECT_NEAR((*first->EndPoint())[1], 100 - 100 * std::cos(0.5), 1e-9);
  EXPECT_EQ(second->ElementNumber(), 2);
  EXPECT_NEAR(second->StartSTA()->Get(), first->EndSTA()->Get(), 1e-12);
  // Straights only: nothing more to split.
  EXPECT_EQ(survey::ArcsToChords(&line, 1000.0, M_PI / 4), 0);
  CqPolyLine empty(1);
  EXPECT_EQ(survey::ArcsToChords(&empty, 1.0, 1.0), 0);
}

// Limits of zero still let the splitting stop, after more than a thousand pieces.
TEST(ArcsToChords, ALimitOfZeroEnds) {
  CqPolyLine line(1);
  DT_Punkt a(0, 0, 0), b(100 * std::sin(1.0), 100 - 100 * std::cos(1.0), 0);
  line.AddElement(Element(a, b, -100.0, 100.0, 0.0));
  EXPECT_EQ(survey::ArcsToChords(&line, 0.0, 0.0), 1);
  EXPECT_GT(line.GetCount(), 1000);
}

TEST(ThinPoints, KeepsTheEndsOfEveryStretch) {
  struct Case {
    std::vector<std::vector<double>> points;
    double tolerance;
    std::vector<int> kept;
  };
  const std::vector<std::vector<double>> line{{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}};
  const std::vector<std::vector<double>> bend{
      {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 2, 0}};
  // A straight line keeps only its ends at either tolerance. The bend keeps only its ends at 0,
  // and also points 2 and 3 at 0.1. The last input point always closes the output.
  for (const Case& c : {Case{line, 0.1, {0, 3}}, Case{line, 0.0, {0, 3}}, Case{bend, 0.0, {0, 4}},
                        Case{bend, 0.1, {0, 2, 3, 4}}}) {
    SCOPED_TRACE(c.tolerance);
    DT_PointList points(1), out(1);
    DT_IntListe indexes(1);
    for (const auto& p : c.points) points.LeggTil(new DT_Punkt(p[0], p[1], p[2]));
    EXPECT_EQ(survey::ThinPoints(&points, &out, c.tolerance, &indexes), 1);
    EXPECT_EQ(Ints(indexes), c.kept);
    ASSERT_EQ(out.Antall(), static_cast<int>(c.kept.size()));
    EXPECT_EQ(Coordinates(out).back(), c.points.back());
  }
  DT_PointList one(1), out(1);
  one.LeggTil(new DT_Punkt(0, 0, 0));
  // A single point gives no stretch and returns 0.
  EXPECT_EQ(survey::ThinPoints(&one, &out, 1.0, nullptr), 0);
}

TEST(ThinPoints, MaxChordDeviationClampsItsIndexes) {
  DT_PointList points(1);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.5}, {2.0, 0.0}, {0.0, 0.0}})
    points.LeggTil(new DT_Punkt(x, y, 0));
  // Start −3 is clamped to 0, so the chord runs (0,0)–(2,0), and (1,0.5) lies 0.5 from it.
  // Adjacent indexes have no point between them.
  EXPECT_DOUBLE_EQ(survey::MaxChordDeviation(&points, -3, 2), 0.5);
  EXPECT_EQ(survey::MaxChordDeviation(&points, 0, 1), 0.0);
  // Ends in the same place: no line.
  EXPECT_EQ(survey::MaxChordDeviation(&points, 0, 9), 0.0);
}

TEST(ProfileFromPoints, MeasuresFromTheFirstPoint) {
  DT_PointList points(1), out(1);
  for (auto [x, y, z] : {std::tuple{0.0, 0.0, 5.0}, {3.0, 4.0, 6.0}, {0.0, 10.0, 7.0}})
    points.LeggTil(new DT_Punkt(x, y, z));
  EXPECT_EQ(survey::ProfileFromPoints(&points, &out), 1);
  // x is the straight plan distance from the first point, not the running sum, so (0,10) gets 10,
  // not 5 + √45. y takes the height.
  EXPECT_EQ(Coordinates(out), (std::vector<std::vector<double>>{{0, 5, 0}, {5, 6, 0}, {10, 7, 0}}));
}

TEST(InterpolateHeights, SpreadsByPlanLength) {
  CqPolyLine line(1);
  DT_Punkt p0(0, 0, 10), p1(10, 0, 0), p2(30, 0, 0), p3(40, 0, 30);
  line.AddElement(Element(p0, p1, 0, 10, 0));
  line.AddElement(Element(p1, p2, 0, 20, 10));
  line.AddElement(Element(p2, p3, 0, 10, 30));
  EXPECT_EQ(survey::InterpolateHeights(&line, 2, 2), 0);
  EXPECT_EQ(survey::InterpolateHeights(&line, 9, 0), 1);
  std::vector<double> z;
  for (auto* h = line.AktiverForste(); h; h = line.AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(h);
    z.push_back((*e->StartPoint())[2]);
    z.push_back((*e->EndPoint())[2]);
  }
  // Heights spread by plan length from 10 to 30 over 40, so the joins at 10 and 30 get 10 +
  // 20·10/40 = 15 and 25. Arguments 9 and 0 cover the whole line, while 2 and 2 return 0.
  EXPECT_EQ(z, (std::vector<double>{10, 15, 15, 25, 25, 30}));
}

TEST(Utilities, SlopesReversalAndTexts) {
  EXPECT_DOUBLE_EQ(survey::SlopeDifferencePercent(0.0, M_PI / 4), 100.0);
  EXPECT_EQ(survey::SlopeDifferencePercent(M_PI / 2, -M_PI / 2), 400.0);
  DT_PointList points(1);
  for (double x : {1.0, 2.0, 3.0}) points.LeggTil(new DT_Punkt(x, 0, 0));
  survey::ReverseListOrder(&points);
  EXPECT_EQ(Coordinates(points),
            (std::vector<std::vector<double>>{{3, 0, 0}, {2, 0, 0}, {1, 0, 0}}));
  // The caller owns the returned text; resource 17 gives an empty one.
  std::unique_ptr<Streng> text(survey::LoadResourceString(17));
  EXPECT_STREQ(text->Get(), "");
}

}  // namespace
