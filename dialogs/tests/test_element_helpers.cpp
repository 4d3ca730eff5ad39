/*
 * Tests the dialog helper functions: rounding to a step, conversion between metres and US survey
 * feet, reading number fields, comparing and formatting element records, the relation between
 * clothoid length and parameter, offsetting points beside elements, and highlight colours. Element
 * builds a curve element, and Fields is a transition-field fixture whose members drive its
 * controls. Each test sets up its own data and shares no state.
 */
#include "element_helpers.h"

#include <base/DT_Punkt.h>
#include <dialogs/testing/transition_fields.h>
#include <base/Streng.h>
#include <geometry/CqPolyElement.h>
#include <gtest/gtest.h>
#include <testsupport/capture_msgbox.h>

#include <cmath>

namespace {

// Sets only the radii, the transition parameter and the start station, each passed through a
// DT_Double by pointer; points and length keep their defaults.
CqPolyElement Element(double r1, double r2, double parameter, double startSta = 0.0) {
  CqPolyElement e;
  DT_Double v1(r1), v2(r2), a(parameter), s(startSta);
  e.StartRadius(&v1);
  e.EndRadius(&v2);
  e.TransParameter(&a);
  e.StartSTA(&s);
  return e;
}

constexpr int kLengthEdit = dialogs::testing::TransitionFields::kLengthEdit;
constexpr int kParameterEdit = dialogs::testing::TransitionFields::kParameterEdit;

// The fields start at a length of 12.5 and a parameter of 3.
struct Fields : dialogs::testing::TransitionFields {
  Fields() : TransitionFields(12.5, 3.0) {}
};

}  // namespace

