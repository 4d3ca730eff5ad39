// The ZOLK input records written for an alignment: exact lines of both
// writers, the quarter point, the record trimming and the clothoid parameter
// from a length.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <geometry/CqZOLK_Calculation.h>
#include <geometry/testing/elements.h>
#include <platform/numfmt.h>
#include <testsupport/host_api.h>

using geometry::testing::NewArc;
using geometry::testing::NewStraight;

namespace {

// Walks the list from AktiverForste until AktiverNeste returns null and copies each entry's text
// in order, treating every entry as a Streng.
std::vector<std::string> Lines(StrengListe* list) {
  std::vector<std::string> out;
  for (HovedObjekt* o = list->AktiverForste(); o; o = list->AktiverNeste())
    out.push_back(static_cast<Streng*>(o)->c_str());
  return out;
}

// Fifteen decimals, as the writers print coordinates and radii, so F(10) gives
// "10.000000000000000".
std::string F(double v) { return platform::FormatString("%0.15lf", v); }

// Returns the same pointer, so numbering can be nested inside an AddElement call.
CqPolyElement* Numbered(CqPolyElement* e, int number) {
  e->ElementNummer(number);
  return e;
}

// The capturing host is declared first, so it exists before the alignment and calculation are
// built and outlives both; calc keeps a pointer to alignment, which is declared before it.
struct Records : ::testing::Test {
  testsupport::CapturingHost host;
  CqPolyLine alignment{1};
  CqZOLK_Calculation calc{&alignment};
};

}  // namespace

// With titles on, records 90 to 93 come before the start record "01". Each element then gives a
// number record "02 n" and a point record holding x start, x end, y start and y end, and "99"
// closes the list.
TEST_F(Records, ASingleStraightWithTitles) {
  alignment.AddElement(Numbered(NewStraight(10, 20, 110, 20, 0), 1));
  ASSERT_EQ(calc.LagZOLKInn(1, 1, 1), 1);
  const std::vector<std::string> expected = {
      "90 ZOLK-2101 - - - - -",
      "91 ",
      "92 ",
      "93 ",
      "01 - +1 0.000",
      "02 1",
      "02 " + F(10) + " " + F(110) + " " + F(20) + " " + F(20) + " - - - - 3 3",
      "99"};
  EXPECT_EQ(Lines(calc.zolkINN()), expected);
  // Without titles only the start record comes before the elements.
  ASSERT_EQ(calc.LagZOLKInn(1, 1, 0), 1);
  EXPECT_EQ(Lines(calc.zolkINN()).front(), "01 - +1 0.000");
}

TEST_F(Records, AnEmptyAlignmentWritesNothing) {
  // Stale content must be cleared even when nothing can be written.
  calc.zolkINN()->LeggTilStreng("old");
  EXPECT_EQ(calc.LagZOLKInn(1, 1, 1), 0);
  EXPECT_TRUE(Lines(calc.zolkINN()).empty());
  EXPECT_EQ(calc.LagZOLK_Inn(1, 0, 0, 0, 1), 0);
  // A calculation with no alignment also returns 0 rather than failing some other way.
  CqZOLK_Calculation none(nullptr);
  EXPECT_EQ(none.LagZOLKInn(1, 1, 1), 0);
}

