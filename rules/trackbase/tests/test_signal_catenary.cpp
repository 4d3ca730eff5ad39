// Signalling and contact line formulas.
#include <gtest/gtest.h>

#include <cmath>

#include <trackbase/CqRailwayCatenaryServerBase.h>
#include <trackbase/CqRailwaySignalServerBase.h>

TEST(Signalling, StoppingDistanceAndBlocks) {
  CqRailwaySignalServerBase s;
  DT_Double v(72.0), level(0.0), length(0.0);
  // 72 km/h is 20 m/s on level track: 400 / 1.4 + 160 ≈ 445.71.
  EXPECT_EQ(s.SIG_StoppLengde(&v, &level, &length), 1);
  EXPECT_NEAR(length.Get(), 445.71, 0.005);

  // Above 41 m/s the deceleration falls; the sign of the gradient does not
  // matter.
  DT_Double fast(180.0), down(-2.0), up(2.0), a(0.0), b(0.0);
  s.SIG_StoppLengde(&fast, &down, &a);
  s.SIG_StoppLengde(&fast, &up, &b);
  // 180 km/h is 50 m/s, 9 over 41, which gives e; 2500 is 50².
  const double e = 9.0 * 0.2 / 41.0;
  EXPECT_NEAR(a.Get(), 2500.0 / ((0.68 - e) * 2.0) + 400.0, 1e-9);
  EXPECT_EQ(a.Get(), b.Get());

  DT_Double aa(20.0), bb(2.0), cc(100.0), block(0.0);
  // The expected value reuses length from the first call, so these steps must keep their order: 12
  // · 20 / 2 - 100 - 445.71.
  EXPECT_EQ(s.SIG_BlokkLengde(&v, &aa, &bb, &cc, &level, &block), 1);
  EXPECT_NEAR(block.Get(), 12.0 * 20.0 / 2.0 - 100.0 - length.Get(), 1e-9);

  // From 72 to 36 km/h on level track: braking from 20 to 10 m/s and the
  // reaction distance.
  DT_Double v2(36.0), distance(0.0);
  EXPECT_EQ(s.SIG_AvstandBaliseTilHastRed(&v, &v2, &level, &distance), 1);
  EXPECT_NEAR(distance.Get(), 300.0 / 1.4 + 160.0, 1e-9);
  DT_Double rising(1.0);
  // A rising gradient adds a term divided by the level stopping distance 445.714…, as the expected
  // sum shows.
  EXPECT_EQ(s.SIG_AvstandBaliseTilHastRed(&v, &v2, &rising, &distance), 1);
  EXPECT_NEAR(distance.Get(), (400.0 / 1.38 + 160.0) / 445.7142857142857 + 300.0 / 1.4 + 160.0,
              1e-6);

  EXPECT_EQ(s.SIG_StoppLengde(&v, nullptr, &length), 0);
  // SIG_MinDistToSwitch returns the stored value itself; after Init, the overload taking 7 reads
  // the same 25.
  s.SIG_MinDistToSwitch()->Init(25.0);
  EXPECT_EQ(s.SIG_MinDistToSwitch(7)->Get(), 25.0);
  DT_Double speed;
  EXPECT_EQ(s.DesignSpeed(&speed), 1);
  EXPECT_EQ(speed.Get(), 200.0);
}

TEST(Catenary, LargestSpan) {
  struct Case {
    // At R = 0, maxA 70 caps the span while maxA 80 lets the formula's 75.27 through; the radius's
    // sign is ignored, and 3500 and 3500.001 fall in different bands.
    double R, maxA, expected;
  } cases[] = {
      {0.0, 70.0, 70.0},        {0.0, 80.0, 75.27},    {300.0, 70.0, 38.33},
      {-300.0, 70.0, 38.33},    {3500.0, 80.0, 76.11}, {3500.001, 90.0, 80.34},
      {-3500.001, 90.0, 80.34}, {0.0, 60.0, 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.R);
    CqRailwayCatenaryServerBase s;
    s.KNT_SpennMaxA()->Init(c.maxA);
    DT_Double r(c.R), span(0.0);
    EXPECT_EQ(s.KNT_Amax(&span, &r), 1);
    EXPECT_NEAR(span.Get(), c.expected, 0.005);
  }
  // The offset of each radius band.
  const double bands[][2] = {{4000, 0.08},  {5000, 0.0},   {7000, 0.06},
                             {10000, 0.13}, {20000, 0.13}, {20001, 0.2}};
  for (const auto& band : bands) {
    SCOPED_TRACE(band[0]);
    CqRailwayCatenaryServerBase s;
    // maxA 1000 keeps the cap out of the way so that the band formula shows, with w = 0.9 - c and
    // c the band's offset.
    s.KNT_SpennMaxA()->Init(1000.0);
    DT_Double r(band[0]), span(0.0);
    s.KNT_Amax(&span, &r);
    const double c = band[1], w = 1.1 - 0.2 - c;
    EXPECT_NEAR(span.Get(),
                std::sqrt((std::sqrt(w * w - (0.2 - c) * (0.2 - c)) + w) * 40000.0 /
                          (15.0 - 20000.0 / band[0])),
                1e-9);
  }
  CqRailwayCatenaryServerBase s;
  // Both span limits default to 70.
  EXPECT_EQ(s.KNT_SpennMaxA()->Get(), 70.0);
  EXPECT_EQ(s.KNT_SpennMaxB()->Get(), 70.0);
  DT_Double r(0.0);
  EXPECT_EQ(s.KNT_Amax(nullptr, &r), 0);
}

TEST(Catenary, HalfTensioningLength) {
  struct Case {
    double span, length;
    int count;
  } cases[] = {{10.0, 128.89, 11}, {60.0, 606.67, 9}, {100.0, 988.89, 9}, {45.0, 463.33, 9},
               {40.0, 415.56, 9},  {30.0, 320.0, 9},  {20.0, 224.44, 10}, {0.0, 33.33, 11}};
  // Shorter spans give more parts: 11 at 10 m and at 0, 10 at 20 m, and 9 from 30 m on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    CqRailwayCatenaryServerBase s;
    DT_Double span(c.span), length(0.0);
    DT_Int count(0);
    EXPECT_EQ(s.KNT_HalvKPart(&length, &count, &span), 1);
    EXPECT_NEAR(length.Get(), c.length, 0.005);
    EXPECT_EQ(count.Get(), c.count);
  }
}
