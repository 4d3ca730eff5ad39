// Known chain closed by a point element: the first element's length, the
// point element, and the group spreading that must stay inside its group.
#include "test_num_support.h"
#include "zolk_chain.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using zolktest::EngineNumTest;
using zolktest::Row;

using ChainTest = EngineNumTest;

TEST_F(ChainTest, LengthFromColumnFourAndAPointElement) {
  // Straight 1 from (0, 0) direction 0 without part or remaining length, its
  // length 80 in column 4; element 2 (an arc of radius 50) becomes a point.
  NAR = 2;
  Row(1).Parameter(80).Length(80).RefDirStart(0);
  R(1, kColEndX) = 100;  // its end point as given
  M(1) = 1;
  Row(2).Radius(50).Code(1);
  int32_t a = 1, b = 2, d = 1;
  ZolkLayKnownChain(a, b, d);
  EXPECT_EQ(R(1, kColParameter), 0.0);  // taken from column 4, which is cleared
  EXPECT_DOUBLE_EQ(R(1, kColLength), 80);
  EXPECT_DOUBLE_EQ(R(1, kColEndX), 80);
  EXPECT_DOUBLE_EQ(R(2, kColLength), 1e-5);
  EXPECT_DOUBLE_EQ(R(2, kColLengthBefore), 1e-5);
  for (int c = 17; c <= 20; ++c) EXPECT_DOUBLE_EQ(R(2, c), 0.0);
  EXPECT_DOUBLE_EQ(R(2, kColStartX), 80);
  EXPECT_DOUBLE_EQ(R(2, kColEndX), 80);     // far point = near point
  EXPECT_DOUBLE_EQ(R(2, kColCentreY), 50);  // centre 50 to the right
  EXPECT_DOUBLE_EQ(R(2, kColCentreX), 80);
  EXPECT_FALSE(cap.HasCalc(1));  // laid without the length check
}

TEST_F(ChainTest, MarkedFirstElementBackwardsTakesItsPartAsRemainingLength) {
  NAR = 2;
  Row(1);
  Row(2)
      .End(0, 100)
      .RefDirEnd(0)
      .Start(0, 1)
      .Length(99)
      .Part(30)
      .Rest(static_cast<double>(0.11f))
      .Code(1);
  int32_t a = 1, b = 2, d = -1;
  ZolkLayKnownChain(a, b, d);
  EXPECT_EQ(M(1), 1);
  EXPECT_DOUBLE_EQ(R(2, kColLength), 30);
  EXPECT_DOUBLE_EQ(R(1, kColLength), 1e-5);
}

TEST_F(ChainTest, GroupLengthLongerThanTheGroupFails) {
  zolktest::OverlongGroupRows();
  int32_t a = 1, b = 5, d = 1;
  ZolkLayKnownChain(a, b, d);
  EXPECT_EQ(I, kFailed);
  EXPECT_TRUE(cap.HasCalc(1));
  EXPECT_EQ(R(4, kColPartLength), 0.0);  // the element after the group is untouched
  EXPECT_EQ(M(4), 1);
  EXPECT_EQ(R(5, kColLength), 0.0);  // nothing was laid
}