// Halves round towards positive infinity, so 2.5 becomes 3 but -2.5 becomes -2; 12.3456 over step
// 0.001 is 12345.6 steps, rounded to 12346, giving 12.346.
TEST(RoundToStep, NearestMultipleHalvesUpForEitherSign) {
  struct Case {
    double x, step, expected;
  } cases[] = {
      {2.5, 1, 3},
      {2.4, 1, 2},
      {-2.5, 1, -2},
      {-2.3, 1, -2},
      {-0.4, 1, 0},
      {-2.7, 1, -3},
      {12.3456, 0.001, 12.346},
      {-1.2343, 0.001, -1.234},
      {-5.0, 0.001, -5.0},
      {5e12, 1, 5e12},
      // Beyond 2^52 steps, or where the quotient overflows, the value stays.
      {9e307, 0.001, 9e307},
      {-1.7e308, 0.001, -1.7e308},
      {4503599627370497.0, 1, 4503599627370497.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The 1e-9 tolerance absorbs binary error in multiples of steps such as 0.001.
    EXPECT_NEAR(dialogs::RoundToStep(c.x, c.step), c.expected, 1e-9);
  }
}

// Only kUsSurveyFeet converts; system 3 and kMetric leave the value as it is; 100 m shows as about
// 328.083 ft.
TEST(DisplayUnit, FeetOnlyUnderSystemTwo) {
  EXPECT_NEAR(dialogs::ToDisplayUnit(100, dialogs::kUsSurveyFeet, dialogs::kLengthFactor), 328.083,
              5e-4);
  EXPECT_EQ(dialogs::ToDisplayUnit(100, 3, dialogs::kLengthFactor), 100);
  EXPECT_EQ(dialogs::ToDisplayUnit(150, dialogs::kMetric, dialogs::kCantFactor), 150);
  // The cant factor scales a further thousandth: 150 shows as 0.492, not 492.
  EXPECT_NEAR(dialogs::ToDisplayUnit(150, dialogs::kUsSurveyFeet, dialogs::kCantFactor), 0.492,
              5e-4);
  // FromDisplayUnit with factor 1.0 inverts the length conversion back to 100.
  EXPECT_NEAR(dialogs::FromDisplayUnit(328.0833333333333, dialogs::kUsSurveyFeet, 1.0), 100.0,
              1e-9);
}

TEST(ReadNumberField, DotAndEmptyFieldsBecomeZero) {
  Fields f;
  // A lone dot reads as 0 and is rewritten "0." with the caret at 2, so typing can go on after the
  // dot.
  f.SetText(kLengthEdit, ".");
  dialogs::ReadNumberField(&f, &f.length, kLengthEdit);
  EXPECT_EQ(f.length, 0.0);
  EXPECT_EQ(f.Text(kLengthEdit), "0.");
  EXPECT_EQ(f.Control(kLengthEdit)->selStart, 2);
  EXPECT_EQ(f.Control(kLengthEdit)->selEnd, 2);  // the caret behind "0."

  f.length = 4.0;
  // An empty field reads as 0 and shows "0" fully selected, so the next keystroke replaces it.
  f.SetText(kLengthEdit, "");
  dialogs::ReadNumberField(&f, &f.length, kLengthEdit);
  EXPECT_EQ(f.Text(kLengthEdit), "0");
  EXPECT_EQ(f.Control(kLengthEdit)->selStart, 0);
  EXPECT_EQ(f.Control(kLengthEdit)->selEnd, 1);
  EXPECT_EQ(f.Text(kParameterEdit), "3");  // every control shows its member

  // A leading dot parses as a fraction: 0.25.
  f.SetText(kLengthEdit, ".25");
  dialogs::ReadNumberField(&f, &f.length, kLengthEdit);
  EXPECT_EQ(f.length, 0.25);
}

TEST(ElementRecord, ComparesToThreeDecimals) {
  struct Case {
    double a, b;
    int equal;
  } cases[] = {{100.0001, 100.0004, 1}, {100.0004, 100.0006, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b);
    CqPolyElement a = Element(0, 0, 0, c.a), b = Element(0, 0, 0, c.b);
    EXPECT_EQ(dialogs::ElementRecordsEqual(&a, &b), c.equal);
  }
  CqPolyElement a = Element(-600, -600, 0, 12.5);
  a.ElementNumber(7);
  Streng l1, l2;
  ASSERT_EQ(dialogs::ElementRecordLines(&a, &l1, &l2), 1);
  EXPECT_STREQ(l1.Get(),
               "12       7               12.500             -600.000             -600.000"
               "                0.000");
  // A null output line or a null element gives 0 instead of a record.
  EXPECT_EQ(dialogs::ElementRecordLines(&a, nullptr, &l2), 0);
  EXPECT_EQ(dialogs::ElementRecordsEqual(&a, nullptr), 0);

  // Copying from the record rounds the length too: 33.33349 becomes 33.333.
  DT_Double length(33.33349);
  a.Length(&length);
  CqPolyElement copy;
  ASSERT_EQ(dialogs::InitElementFromRecord(&copy, &a), 1);
  EXPECT_EQ(copy.ElementNumber(), 7);
  EXPECT_EQ(copy.StartRadius()->Get(), -600.0);
  EXPECT_EQ(copy.Length()->Get(), 33.333);
  EXPECT_EQ(dialogs::InitElementFromRecord(nullptr, &a), 0);
}

TEST(ClothoidRelation, FieldsFollowEachOtherOrStayWithoutCurvatureChange) {
  struct Case {
    const char* name;
    double r1, r2;
    const char* parameterShown;
  } cases[] = {
      {"zero to 600", 0, 600, "60.000"},  // sqrt(6 * 600)
      {"600 to zero", 600, 0, "60.000"},   {"two zero radii", 0, 0, "0.000"},
      {"equal radii", 600, 600, "0.000"},   // no curvature change either
      {"300 to 600", 300, -600, "60.000"},  // 1/300 - 1/600 = 1/600
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqPolyElement e = Element(c.r1, c.r2, 0);
    Fields f;
    f.SetText(kLengthEdit, "6");
    // Reading length 6 refills the parameter with three decimals; equal radii or two zero radii
    // give no curvature change and so 0.000.
    dialogs::UpdateParameterField(&f, &f.length, &f.parameter, &e, kLengthEdit, kParameterEdit);
    EXPECT_EQ(f.length, 6.0);
    EXPECT_EQ(f.Text(kParameterEdit), c.parameterShown);
  }
  CqPolyElement e = Element(0, 600, 0);
  Fields f;
  // UpdateData(false) first pushes the members into the controls; parameter 60 with radius 600
  // then gives length 60 * 60 / 600 = 6.
  f.UpdateData(false);
  f.SetText(kParameterEdit, "60");
  dialogs::UpdateLengthField(&f, &f.length, &f.parameter, &e, kLengthEdit, kParameterEdit);
  EXPECT_EQ(f.Text(kLengthEdit), "6.000");
  // A parameter too large for a finite length leaves the length.
  double length = 5.0;
  dialogs::ElementLengthFromParameter(1e300, &length, &e);
  EXPECT_EQ(length, 5.0);

  testsupport::CaptureMessageBox boxes;
  double parameter = 2.0;
  // A null element is reported in a message box and the parameter is left at 2.
  dialogs::ElementParameterFromLength(6.0, &parameter, nullptr);
  EXPECT_EQ(parameter, 2.0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "iElem==NULL");
}

TEST(PointBesideElement, MovesOffStraightsAndArcs) {
  CqPolyElement straight;
  DT_Punkt start(0, 0, 0), end(10, 0, 0);
  straight.StartPoint(&start);
  straight.EndPoint(&end);
  DT_Punkt p(5, 0, 0);
  // On the straight from (0,0) to (10,0), d = 0.01 moves the midpoint to (5, 0.01).
  EXPECT_EQ(dialogs::PointBesideElement(&straight, &p, 0.01), 1);
  EXPECT_NEAR(p[0], 5.0, 1e-12);
  EXPECT_NEAR(p[1], 0.01, 1e-12);

  // A quarter arc about the origin; a positive radius moves towards the
  // centre for a positive d, a negative one away from it.
  for (const double radius : {10.0, -10.0}) {
    SCOPED_TRACE(radius);
    CqPolyElement arc = Element(radius, radius, 0);
    DT_Punkt a(10, 0, 0), b(0, 10, 0);
    // For the negative radius the ends swap, so the arc runs the other way round; its length 5π is
    // a quarter of the circumference 20π.
    if (radius < 0) std::swap(a, b);
    arc.StartPoint(&a);
    arc.EndPoint(&b);
    DT_Double length(M_PI * 5.0);
    arc.Length(&length);
    DT_Punkt q(10 / std::sqrt(2.0), 10 / std::sqrt(2.0), 0);
    ASSERT_EQ(dialogs::PointBesideElement(&arc, &q, 1.0), 1);
    const double distance = std::hypot(q[0], q[1]);
    // The point at radius 10 moves 1 inwards to 9 or outwards to 11.
    EXPECT_NEAR(distance, radius > 0 ? 9.0 : 11.0, 1e-6);
  }
  CqPolyElement transition = Element(0, 600, 50);
  // A transition element has no offset here and gives 0, as does a null element.
  EXPECT_EQ(dialogs::PointBesideElement(&transition, &p, 1.0), 0);
  EXPECT_EQ(dialogs::PointBesideElement(nullptr, &p, 1.0), 0);
}

TEST(Highlight, RedAndBoldOnlyWhenAFailedBitIsNotSuppressed) {
  // Red and bold only when suppression is 0 and the mask shares a bit with the failed bits 1 |
  // 256; mask 2 shares none.
  EXPECT_EQ(dialogs::HighlightColour(0, 256, 1 | 256),
            (platform::ControlColour{platform::kRed, true}));
  EXPECT_EQ(dialogs::HighlightColour(1, 256, 1 | 256), platform::ControlColour{});
  EXPECT_EQ(dialogs::HighlightColour(0, 2, 1 | 256), platform::ControlColour{});
}
