// Element classification and checks: element codes, contradictions in the
// input, and the placing of elements held at both ends.
#include "test_num_support.h"
#include "zolk_class.h"
#include "zolk_storage.h"

#include <cmath>

using namespace zolk;
using zolktest::EngineNumTest;

namespace {

constexpr double kY100 = 16.37140473757006, kX100 = 97.52876882003445;

class ClassifyTest : public EngineNumTest {
 protected:
  // Element k held at both ends, points (y, x).
  void Held(int k, double r1, double r2, double a, double y1, double x1, double y2, double x2) {
    zolktest::Row(k).Radii(r1, r2).Parameter(a).Start(y1, x1).End(y2, x2).Codes(3, 3);
  }
  void Free(int k, double r1, double r2, double a = 0, double len = 0) {
    zolktest::Row(k).Radii(r1, r2).Parameter(a).FixedLength(len);
  }
  void Classify(int nar) {
    NAR = nar;
    ZolkSetFixFlags();
    double y0 = 0, x0 = 0;
    ZolkClassify(y0, x0);
  }
};

}  // namespace

TEST_F(ClassifyTest, HeldStraightThenFreeArcsCountDown) {
  Held(1, 0, 0, 0, 0, 0, 0, 100);
  Free(2, 300, 300);
  Free(3, 300, 300);
  Classify(3);
  EXPECT_EQ(M(1), 1);
  EXPECT_EQ(M(2), 0);   // the free element of the stretch
  EXPECT_EQ(M(3), -1);  // a second free element: still no error
  EXPECT_FALSE(cap.HasInput(4));
  EXPECT_DOUBLE_EQ(R(1, kColLengthBefore), 100);
  EXPECT_DOUBLE_EQ(R(1, kColRefDirStart), 0.0);
  EXPECT_EQ(NLIM, 0);
}

TEST_F(ClassifyTest, ChainOfHeldElementsGetsCodesAboveTen) {
  Held(1, 0, 0, 0, 0, 0, 0, 100);
  Held(2, 0, 0, 0, 0, 100, 0, 200);
  Free(3, 300, 300);
  Classify(3);
  EXPECT_EQ(M(1), 11);
  EXPECT_EQ(M(2), 11);
  EXPECT_EQ(M(3), 0);
  // With a fixed length at the chain's end the count is 2.
  ZolkInitCommon();
  Held(1, 0, 0, 0, 0, 0, 0, 100);
  Held(2, 0, 0, 0, 0, 100, 0, 200);
  R(2, kColFixedLength) = 50;
  Classify(2);
  EXPECT_EQ(M(1), 12);
  EXPECT_EQ(M(2), 12);
}

TEST_F(ClassifyTest, ReversedStraightInAChainKeepsItsDirectionsTrue) {
  // The second straight is given from its far end back to the joint.
  Held(1, 0, 0, 0, 0, 0, 0, 100);
  Held(2, 0, 0, 0, 0, 200, 0, 100);
  Classify(2);
  EXPECT_DOUBLE_EQ(R(2, kColStartX), 100);
  EXPECT_DOUBLE_EQ(R(2, kColEndX), 200);
  EXPECT_NEAR(R(2, kColRefDirStart), 0.0, 1e-15);
  EXPECT_FALSE(cap.HasInput(15));
  EXPECT_FALSE(cap.HasInput(17));
}

TEST_F(ClassifyTest, ArcLongerChordThanDiameter) {
  Held(1, 50, 50, 0, 0, 0, 0, 100.5);
  Classify(1);
  ASSERT_TRUE(cap.HasInput(11));
  const auto* m = cap.Input(11);
  ASSERT_GE(m->values.size(), 2u);
  EXPECT_NEAR(m->values[1], 0.5, 1e-6);
  EXPECT_EQ(NLIM, 1);
}

TEST_F(ClassifyTest, ArcHeldAtBothEndsIsPlaced) {
  // Quarter circle of radius 100 from (0, 0) to (100, 100), centre (100, 0)
  // in (y, x), i.e. on the right of the start direction 0.
  Held(1, 100, 100, 0, 0, 0, 100, 100);
  Classify(1);
  EXPECT_FALSE(cap.HasInput(11));
  EXPECT_NEAR(R(1, kColCentreY), 100, 1e-9);
  EXPECT_NEAR(R(1, kColCentreX), 0, 1e-9);
  EXPECT_NEAR(R(1, kColRefDirStart), 0.0, 1e-12);
  EXPECT_NEAR(R(1, kColRefDirEnd), M_PI / 2, 1e-12);
  EXPECT_NEAR(R(1, kColLengthBefore), 100 * M_PI / 2, 1e-9);
}

