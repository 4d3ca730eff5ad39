// Line and circle fits shared by both engines: offsets, three-point
// circles, line fits, side tests, text helpers, the downhill simplex and
// the circle fit of a curve group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fitting/velko_fits.h>
#include <platform/trace.h>
#include "velko_engine.h"

namespace {

using namespace fitting;

TEST(VelkoFits, CircleThroughThreePointsIsSignedByTurn) {
  struct Row {
    double x1, y1, x2, y2, x3, y3;
    double radius, cx, cy;
    int32_t flag;
  };
  const Row rows[] = {
      {0, 0, 1, 1, 2, 0, -1, 1, 0, 0},  // middle point left of the chord: clockwise
      {0, 0, 1, -1, 2, 0, 1, 1, 0, 0},  // mirrored: counter-clockwise
      {0, 0, 1, 0, 2, 0, 0, 0, 0, -1},  // collinear
      {5, 0, 5, 1, 5, 2, 0, 0, 0, -1},  // all on one vertical: no pair to solve with
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x2 * 10 + r.y2);
    double cx = 0, cy = 0, radius = 99;
    int32_t flag = 99;
    VelkoCircleThreePoints(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, cx, cy, radius, flag);
    EXPECT_EQ(flag, r.flag);
    EXPECT_NEAR(radius, r.radius, 1e-12);
    if (r.flag == 0) {
      EXPECT_NEAR(cx, r.cx, 1e-12);
      EXPECT_NEAR(cy, r.cy, 1e-12);
    }
  }
  // Two points sharing x are paired with the third instead.
  double cx = 0, cy = 0, radius = 0;
  int32_t flag = -1;
  VelkoCircleThreePoints(0, -1, 0, 1, 1, 0, cx, cy, radius, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(std::fabs(radius), 1.0, 1e-12);
  EXPECT_NEAR(cx, 0.0, 1e-12);
}

TEST(VelkoFits, SignedOffsetAndItsAxisRules) {
  EXPECT_NEAR(VelkoSignedOffset(0, 0, 1, 1, 0, 1), 1.0 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(VelkoSignedOffset(0, 0, 1, 1, 1, 0), -1.0 / std::sqrt(2.0), 1e-12);
  // Within 0.001 of horizontal: (yP - yA) scaled by L / (xB - xA).
  const double yb = 0.0005;
  const double len = std::hypot(10.0, yb);
  EXPECT_DOUBLE_EQ(VelkoSignedOffset(0, 0, 10, yb, 3, 2), 2.0 * len / 10.0);
  EXPECT_DOUBLE_EQ(VelkoSignedOffset(0, 0, -10, yb, 3, 2), 2.0 * len / -10.0);
  // Within 0.001 of vertical: (xA - xP) scaled by L / (yB - yA).
  EXPECT_DOUBLE_EQ(VelkoSignedOffset(0, 0, 0.0005, 10, -3, 4),
                   3.0 * std::hypot(0.0005, 10.0) / 10.0);
}

TEST(VelkoFits, LineFitKeepsPrecisionAndRefusesEqualAbscissae) {
  const double x[] = {6500000.0, 6500001.0, 6500002.0, 6500003.0};
  const double y[] = {600000.5, 600001.0, 600001.5, 600002.0};
  double a = 0, b = 0;
  ASSERT_TRUE(VelkoLineFit(x, y, 4, a, b));
  EXPECT_NEAR(b, 0.5, 1e-12);
  EXPECT_NEAR(a + b * 6500002.0, 600001.5, 1e-6);
  const double same[] = {3, 3, 3};
  a = 7;
  b = 8;
  EXPECT_FALSE(VelkoLineFit(same, y, 3, a, b));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
}

TEST(VelkoFits, PerpendicularFootAndSideTest) {
  double xf = 0, yf = 0;
  int32_t found = 0;
  VelkoPerpendicularFoot(0, 0, 10, 0, 3, 5, xf, yf, found);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(xf, 3, 1e-6);
  EXPECT_NEAR(yf, 0, 1e-6);
  VelkoPerpendicularFoot(0, 0, 10, 10, 0, 10, xf, yf, found);
  EXPECT_NEAR(xf, 5, 1e-6);
  EXPECT_NEAR(yf, 5, 1e-6);

  struct Row {
    double qx, qy;
    int32_t side;
  };
  const Row rows[] = {{0, 0, 1}, {10, 0, 1},  {5, 3, 1},   {-1, 0, -1},
                      {1, 5, 1}, {-1, 5, -1}, {20, -1, 1}, {-3, -0.5, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.qx * 100 + r.qy);
    EXPECT_EQ(VelkoSideTest(0, 0, 10, 0, r.qx, r.qy), r.side);
  }
  // Across the 0/2pi seam: a direction just below 2pi and one just above 0.
  EXPECT_EQ(VelkoSideTest(0, 0, 10, -0.1, 10, 0.1), 1);
  // Without the shortcut, B itself is ahead, but A itself (direction pi/2
  // by convention) is not, when the segment runs along the x axis.
  EXPECT_EQ(VelkoAhead(0, 0, 10, 0, 10, 0), 1);
  EXPECT_EQ(VelkoAhead(0, 0, 10, 0, 0, 0), -1);
  EXPECT_EQ(VelkoSideTest(0, 0, 10, 0, 0, 0), 1);
}

TEST(VelkoFits, TextHelpers) {
  char target[10];
  ASSERT_TRUE(VelkoTrimText(target, 10, "AB C   ", 7, 7));
  EXPECT_STREQ(target, "AB C");
  ASSERT_TRUE(VelkoTrimText(target, 10, "       ", 7, 7));
  EXPECT_STREQ(target, "");
  ASSERT_TRUE(VelkoTrimText(target, 10, "ABCDEF", 6, 3));
  EXPECT_STREQ(target, "ABC");
  ASSERT_TRUE(VelkoTrimText(target, 10, "ABCDEF", 6, 0));
  EXPECT_STREQ(target, "");
  // No room for the characters and the NUL: refused, target untouched.
  std::memcpy(target, "xxxxxxxxx", 10);
  EXPECT_FALSE(VelkoTrimText(target, 5, "ABCDEF", 6, 6));
  EXPECT_STREQ(target, "xxxxxxxxx");

  EXPECT_EQ(VelkoTextLength("     ", 5), 1);
  EXPECT_EQ(VelkoTextLength("AB   ", 5), 2);
  EXPECT_EQ(VelkoTextLength("ABCDE", 5), 5);
  EXPECT_EQ(VelkoTextLength("", 0), 1);
}

TEST(VelkoFits, LineFieldsAsTheEditCodesWriteThem) {
  struct Row {
    int32_t w, d;
    double v;
    const char* text;
  };
  const Row rows[] = {
      {9, 0, 300.0, "     300."},
      {9, 0, -300.4, "    -300."},
      {9, 0, 0.0, "       0."},
      {12, 3, 0.5, "       0.500"},
      {14, 3, 6500123.4567, "   6500123.457"},
      {5, 0, 123456.0, "*****"},
      {4, 2, -1.5, "****"},
      {8, 3, NAN, "********"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(FormatFixed(r.w, r.d, r.v), r.text);
  }
  EXPECT_EQ(FormatInt(5, 12), "   12");
  EXPECT_EQ(FormatInt(2, 123), "**");

  char line[kLineLen];
  VelkoBlankLine(line);
  LineComposer(line).Text("02").Int(5, 3).Fixed(9, 0, -300).Blank(2).Text("X");
  EXPECT_EQ(std::string(line, 19), "02    3    -300.  X");
  // Nothing is written past the 132nd character.
  VelkoBlankLine(line);
  LineComposer c(line);
  for (int k = 0; k < 20; ++k) c.Fixed(10, 1, 1.0);
  EXPECT_EQ(c.Column(), kLineLen);
}

std::vector<std::string> g_lines;
void Capture(char* text, int32_t length) {
  EXPECT_EQ(length, kLineLen + 1);
  g_lines.emplace_back(text);
}

TEST(VelkoFits, WriteLineHandsOverWithoutTrailingBlanksAndBlanksTheLine) {
  g_lines.clear();
  char line[kLineLen];
  VelkoBlankLine(line);
  LineComposer(line).Text("99");
  VelkoWriteLine(line, Capture);
  VelkoWriteLine(line, Capture);
  std::memset(line, 'A', kLineLen);
  VelkoWriteLine(line, Capture);
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0], "99");
  EXPECT_EQ(g_lines[1], "");
  EXPECT_EQ(g_lines[2], std::string(kLineLen, 'A'));
  EXPECT_EQ(line[0], ' ');
}

double Parabola(const double* v, const void*) {
  return (v[0] - 1.0) * (v[0] - 1.0) + (v[1] + 2.0) * (v[1] + 2.0) + 3.0;
}
double Zero(const double*, const void*) { return 0.0; }
// A value drawn anew at every call: the simplex never settles on it.
double Rough(const double*, const void* context) {
  auto& gen = *static_cast<std::mt19937*>(const_cast<void*>(context));
  return std::uniform_real_distribution<double>(1.0, 2.0)(gen);
}

TEST(VelkoFits, AmoebaConvergesStopsOnZerosAndAtItsCap) {
  double p[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  double y[3];
  for (int i = 0; i < 3; ++i) y[i] = Parabola(p[i], nullptr);
  int32_t it = 0;
  ASSERT_TRUE(AMOEBA(&p[0][0], y, 3, 2, 2, 1e-12, it, Parabola, nullptr));
  EXPECT_NEAR(p[0][0], 1.0, 1e-4);
  EXPECT_NEAR(p[0][1], -2.0, 1e-4);

  // Two values of 0 (a perfect fit) have converged at once.
  double q[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  double z[3] = {0, 0, 0};
  ASSERT_TRUE(AMOEBA(&q[0][0], z, 3, 2, 2, 0.01, it, Zero, nullptr));
  EXPECT_EQ(it, 0);

  // An objective without a minimum stops at the cap with its best vertex
  // first, and says so in the trace.
  std::vector<std::string> trace;
  const auto old = platform::SetTraceSink([&](const char* l) { trace.emplace_back(l); });
  double r[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  double w[3];
  std::mt19937 gen(5);
  for (int i = 0; i < 3; ++i) w[i] = Rough(r[i], &gen);
  ASSERT_TRUE(AMOEBA(&r[0][0], w, 3, 2, 2, 1e-300, it, Rough, &gen));
  platform::SetTraceSink(old);
  EXPECT_EQ(it, kAmoebaMaxIterations);
  EXPECT_LE(w[0], w[1]);
  EXPECT_LE(w[0], w[2]);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "AMOEBA EXCEEDING MAXIMUM ITERATIONS.");

  EXPECT_FALSE(AMOEBA(&r[0][0], w, 3, 2, 21, 0.01, it, Rough, &gen));
}

// Points on a circle (1-based arrays as the engine keeps them).
struct Arc {
  std::vector<double> x{0.0}, y{0.0};
  int32_t n = 0;
};
Arc PointsOnCircle(double cx, double cy, double r, int count, double step, double noise,
                   unsigned seed) {
  Arc a;
  std::mt19937 gen(seed);
  std::normal_distribution<double> d(0.0, noise > 0 ? noise : 1.0);
  for (int k = 0; k < count; ++k) {
    const double t = k * step / r;
    const double e = noise > 0 ? d(gen) : 0.0;
    a.x.push_back(cx + (r + e) * std::cos(t));
    a.y.push_back(cy + (r + e) * std::sin(t));
  }
  a.n = count;
  return a;
}

TEST(VelkoCircleFit, RecoversAKnownCircleFromNoisyPoints) {
  const Arc a = PointsOnCircle(100, 200, 300, 41, 2.0, 0.002, 3);
  double circle[3] = {0, 0, 0};
  // Group 1..41, split point in the middle; counter-clockwise points give
  // a positive radius.
  EXPECT_EQ(VelkoCircleFit(0, 1, 42, 21, a.x.data(), a.y.data(), a.n, circle),
            CircleFitResult::kFitted);
  EXPECT_NEAR(circle[2], 300, 3.0);
  EXPECT_NEAR(circle[0], 100, 3.0);
  EXPECT_NEAR(circle[1], 200, 3.0);
}

TEST(VelkoCircleFit, AFlatFirstCircleEndsTheGroupAndShortGroupsAreRefused) {
  // Points of a circle of radius 30000: the first three-point circle is
  // flatter than the cap.
  const Arc flat = PointsOnCircle(0, 0, 30000, 21, 2.0, 0.0, 1);
  double circle[3] = {7, 8, 9};
  EXPECT_EQ(VelkoCircleFit(1, 1, 22, 11, flat.x.data(), flat.y.data(), flat.n, circle),
            CircleFitResult::kTooFlat);
  EXPECT_EQ(circle[2], 9);

  const Arc few = PointsOnCircle(0, 0, 100, 4, 2.0, 0.0, 1);
  EXPECT_EQ(VelkoCircleFit(0, 1, 5, 2, few.x.data(), few.y.data(), few.n, circle),
            CircleFitResult::kTooShort);
  EXPECT_EQ(circle[2], 9);
}

TEST(VelkoCircleFit, WindowStaysInsideTheGroupNearItsEnd) {
  // The split point lies near the group's end: the window may not reach
  // past it (nor past the last point, which ASan would report).
  const Arc a = PointsOnCircle(0, 0, 200, 12, 2.0, 0.0, 1);
  double circle[3] = {0, 0, 0};
  EXPECT_EQ(VelkoCircleFit(0, 1, 13, 10, a.x.data(), a.y.data(), a.n, circle),
            CircleFitResult::kFitted);
  EXPECT_NEAR(circle[2], 200, 0.5);
}

TEST(VelkoCoords, LookupAnswersOnlyForElementsThatExist) {
  VelkoCoords s;
  s.count = 3;
  for (int c = 0; c < 3; ++c) {
    s.x[0][c] = 10 * c + 1;
    s.y[0][c] = 10 * c + 2;
    s.x[1][c] = 10 * c + 3;
    s.y[1][c] = 10 * c + 4;
  }
  double a = -1, b = -1, c = -1, d = -1;
  EXPECT_FALSE(VelkoCoordLookup(s, 0, a, b, c, d));
  EXPECT_FALSE(VelkoCoordLookup(s, 4, a, b, c, d));
  EXPECT_EQ(a, -1);
  ASSERT_TRUE(VelkoCoordLookup(s, 3, a, b, c, d));
  EXPECT_EQ(a, 21);
  EXPECT_EQ(d, 24);
  ASSERT_TRUE(VelkoCoordLookup(s, 2, a, b, c, d));  // end of 1, start of 3
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, 21);
  EXPECT_EQ(d, 22);
  s.count = 2;  // element 2 has no right neighbour now
  a = -1;
  EXPECT_FALSE(VelkoCoordLookup(s, 2, a, b, c, d));
  EXPECT_EQ(a, -1);
}

}  // namespace
