/*
 * Checks the angle text written and read by DT_Angle, with a capturing host recording any message
 * boxes shown. It then checks the sizes and radius sign of C_Arc for a corner of two lines, its
 * round trip to an arc element, and CqPolyLine::InsertArcBetweenLines on corners made of
 * straights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <base/Streng.h>
#include <geometry/C_Arc.h>
#include <geometry/CqPolyLine.h>
#include <geometry/DT_Angle.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

namespace {

constexpr double kDeg = kPi / 180.0;

// Fails the test unless AsText returns 1. The cases show unit 0 as decimal degrees, 1 as
// degrees-minutes-seconds, 2 as gon (90 degrees gives "100.0") and 3 as radians ("1.5708"); marks
// 1 adds the degree, minute and second marks.
std::string AsText(double radians, int unit, int decimals, int marks = 0) {
  DT_Angle a(radians);
  Streng out;
  EXPECT_EQ(a.AsText(&out, unit, decimals, marks), 1);
  return out.Get();
}

TEST(AngleText, DegreeMinuteSecondAndOtherUnits) {
  struct Case {
    double degrees;
    int unit, decimals, marks;
    const char* text;
  } cases[] = {
      {123.0 + 45.0 / 60 + 12.1 / 3600, 1, 2, 0, "123-45-12.10"},
      {5.5, 1, 0, 0, "05-30-00"},
      {5.5, 1, 0, 1, "05%%d-30'-00\""},
      // A seconds fraction within 0.001 of a whole second carries up to the
      // degrees.
      {10.0 + 59.0 / 60 + 59.9995 / 3600, 1, 0, 0, "11-00-00"},
      // Without decimals a visible fraction is written with three.
      {1.0 + 1.0 / 60 + 1.25 / 3600, 1, 0, 0, "01-01-01.250"},
      {90.0, 0, 3, 0, "90.000"},
      {90.0, 2, 1, 0, "100.0"},
      {90.0, 3, 4, 0, "1.5708"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AsText(c.degrees * kDeg, c.unit, c.decimals, c.marks), c.text);
  }
  DT_Angle a(1.0);
  // A null output string gives 0.
  EXPECT_EQ(a.AsText(nullptr, 1, 2, 0), 0);
}

// Under unit 1 the text is packed as degrees.minutes-seconds, so 123-5-12 reads as 123.0512. Unit
// 2 reads degree text as gon (90 gives 100) and unit 3 as radians (180 gives pi). Text with no
// digits reads as 0, returns 1 and shows nothing.
TEST(AngleText, ReadsDegreeMinuteSecondText) {
  struct Case {
    const char* text;
    int unit;
    double value;
  } cases[] = {
      {"123-45-12.34", 0, 123.0 + (45.0 + 12.34 / 60.0) / 60.0},
      {"123-45-12.34", 1, 123.451234},
      // The minutes and whole seconds keep two places each.
      {"123-5-12", 1, 123.0512},
      {"123 45 12", 0, 123.0 + (45.0 + 12.0 / 60.0) / 60.0},
      {"123:45:12", 0, 123.0 + (45.0 + 12.0 / 60.0) / 60.0},
      {"12-30-15.5", 0, 12.0 + (30.0 + 15.5 / 60.0) / 60.0},
      {"90-00-00", 2, 100.0},
      {"180", 3, kPi},
      {"no digits", 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::CapturingHost host;
    DT_Angle a(7.0);
    Streng text(c.text);
    EXPECT_EQ(a.InitFromText(&text, c.unit, 1), 1);
    EXPECT_NEAR(a.Get(), c.value, 1e-12);
    EXPECT_TRUE(host.messageBoxes.empty());
  }
}

TEST(AngleText, RefusesBadTextWithZeroAndShowsItLiterally) {
  for (const char* bad : {"12.5-30-00", "12-30.5-00", ""}) {
    SCOPED_TRACE(bad);
    testsupport::CapturingHost host;
    host.messageBoxAnswer = 1;
    DT_Angle a(3.0);
    Streng text(bad);
    // With the last argument 0 a bad text fails silently; with 1 it fails and shows one "Info" box
    // naming the text and the expected format.
    EXPECT_EQ(a.InitFromText(&text, 0, 0), 0);
    EXPECT_TRUE(host.messageBoxes.empty());
    const std::string input(bad);
    EXPECT_EQ(a.InitFromText(&text, 0, 1), 0);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].caption, "Info");
    EXPECT_EQ(host.messageBoxes[0].text,
              "Angle error: " + input + "\nAngle format must be: 123-45-12.34");
  }
  testsupport::CapturingHost host;
  DT_Angle a(3.0);
  // A null text sets the value to 0 and shows no box, even with showing allowed.
  EXPECT_EQ(a.InitFromText(nullptr, 0, 1), 0);
  EXPECT_EQ(a.Get(), 0.0);
  EXPECT_TRUE(host.messageBoxes.empty());
  // A text with a percent sign in it is shown as typed.
  Streng percent("1.%s-2");
  EXPECT_EQ(a.InitFromText(&percent, 0, 1), 0);
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  // rfind from 0 tests that the message starts with the text as typed.
  EXPECT_EQ(host.messageBoxes[0].text.rfind("Angle error: 1.%s-2\n", 0), 0u);
}

// A right-hand 90-degree corner: (0,0) -> (100,0) -> (100,-100).
C_Arc RightCorner() {
  // The arc is given by its start, the intersection of the two lines and its end.
  C_Arc arc;
  DT_Punkt s(0, 0, 0), i(100, 0, 0), e(100, -100, 0);
  arc.StartPoint(&s);
  arc.IntersectionPoint(&i);
  arc.EndPoint(&e);
  return arc;
}

TEST(ArcBetweenLines, NinetyDegreeCornerSizesAgree) {
  C_Arc arc = RightCorner();
  EXPECT_NEAR(arc.Deflection()->Get(), kPi / 2, 1e-12);
  DT_Double r(-50.0);  // the sign follows the geometry
  // A radius of -50 reads back as +50, since this corner turns right.
  arc.Radius(&r);
  EXPECT_NEAR(arc.Radius()->Get(), 50.0, 1e-12);
  // For a deflection of pi/2 with R = 50, the tangent R·tan(45°) is 50, the length R·pi/2 is
  // 25·pi, and the long chord 2R·sin(45°) is 100·sin(pi/4).
  EXPECT_NEAR(arc.TangentLength()->Get(), 50.0, 1e-9);
  EXPECT_NEAR(arc.Length()->Get(), 25.0 * kPi, 1e-9);
  EXPECT_NEAR(arc.ExternalDistance()->Get(), 50.0 * (std::sqrt(2.0) - 1.0), 1e-9);
  EXPECT_NEAR(arc.MiddleOrdinate()->Get(), 50.0 * (1.0 - std::cos(kPi / 4)), 1e-9);
  EXPECT_NEAR(arc.LongChord()->Get(), 100.0 * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(arc.DegreeOfCurve()->Get(), 2.0, 1e-9);  // 100 m of a 50 m radius
  // The tangent points lie 50 back from the intersection along each line, and the centre (50, -50)
  // lies 50 from both.
  EXPECT_NEAR((*arc.StartTangentPoint())[0], 50.0, 1e-9);
  EXPECT_NEAR((*arc.EndTangentPoint())[1], -50.0, 1e-9);
  DT_Punkt* centre = arc.PlaceCenter();
  EXPECT_NEAR((*centre)[0], 50.0, 1e-9);
  EXPECT_NEAR((*centre)[1], -50.0, 1e-9);

  // Each size written gives the same radius back.
  DT_Double length(25.0 * kPi), chord(100.0 * std::sin(kPi / 4)),
      ordinate(arc.MiddleOrdinate()->Get());
  // A fresh corner per write checks that length, long chord and middle ordinate each solve back to
  // R = 50.
  for (DT_Double* (C_Arc::*write)(DT_Double*) :
       {&C_Arc::Length, &C_Arc::LongChord, &C_Arc::MiddleOrdinate}) {
    C_Arc other = RightCorner();
    DT_Double* v = write == &C_Arc::Length      ? &length
                   : write == &C_Arc::LongChord ? &chord
                                                : &ordinate;
    (other.*write)(v);
    EXPECT_NEAR(other.Radius()->Get(), 50.0, 1e-9);
  }
  // A left turn makes the radius negative.
  C_Arc left;
  DT_Punkt s(0, 0, 0), i(100, 0, 0), e(100, 100, 0);
  left.StartPoint(&s);
  left.IntersectionPoint(&i);
  left.EndPoint(&e);
  DT_Double r2(50.0);
  EXPECT_NEAR(left.Radius(&r2)->Get(), -50.0, 1e-12);
}

TEST(ArcBetweenLines, StraightAndReversedCorners) {
  C_Arc straight;
  DT_Punkt s(0, 0, 0), i(100, 0, 0), e(200, 0, 0);
  straight.StartPoint(&s);
  straight.IntersectionPoint(&i);
  straight.EndPoint(&e);
  // Collinear lines have no deflection, so writing any size leaves the radius at 0.
  EXPECT_EQ(straight.Deflection()->Get(), 0.0);
  DT_Double v(10.0);
  straight.Length(&v);
  EXPECT_EQ(straight.Radius()->Get(), 0.0);
  straight.LongChord(&v);
  EXPECT_EQ(straight.Radius()->Get(), 0.0);

  // A reversal takes the tangent from the stored external distance.
  C_Arc back;
  // The deflection is set directly, with no points given.
  DT_Angle pi(kPi);
  back.Deflection(&pi);
  DT_Double external(4.0);
  back.ExternalDistance(&external);  // ignored: computed from R and T (both 0)
  EXPECT_EQ(back.ExternalDistance()->Get(), 0.0);
  DT_Double r(5.0);
  back.TangentLength(&r);
  back.Radius(&r);
  EXPECT_NEAR(back.TangentLength()->Get(), 0.0, 1e-12);  // E = 0: sqrt(0 + 0)
}

TEST(ArcBetweenLines, FromArcElement) {
  testsupport::CapturingHost host;
  // A quarter circle of radius 50 turning right from (0,0) heading +x.
  CqPolyElement* e = NewArc(0, 0, 50, -50, 50.0, 25.0 * kPi, 0.0);
  C_Arc arc;
  ASSERT_EQ(arc.InitFromElement(e, 1), 1);
  EXPECT_NEAR((*arc.IntersectionPoint())[0], 50.0, 1e-9);
  EXPECT_NEAR((*arc.IntersectionPoint())[1], 0.0, 1e-9);
  EXPECT_NEAR(arc.Deflection()->Get(), kPi / 2, 1e-9);
  EXPECT_NEAR(arc.Radius()->Get(), 50.0, 1e-9);
  EXPECT_NEAR(arc[0], 0.0, 1e-9);
  EXPECT_NEAR(arc[1], -50.0, 1e-9);
  CqPolyElement filled;
  EXPECT_EQ(arc.FillElement(&filled), 1);
  EXPECT_NEAR(filled.Length()->Get(), 25.0 * kPi, 1e-9);
  // FillElement writes the arc back into an element and returns 0 for a null element.
  EXPECT_EQ(arc.FillElement(nullptr), 0);

  CqPolyElement* line = NewStraight(0, 0, 10, 0, 0);
  // A straight element is refused with last code -2, and a null element with -1.
  EXPECT_EQ(arc.InitFromElement(line, 1), 0);
  EXPECT_EQ(geometry::testing::LastCode(), -2);
  EXPECT_EQ(arc.InitFromElement(nullptr, 1), 0);
  EXPECT_EQ(geometry::testing::LastCode(), -1);
  delete line;
  delete e;
}

// Two straights meeting at (100,0) with a right turn of 90 degrees.
void Corner(CqPolyLine* line, double secondLength = 100.0) {
  line->AddElement(NewStraight(0, 0, 100, 0, 0));
  line->AddElement(NewStraight(100, 0, 100, -secondLength, 100));
}

TEST(ArcBetweenLines, InsertIntoAlignment) {
  CqPolyLine line;
  Corner(&line);
  line.AddElement(NewArc(100, -100, 150, -150, 50.0, 25.0 * kPi, 200));
  // On the right-angle corner, R = 30 gives tangent 30, so the first straight shrinks to 70 and
  // the arc runs from (70,0) to (100,-30) with length 30·pi/2 = 15·pi. The count goes from 3 to 4
  // because the straight-to-arc corner gets no arc.
  ASSERT_EQ(line.InsertArcBetweenLines(30.0), 1);
  ASSERT_EQ(line.GetCount(), 4);  // a straight before the arc gets nothing
  CqPolyElement* arc = nullptr;
  line.GetIndex(&arc, 1);
  EXPECT_NEAR(arc->StartRadius()->Get(), 30.0, 1e-9);
  EXPECT_NEAR(arc->Length()->Get(), 15.0 * kPi, 1e-9);
  EXPECT_NEAR((*arc->StartPoint())[0], 70.0, 1e-9);
  EXPECT_NEAR((*arc->EndPoint())[1], -30.0, 1e-9);
  CqPolyElement* first = nullptr;
  line.GetIndex(&first, 0);
  EXPECT_NEAR(first->Length()->Get(), 70.0, 1e-9);
  EXPECT_EQ(arc->ElementNumber(), 2);
  EXPECT_EQ(line.Changed(-1), 1);

  // Radius 0: a zero-length element at the corner.
  CqPolyLine sharp;
  Corner(&sharp);
  // Radius 0 puts a zero-length element at the corner point (100, 0).
  ASSERT_EQ(sharp.InsertArcBetweenLines(0.0), 1);
  sharp.GetIndex(&arc, 1);
  EXPECT_EQ(arc->Length()->Get(), 0.0);
  EXPECT_NEAR((*arc->StartPoint())[0], 100.0, 1e-9);
  EXPECT_NEAR((*arc->EndPoint())[1], 0.0, 1e-9);

  // A radius whose tangent is longer than a straight leaves the corner.
  CqPolyLine tight;
  Corner(&tight, 20.0);
  // A 20 m second straight is shorter than the 30 m tangent, so 0 is returned and the line is left
  // unchanged.
  EXPECT_EQ(tight.InsertArcBetweenLines(30.0), 0);
  EXPECT_EQ(tight.GetCount(), 2);
  CqPolyElement* second = nullptr;
  tight.GetIndex(&second, 1);
  EXPECT_NEAR((*second->StartPoint())[1], 0.0, 1e-12);

  // A straight corner gets nothing.
  CqPolyLine straight;
  straight.AddElement(NewStraight(0, 0, 100, 0, 0));
  straight.AddElement(NewStraight(100, 0, 200, 0, 100));
  // Collinear straights have no corner to fill, so 0 is returned.
  EXPECT_EQ(straight.InsertArcBetweenLines(30.0), 0);
}

}  // namespace