TEST_F(ClassifyTest, ClothoidHeldAtBothEnds) {
  Held(1, 0, 100, 100, 0, 0, kY100, kX100);
  Classify(1);
  EXPECT_FALSE(cap.HasInput(16));
  EXPECT_NEAR(R(1, kColCentreY), 0, 1e-9);  // origin
  EXPECT_NEAR(R(1, kColCentreX), 0, 1e-9);
  EXPECT_NEAR(R(1, kColAxis), 0, 1e-12);  // axis
  EXPECT_NEAR(R(1, kColRefDirEnd), 0.5, 1e-12);
  EXPECT_NEAR(R(1, kColLengthBefore), 100, 1e-9);

  // Given points 0.02 m further apart than its own chord.
  ZolkInitCommon();
  cap.Clear();
  const double c = std::hypot(kY100, kX100);
  Held(1, 0, 100, 100, 0, 0, kY100 * (c + 0.02) / c, kX100 * (c + 0.02) / c);
  Classify(1);
  ASSERT_TRUE(cap.HasInput(16));
  ASSERT_GE(cap.Input(16)->values.size(), 2u);
  EXPECT_NEAR(std::fabs(cap.Input(16)->values[1]), 0.02, 1e-6);
  EXPECT_EQ(NLIM, 0);  // below 0.05: a warning only
}

TEST_F(ClassifyTest, FedBackElementMissing) {
  Held(1, 0, 0, 0, 0, 0, 0, 100);
  R(1, kColCodeFirst) = 5;
  R(1, kColCodeSecond) = 0;
  R(1, kColStartY) = 7;  // the element number to look for
  NRES = 1;
  Classify(1);
  EXPECT_TRUE(cap.HasInput(1));
}

TEST_F(ClassifyTest, FedBackElementTakesTheRowsPoints) {
  R(1, kColNumber) = 1;
  R(1, kColCodeFirst) = 5;
  R(1, kColStartY) = 7;
  ERES(1, 1) = 7;
  ERES(2, 1) = 10;   // start station
  ERES(6, 1) = 1;    // start x
  ERES(7, 1) = 2;    // start y
  ERES(8, 1) = 101;  // end x
  ERES(9, 1) = 2;    // end y
  ERES(10, 1) = 110;
  NRES = 2;
  Classify(1);
  EXPECT_FALSE(cap.HasInput(1));
  EXPECT_FALSE(cap.HasInput(3));
  EXPECT_DOUBLE_EQ(R(1, kColStartX), 1);
  EXPECT_DOUBLE_EQ(R(1, kColEndX), 101);
  EXPECT_DOUBLE_EQ(R(1, kColLengthBefore), 100);
}

TEST_F(ClassifyTest, OneEndElementWithOffsets) {
  Free(1, 300, 300);
  R(1, kColCodeFirst) = 3;
  R(1, kColStartY) = 1;
  R(1, kColStartX) = 2;
  R(1, kColOffsetStart) = 0.5;
  R(1, kColOffsetEnd) = 0.5;
  Classify(1);
  EXPECT_TRUE(cap.HasInput(18));
  EXPECT_EQ(R(1, kColOffsetStart), 0.0);
  EXPECT_EQ(R(1, kColOffsetEnd), 0.0);
  EXPECT_EQ(R(1, kColEndY), -1.0);
}

TEST_F(ClassifyTest, ErrorRestartsAtTheNextHeldElement) {
  // Element 2 (a free arc-size-3 element without parameter) is an input
  // error 12 that limits the calculation; element 4 is held at both ends,
  // so the classification starts again there and clears the limit.
  Held(1, 0, 0, 0, 0, 0, 0, 100);
  Free(2, 300, 300);
  R(2, kColArcSize) = 3;
  Free(3, 300, 300);
  Held(4, 0, 0, 0, 0, 300, 0, 400);
  Free(5, 300, 300);
  Classify(5);
  EXPECT_TRUE(cap.HasInput(12));
  EXPECT_EQ(NLIM, 0);
  EXPECT_EQ(M(4), 1);  // counted afresh
  EXPECT_EQ(M(5), 0);
}
