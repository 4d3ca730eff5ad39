/*
 * Checks single CqPolyElement behaviour: the element type read from the radii and transition
 * parameter, length and arc centre calculation, who owns the private object after copying, and the
 * comparisons that fail with a numbered code. Each case sets fields through the testing helpers,
 * calls one method and reads the result together with LastCode. Tracked counts destructions so
 * that ownership shows in a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <base/B_Linje.h>
#include <base/Streng.h>
#include <geometry/CqPolyElement.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;
using geometry::testing::Set;

namespace {

void ExpectXY(DT_Punkt* p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR((*p)[0], x, tol);
  EXPECT_NEAR((*p)[1], y, tol);
}

// Counts its own destruction.
struct Tracked : HovedObjekt {
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

TEST(ElementType, BoundsAtOneMillionth) {
  struct Case {
    double r1, r2, a;
    int type;
  } cases[] = {
      {0, 0, 0, 1},     {0, 0, 100, 4},          {5e-7, -5e-7, 0, 1},
      {500, 500, 0, 2}, {500, 500 + 5e-7, 0, 2}, {500, 500, 50, 4},
      {0, 300, 0, 3},   {0, 300, 100, 3},        {500, 501, 0, 3},
  };
  // The table shows the bounds: radii within 1e-6 of 0 are a straight (1), radii within 1e-6 of
  // each other a circle (2), differing radii a transition (3) with or without a parameter, and
  // equal radii with a parameter type 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r1 << "/" << c.r2 << " A " << c.a);
    CqPolyElement e;
    Set(&e, &CqPolyElement::StartRadius, c.r1);
    Set(&e, &CqPolyElement::EndRadius, c.r2);
    Set(&e, &CqPolyElement::TransParameter, c.a);
    EXPECT_EQ(e.ElementType(), c.type);
  }
}

TEST(Element, NewElementIsAZeroStraight) {
  CqPolyElement e;
  EXPECT_EQ(e.ElementType(), 1);
  EXPECT_EQ(e.CalcLength(1), 1);
  EXPECT_EQ(e.Length()->Get(), 0.0);
  EXPECT_EQ(e.ClassType(), 101);
  EXPECT_STREQ(e.KlasseNavn(), "CqPolyElement");
  EXPECT_EQ(e.KlasseType(), 101);
}

TEST(Element, CalcLengthKinds) {
  std::unique_ptr<CqPolyElement> sloped(NewStraight(0, 0, 30, 40, 0, 0, 10));
  // Kind 1 measures in the plane (30-40-50 gives 50); kind 2 adds the height 10, giving the square
  // root of 2600.
  EXPECT_EQ(sloped->CalcLength(1), 1);
  EXPECT_NEAR(sloped->Length()->Get(), 50.0, 1e-12);
  EXPECT_EQ(sloped->CalcLength(2), 1);
  EXPECT_NEAR(sloped->Length()->Get(), std::sqrt(2600.0), 1e-12);

  Set(sloped.get(), &CqPolyElement::StartSTA, 1000);
  Set(sloped.get(), &CqPolyElement::EndSTA, 900);
  // Kind 10 takes end station minus start, here 900 - 1000, without checking the sign.
  EXPECT_EQ(sloped->CalcLength(10), 1);
  EXPECT_EQ(sloped->Length()->Get(), -100.0);

  // Chord equal to the diameter: a half circle for kind 1 and 2 alike.
  std::unique_ptr<CqPolyElement> half(NewArc(0, 0, 200, 0, 100, 100 * kPi, 0));
  for (int kind : {1, 2}) {
    // Length is set to 1 first, so the 100 pi must come from the chord and radius.
    Set(half.get(), &CqPolyElement::Length, 1);
    EXPECT_EQ(half->CalcLength(kind), 1);
    EXPECT_NEAR(half->Length()->Get(), 100 * kPi, 1e-9);
  }
  // A quarter chord: the short arc, or the long one with kind 2.
  std::unique_ptr<CqPolyElement> quarter(NewArc(0, 0, 100, -100, 100, 1, 0));
  // The chord of about 141.4 with radius 100 spans a quarter circle: the short arc is 50 pi, and
  // kind 2 gives the long 150 pi.
  EXPECT_EQ(quarter->CalcLength(1), 1);
  EXPECT_NEAR(quarter->Length()->Get(), 50 * kPi, 1e-9);
  EXPECT_EQ(quarter->CalcLength(2), 1);
  EXPECT_NEAR(quarter->Length()->Get(), 150 * kPi, 1e-9);
  {
    testsupport::CapturingHost host;
    // Kind 0 shows a message box and falls back to the short arc.
    EXPECT_EQ(quarter->CalcLength(0), 1);
    EXPECT_NEAR(quarter->Length()->Get(), 50 * kPi, 1e-9);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text,
              "\nCqPolyElement::CalcLength: (iArcType == 0)\nNot implemented yet.\n"
              "Calculating the short arc...");
  }
  CqPolyElement transition;
  Set(&transition, &CqPolyElement::EndRadius, 300);
  Set(&transition, &CqPolyElement::Length, 7);
  // A transition's length is not calculated: 0 is returned and the stored 7 stays.
  EXPECT_EQ(transition.CalcLength(1), 0);
  EXPECT_EQ(transition.Length()->Get(), 7.0);
}

TEST(Element, ArcCenterSidesAndFailures) {
  // Quarter circle with +100 from (0, 0) to (100, -100): centre right of the chord.
  std::unique_ptr<CqPolyElement> e(NewArc(0, 0, 100, -100, 100, 50 * kPi, 0));
  DT_Punkt c(9, 9, 9);
  // The centre comes from the radius sign and the stored length: +100 with the short length lies
  // right of the chord at (0, -100), while the long length or a negative radius moves it left to
  // (100, 0).
  ASSERT_EQ(e->ArcCenter(&c), 1);
  ExpectXY(&c, 0, -100);
  // The same chord as three quarters of a circle: the centre moves left.
  Set(e.get(), &CqPolyElement::Length, 150 * kPi);
  ASSERT_EQ(e->ArcCenter(&c), 1);
  ExpectXY(&c, 100, 0);
  // A negative radius swaps the sides.
  Set(e.get(), &CqPolyElement::StartRadius, -100);
  Set(e.get(), &CqPolyElement::EndRadius, -100);
  Set(e.get(), &CqPolyElement::Length, 50 * kPi);
  ASSERT_EQ(e->ArcCenter(&c), 1);
  ExpectXY(&c, 100, 0);
  EXPECT_EQ(e->SirkelSentrum(&c), 1);

  struct Case {
    double x2, r, length;
    int result, code;
  } cases[] = {
      {200.0015, 100, 1, 1, 0},  // within the slack: a half circle about the midpoint
      {200.0025, 100, 1, 0, 2},  // beyond it
      {0.0, 100, 1, 0, -2},      // start and end coincide
      {50.0, 100, 0, 0, -3},     // no length
      {50.0, 0, 1, 0, 1},        // a straight
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x2);
    std::unique_ptr<CqPolyElement> a(NewArc(0, 0, k.x2, 0, k.r, k.length, 0));
    // Clearing the code first makes LastCode show this call's code only.
    WINQDS00_ErrCode(0);
    EXPECT_EQ(a->ArcCenter(&c), k.result);
    if (k.result)
      ExpectXY(&c, k.x2 / 2, 0);
    else
      EXPECT_EQ(LastCode(), k.code);
  }
  // Radius 0 with a parameter (type 4) has no centre, whatever the chord.
  std::unique_ptr<CqPolyElement> flat(NewArc(0, 0, 0.0005, 0, 0, 1, 0));
  Set(flat.get(), &CqPolyElement::TransParameter, 100);
  EXPECT_EQ(flat->ArcCenter(&c), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(e->ArcCenter(nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(Element, CopiesNeverOwnThePrivateObject) {
  int deaths = 0;
  {
    CqPolyElement owner;
    owner.PrivateData(new Tracked(&deaths));
    owner.AutoDeletePrivData(1);
    // Copy construction, assignment and Init from a pointer all share the pointer but leave
    // auto-delete at 0, so only the owner deletes it and deaths ends at 1.
    CqPolyElement copy(owner);
    EXPECT_EQ(copy.PrivateData(), owner.PrivateData());
    EXPECT_EQ(copy.AutoDeletePrivData(), 0);
    CqPolyElement assigned;
    assigned = owner;
    EXPECT_EQ(assigned.AutoDeletePrivData(), 0);
    CqPolyElement byInit(&owner);
    EXPECT_EQ(byInit.AutoDeletePrivData(), 0);
    EXPECT_EQ(byInit.PrivateData(), owner.PrivateData());
  }
  EXPECT_EQ(deaths, 1);

  Tracked kept(&deaths);
  {
    CqPolyElement e;
    e.PrivateData(&kept);
    EXPECT_EQ(e.AutoDeletePrivData(7), 0);  // only reads
    // With a second argument 0 the null is not stored and the held pointer is returned; with 1 the
    // pointer is cleared.
    EXPECT_EQ(e.PrivateData(nullptr, 0), &kept);
  }
  EXPECT_EQ(deaths, 1);  // not owned: alive
  CqPolyElement e;
  e.PrivateData(&kept);
  EXPECT_EQ(e.PrivateData(nullptr, 1), nullptr);
}

TEST(Element, InitCopiesValuesAndRefusesNull) {
  std::unique_ptr<CqPolyElement> a(NewArc(0, 0, 100, -100, 100, 50 * kPi, 1000));
  a->ElementNumber(7);
  Set(a.get(), &CqPolyElement::TransStartRadius, 5);
  CqPolyElement b;
  EXPECT_EQ(b.Init(a.get()), 1);
  EXPECT_EQ(b.Equal(a.get(), 2, 1e-12, false, false), 1);
  // A null source returns 0 and leaves b as it was, number 7 included.
  EXPECT_EQ(b.Init(static_cast<CqPolyElement*>(nullptr)), 0);
  EXPECT_EQ(b.ElementNumber(), 7);
}

TEST(Element, EqualCodesByMode) {
  std::unique_ptr<CqPolyElement> a(NewArc(0, 0, 100, -100, 100, 50 * kPi, 1000));
  struct Case {
    DT_Double* (CqPolyElement::*member)(const DT_Double*);
    int code;
  } cases[] = {
      {&CqPolyElement::StartRadius, -10},      {&CqPolyElement::EndRadius, -11},
      {&CqPolyElement::TransParameter, -12},   {&CqPolyElement::Length, -13},
      {&CqPolyElement::StartSTA, -14},         {&CqPolyElement::EndSTA, -15},
      {&CqPolyElement::TransStartRadius, -16}, {&CqPolyElement::TransEndRadius, -17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CqPolyElement b(a.get());
    // Each field is moved by 0.02. Mode 2 stops at the first difference with codes -10 to -17 in
    // field order; among these fields mode 1 reports only the radii and parameter; a tolerance of
    // 0.05 hides them all.
    Set(&b, c.member, (a.get()->*c.member)(nullptr)->Get() + 0.02);
    EXPECT_EQ(b.EqualTo(a.get(), 2), 0);
    EXPECT_EQ(LastCode(), c.code);
    // Mode 1 looks at the geometry only.
    EXPECT_EQ(b.EqualTo(a.get(), 1), c.code >= -12 ? 0 : 1);
    EXPECT_EQ(b.Equal(a.get(), 2, 0.05, false, false), 1);
  }
  CqPolyElement b(a.get());
  b.StartPoint()->Init(0.0, 0.0, 0.011);
  EXPECT_EQ(b.EqualTo(a.get(), 1), 0);
  EXPECT_EQ(LastCode(), -18);
  b.Init(a.get());
  b.EndPoint()->InitRel(0.006, 0.006, 0.0);
  EXPECT_EQ(b.EqualTo(a.get(), 1), 0);
  EXPECT_EQ(LastCode(), -19);
  // EqualEndPoints fails with code 2 at tolerance 0.01, although each coordinate is off by only
  // 0.006.
  EXPECT_EQ(b.EqualEndPoints(a.get(), 0.01), 0);
  EXPECT_EQ(LastCode(), 2);
  b.Init(a.get());
  b.ElementNumber(3);
  EXPECT_EQ(b.EqualTo(a.get(), 2), 0);
  EXPECT_EQ(LastCode(), -20);
  // The fourth argument of Equal skips the element number and the fifth skips the private object,
  // whose difference gives -21.
  EXPECT_EQ(b.Equal(a.get(), 2, 0.01, true, false), 1);
  int deaths = 0;
  Tracked data(&deaths);
  b.PrivateData(&data);
  EXPECT_EQ(b.Equal(a.get(), 2, 0.01, true, false), 0);
  EXPECT_EQ(LastCode(), -21);
  EXPECT_EQ(b.Equal(a.get(), 2, 0.01, true, true), 1);
  // By text: the numbers differ in the first line only.
  EXPECT_EQ(b.EqualTo(a.get(), 0), 0);
  EXPECT_EQ(LastCode(), 1);
  b.ElementNumber(a->ElementNumber());
  b.EndPoint()->InitRel(0.0004, 0.0, 0.0);
  EXPECT_EQ(b.EqualTo(a.get(), 10), 1);  // three decimals hide it
  EXPECT_EQ(b.EqualTo(a.get(), 0), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(b.EqualTo(nullptr, 0), 0);
  EXPECT_EQ(LastCode(), -1);
  EXPECT_EQ(b.EqualEndPoints(nullptr, 0.01), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(Element, EqualToTextLines) {
  std::unique_ptr<CqPolyElement> a(NewStraight(0, 0, 100, 0, 1000));
  Streng l1, l2;
  // GetLinesTIT writes the element as two text lines in format 10 or 11, and Equal reads them back
  // against the element.
  a->GetLinesTIT(&l1, &l2, 10);
  EXPECT_EQ(a->Equal(&l1, &l2), 1);
  a->GetLinesTIT(&l1, &l2, 11);
  EXPECT_EQ(a->Equal(&l1, &l2), 1);
  Streng other2(l2);
  other2.Add(" ");
  // A trailing space in the second line fails with code 2.
  EXPECT_EQ(a->Equal(&l1, &other2), 0);
  EXPECT_EQ(LastCode(), 2);
  Streng noCode("x"), empty;
  EXPECT_EQ(a->Equal(&noCode, &l2), 0);  // read as code 11, first line differs
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(a->Equal(nullptr, &l2), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(Element, InitDataAs0KeepsInitPointAndPrivateData) {
  std::unique_ptr<CqPolyElement> a(NewArc(0, 0, 100, -100, 100, 50 * kPi, 1000));
  a->ElementNumber(4);
  DT_Punkt ip(1, 2, 3);
  a->InitPoint()->Init(&ip);
  int deaths = 0;
  Tracked data(&deaths);
  a->PrivateData(&data);
  EXPECT_EQ(a->InitDataAs0(), 1);
  CqPolyElement zero;
  // After InitDataAs0 the element compares equal to a new one, element number included, when
  // private data is ignored; the private pointer and the init point's height 3 are kept.
  EXPECT_EQ(a->Equal(&zero, 2, 1e-12, false, true), 1);
  EXPECT_EQ(a->PrivateData(), &data);
  EXPECT_EQ((*a->InitPoint())[2], 3.0);
}

}  // namespace
