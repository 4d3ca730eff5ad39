#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <base/Streng.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqTransElement.h>
#include <geometry/testing/elements.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::kPi;
using geometry::testing::Set;

namespace {

std::string Padded(std::string fields) {
  fields.resize(125, ' ');
  return fields + ",";
}

TEST(LinRecord, StraightRecords) {
  std::unique_ptr<CqPolyElement> e(NewStraight(100, 200, 100, 250, 1000));
  e->ElementNumber(3);
  Streng start, end;
  ASSERT_EQ(e->GetLines(&start, &end), 1);
  EXPECT_EQ(std::string(start.Get()),
            Padded("3,    100.00000,    200.00000,   1000.00000,      0.00000,100.000000,"
                   "      0.00000,      0.00000,     50.00000"));
  EXPECT_EQ(std::string(end.Get()),
            Padded("4,    100.00000,    250.00000,   1050.00000,      0.00000,100.000000,"
                   "      0.00000,      0.00000,      0.00000"));
  EXPECT_EQ(start.Lengde(), 126);
  EXPECT_EQ(e->GetLinesLIN(nullptr, &end), 1);
  EXPECT_EQ(e->GetLinesLIN(nullptr, nullptr), 1);

  // The end record of the highest element number keeps that number.
  e->ElementNumber(2147483647);
  ASSERT_EQ(e->GetLines(&start, &end), 1);
  EXPECT_EQ(std::string(end.Get()).substr(0, 11), "2147483647,");
}

TEST(LinRecord, ArcDirectionsAndRoundTrip) {
  // +100 clockwise from (0, 0) heading +x to (100, -100): 0 gon, then 300 gon.
  std::unique_ptr<CqPolyElement> e(NewArc(0, 0, 100, -100, 100, 50 * kPi, 0));
  Streng start, end;
  ASSERT_EQ(e->GetLinesLIN(&start, &end), 1);
  EXPECT_NE(std::string(start.Get()).find(",  0.000000,"), std::string::npos);
  EXPECT_NE(std::string(end.Get()).find(",300.000000,"), std::string::npos);

  // The record reads back with the centre on the radius's side.
  CqPolyElement back;
  ASSERT_EQ(back.Initiate(&start), 1);
  EXPECT_NEAR((*back.EndPoint())[0], 100, 1e-4);
  EXPECT_NEAR((*back.EndPoint())[1], -100, 1e-4);
  EXPECT_EQ(back.EndRadius()->Get(), 100.0);
  EXPECT_EQ(back.TransStartRadius()->Get(), 100.0);
  EXPECT_NEAR(back.EndSTA()->Get(), 50 * kPi, 1e-5);

  std::unique_ptr<CqPolyElement> left(NewArc(0, 0, 100, 100, -100, 50 * kPi, 0));
  ASSERT_EQ(left->GetLinesLIN(&start, &end), 1);
  EXPECT_NE(std::string(end.Get()).find(",100.000000,"), std::string::npos);
  ASSERT_EQ(back.Initiate(start.Get()), 1);
  EXPECT_NEAR((*back.EndPoint())[0], 100, 1e-4);
  EXPECT_NEAR((*back.EndPoint())[1], 100, 1e-4);

  std::unique_ptr<CqPolyElement> noCentre(NewArc(0, 0, 500, 0, 100, 10, 0));
  EXPECT_EQ(noCentre->GetLinesLIN(&start, &end), 0);
  EXPECT_EQ(LastCode(), 2);
}

TEST(LinRecord, TransitionDirections) {
  CqPolyElement e;
  DT_Punkt end(149.765794480980759, 6.243028020532090, 0);  // A 300 at 150 m
  e.EndPoint(&end);
  Set(&e, &CqPolyElement::EndRadius, 600);
  Set(&e, &CqPolyElement::TransParameter, 300);
  Set(&e, &CqPolyElement::Length, 150);
  Set(&e, &CqPolyElement::EndSTA, 150);
  Streng start, endRecord;
  ASSERT_EQ(e.GetLinesLIN(&start, &endRecord), 1);
  EXPECT_NE(std::string(start.Get()).find(",  0.000000,"), std::string::npos);
  EXPECT_NE(std::string(endRecord.Get()).find(",  7.957747,"), std::string::npos);
  Set(&e, &CqPolyElement::EndSTA, 0);  // no span: the positions fail
  EXPECT_EQ(e.GetLinesLIN(&start, &endRecord), 0);
  EXPECT_EQ(LastCode(), 3);
}

TEST(LinRecord, InitiateRules) {
  CqPolyElement e;
  // A parameter makes field 8 the end radius; radii that differ keep the
  // end point on the start point.
  ASSERT_EQ(e.Initiate("7,10,20,100,0,0,300,600,150,"), 1);
  EXPECT_EQ(e.ElementNumber(), 7);
  EXPECT_EQ(e.EndRadius()->Get(), 600.0);
  EXPECT_EQ(e.ElementType(), 3);
  EXPECT_EQ((*e.EndPoint())[0], 10.0);
  EXPECT_EQ(e.EndSTA()->Get(), 250.0);
  // Without a parameter field 8 is ignored: a straight along 100 gon.
  ASSERT_EQ(e.Initiate("1,0,0,0,0,100,0,999,10,"), 1);
  EXPECT_EQ(e.EndRadius()->Get(), 0.0);
  EXPECT_NEAR((*e.EndPoint())[0], 0, 1e-12);
  EXPECT_NEAR((*e.EndPoint())[1], 10, 1e-12);
  // Length 0: the end point is the start point.
  ASSERT_EQ(e.Initiate("1,5,6,0,0,100,0,0,0,"), 1);
  EXPECT_EQ((*e.EndPoint())[1], 6.0);
  // Kind 4 with radius 0 has no circle: the end point is the start point.
  ASSERT_EQ(e.Initiate("1,5,6,0,0,100,300,0,40,"), 1);
  EXPECT_EQ(e.ElementType(), 4);
  EXPECT_EQ((*e.EndPoint())[0], 5.0);
  EXPECT_TRUE(std::isfinite((*e.EndPoint())[1]));
  // An empty field reads as 0, not as the previous field.
  ASSERT_EQ(e.Initiate("1,5,,0,0,0,0,0,0,"), 1);
  EXPECT_EQ((*e.StartPoint())[1], 0.0);

  // A missing comma number i fails with code i; the fields before it stay.
  const std::string full = "4,1,2,3,4,5,6,7,8,";
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    CqPolyElement f;
    size_t cut = 0;
    for (int k = 0; k < i; ++k) cut = full.find(',', k == 0 ? 0 : cut + 1);
    EXPECT_EQ(f.Initiate(full.substr(0, cut).c_str()), 0);
    EXPECT_EQ(LastCode(), i);
    EXPECT_EQ(f.ElementNumber(), i > 1 ? 4 : 0);
  }
  Streng empty;
  EXPECT_EQ(e.Initiate(&empty), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(e.Initiate(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(LastCode(), -1);
  EXPECT_EQ(e.Initiate(static_cast<Streng*>(nullptr)), 0);
  EXPECT_EQ(LastCode(), -1);
}

// A subclass's own records are reached through the alias.
struct OwnRecords : CqPolyElement {
  int GetLinesLIN(Streng* a, Streng*) override {
    if (a) a->Init("own");
    return 5;
  }
};

TEST(LinRecord, AliasReachesOverride) {
  OwnRecords e;
  Streng a;
  EXPECT_EQ(e.GetLines(&a, nullptr), 5);
  EXPECT_STREQ(a.Get(), "own");
}

}  // namespace