TEST_F(Records, GeometryRecordsOfArcs) {
  struct Case {
    const char* name;
    double radius, length;
    std::string first;   // geometry record by the writer with segment types
    std::string second;  // by the writer without
  };
  // Half a turn at radius 100 is 100π ≈ 314.16, and the lengths 314 and 315 lie on either side of
  // it, giving codes 1 and 2. At radius 5e-10 only the writer with segment types drops both radius
  // fields.
  const std::vector<Case> cases = {
      {"short arc", 100, 314, "02 1 " + F(100) + " " + F(100) + " - - 1",
       "02 1 " + F(100) + " " + F(100) + " - - 1"},
      {"long arc", 100, 315, "02 1 " + F(100) + " " + F(100) + " - - 2",
       "02 1 " + F(100) + " " + F(100) + " - - 2"},
      {"left-hand arc", -100, 50, "02 1 " + F(-100) + " " + F(-100) + " - - 1",
       "02 1 " + F(-100) + " " + F(-100) + " - - 1"},
      {"radius 5e-10", 5e-10, 50, "02 1", "02 1 " + F(5e-10) + " " + F(5e-10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqPolyLine a(1);
    a.AddElement(Numbered(NewArc(0, 0, 0, 50, c.radius, c.length, 0), 1));
    CqZOLK_Calculation z(&a);
    // With titles off, index 0 is the start record, so index 1 is the first element's geometry
    // record.
    ASSERT_EQ(z.LagZOLKInn(1, 1, 0), 1);
    EXPECT_EQ(Lines(z.zolkINN())[1], c.first);
    ASSERT_EQ(z.LagZOLK_Inn(1, 1, 0, 0, 0), 1);
    EXPECT_EQ(Lines(z.zolkINN())[1], c.second);
  }
}

TEST_F(Records, TheQuarterPointOfALongArc) {
  // Heading along +x from the origin, turning right round (0, -100).
  const double turn = 3.15;
  // 3.15 rad is just over π, so the arc turns past a half circle and ends slightly left of x = 0.
  const double ex = 100 * std::sin(turn), ey = -100 + 100 * std::cos(turn);
  CqPolyElement* arc = Numbered(NewArc(0, 0, ex, ey, 100, 315, 0), 1);
  alignment.AddElement(arc);
  alignment.AddElement(Numbered(NewStraight(ex, ey, ex - 50, ey, 315), 2));
  // Seeded with 7s, so the test sees whether the call really wrote the point.
  DT_Punkt q(7, 7, 7);
  ASSERT_EQ(calc.TilbaketrukketFastPkt(arc, &q, 1), 1);
  // The point lies a quarter turn along the arc, (100 sin π/2, −100 + 100 cos π/2) = (100, −100),
  // not a quarter of the length (78.75).
  EXPECT_NEAR(q[0], 100, 1e-9);
  EXPECT_NEAR(q[1], -100, 1e-9);
  EXPECT_EQ(calc.TilbaketrukketFastPkt(nullptr, &q, 1), 0);
  EXPECT_EQ(calc.TilbaketrukketFastPkt(arc, nullptr, 1), 0);
  // The first element's full point record ends at the quarter point.
  ASSERT_EQ(calc.LagZOLKInn(1, 1, 0), 1);
  const std::vector<std::string> lines = Lines(calc.zolkINN());
  // The point record ends at q, not at the arc's true end (ex, ey).
  EXPECT_EQ(lines[2], "02 " + F(0) + " " + F(q[0]) + " " + F(0) + " " + F(q[1]) + " - - - - 3 3");
}

TEST_F(Records, SegmentTypesGiveTheCodesAndLengths) {
  alignment.AddElement(Numbered(NewStraight(0, 0, 100, 0, 0), 1));
  alignment.AddElement(Numbered(NewStraight(100, 0, 200, 0, 100), 2));
  alignment.AddElement(Numbered(NewStraight(200, 0, 300, 0, 200), 3));
  const char* names[] = {"Lengde", "Ca Rad", "Something"};
  int k = 0;
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext()) {
    // Each element takes a new SegmentType and has auto-delete set on it, so the test frees none
    // of them itself.
    e->PrivateData(new SegmentType(names[k++]));
    e->AutoDeletePrivData(1);
  }
  ASSERT_EQ(calc.LagZOLKInn(1, 1, 0), 1);
  const std::vector<std::string> expected = {
      "01 - +1 0.000", "02 1",
      "02 " + F(0) + " " + F(100) + " " + F(0) + " " + F(0) + " " + F(100) + " - - - 3 3", "02 2",
      "02 " + F(200) + " - " + F(0) + " - - - - - 3", "02 3",
      // A name that is none of the six loses the whole tail.
      "02 " + F(300) + " - " + F(0), "99"};
  // "Lengde" adds the element length, 100, as the fifth field. "Ca Rad" writes only the start
  // point and a final code 3.
  EXPECT_EQ(Lines(calc.zolkINN()), expected);
}

TEST_F(Records, TheSecondWriterClosesBothEnds) {
  // Three elements: the middle arc gets a construction point beside the
  // chord of its neighbours, on its centre's side.
  alignment.AddElement(Numbered(NewStraight(0, 0, 100, 0, 0), 1));
  // The arc runs from (100, 0) to (200, −10), the same ends the construction point is derived from
  // below.
  alignment.AddElement(Numbered(NewArc(100, 0, 200, -10, 500, 100.5, 100), 2));
  alignment.AddElement(Numbered(NewStraight(200, -10, 300, -30, 200.5), 3));
  ASSERT_EQ(calc.LagZOLK_Inn(1, 0, 1, 3, 0), 1);
  // The chord from (100, 0) to (200, −10) has direction atan2(−10, 100) ≈ −0.0997 rad. Adding π/2
  // gives the perpendicular, and stepping one unit from the midpoint (150, −5) gives about
  // (150.0995, −4.0050).
  const double dir = std::atan2(-10.0, 100.0) + M_PI / 2;
  const double px = 150 + std::cos(dir), py = -5 + std::sin(dir);
  const std::vector<std::string> expected = {
      "01 - +1 0.000",
      "02 1",
      "02 " + F(0) + " " + F(100) + " " + F(0) + " " + F(0) + " - - - - 3 3",
      "02 2 " + F(500) + " " + F(500) + " - - 1",
      "02 " + F(px) + " - " + F(py) + " - - - - - 1",
      "02 3",
      "02 " + F(200) + " " + F(300) + " " + F(-10) + " " + F(-30) + " - - - - 3 3",
      "99"};
  EXPECT_EQ(Lines(calc.zolkINN()), expected);
  // Left open, the last element ends with a partial record.
  ASSERT_EQ(calc.LagZOLK_Inn(1, 1, 0, 0, 0), 1);
  EXPECT_EQ(Lines(calc.zolkINN())[6], "02 " + F(300) + " - " + F(-30) + " - - - - - 3");
}

TEST(ZolkRecordHelpers, TrimmingAndParameterFromLength) {
  CqZOLK_Calculation calc(nullptr);
  struct Case {
    const char* in;
    int newline;
    const char* out;
  };
  // Trailing spaces and minus signs are stripped, but "-5.0" keeps its sign because a digit
  // follows it. The newline is added only when text remains.
  const Case cases[] = {{"02 1 - - - -", 0, "02 1"},
                        {"02 1 -5.0 - ", 1, "02 1 -5.0\n"},
                        {"- - -", 0, ""},
                        {"", 1, ""}};
  for (const Case& c : cases) {
    Streng s(c.in);
    calc.FjernSpaceOgMinusBakerst(&s, c.newline);
    EXPECT_STREQ(s.c_str(), c.out) << c.in;
  }
  // A null string must simply be ignored.
  calc.FjernSpaceOgMinusBakerst(nullptr, 1);

  DT_Double length(50), a(-1);
  struct Radii {
    double r1, r2, a;  // a < 0: nothing set
  };
  // The cases fit A² = L / |1/r1 − 1/r2|, with a radius of 0 counting as curvature 0. For example,
  // 50 / (1/100 − 1/200) = 10000 gives A = 100. Equal radii, and radii of opposite sign, leave a
  // unchanged.
  const Radii radii[] = {{0, 100, std::sqrt(50.0 * 100)},
                         {-200, 0, 100},
                         {100, 200, 100},
                         {0, 0, -1},
                         {300, 300, -1},
                         {300, -300, -1}};
  for (const Radii& r : radii) {
    SCOPED_TRACE(r.r1);
    DT_Double r1(r.r1), r2(r.r2);
    // a is reset to −1 before each case, so a case that sets nothing shows up as −1.
    a.Init(-1.0);
    calc.Lengde2KlotParam(&length, &a, &r1, &r2);
    EXPECT_NEAR(a.Get(), r.a, 1e-9);
  }
  EXPECT_EQ(calc.Lengde2KlotParam(nullptr, &a, &length, &length), 0);
  // From the element itself.
  CqPolyElement e;
  DT_Double r2(250);
  e.EndRadius(&r2);
  e.Lengde(&length);
  // The element overload reads the element's own end radius and length, giving √(50·250) ≈ 111.8,
  // and stores it as the element's clothoid parameter.
  ASSERT_EQ(calc.Lengde2KlotParam(&e), 1);
  EXPECT_NEAR(e.KlotoideParameter()->Get(), std::sqrt(50.0 * 250), 1e-9);
}
