// The point list: extremes, clipping, the two interpolations and their
// different failure codes, the nearest point and the deep copy.
#include <gtest/gtest.h>

#include <vector>

#include <base/DT_PointList.h>
#include <base/WinQds.h>

namespace {

// WINQDS00_ErrCode(-9999) is how these tests read the last code; any other argument, such as 0,
// sets it.
int LastError() { return WINQDS00_ErrCode(-9999); }

// Each point is allocated with new and passed to LeggTil. A point given without a third value gets
// z 0.
void Fyll(DT_PointList& l, std::vector<std::vector<double>> pts) {
  for (auto& p : pts) l.LeggTil(new DT_Punkt(p[0], p[1], p.size() > 2 ? p[2] : 0.0));
}

// Walks the list with its own cursor, AktiverForste and then AktiverNeste until null, collecting
// x, y and z of each point.
std::vector<std::vector<double>> Innhold(DT_PointList& l) {
  std::vector<std::vector<double>> v;
  for (HovedObjekt* p = l.AktiverForste(); p; p = l.AktiverNeste()) {
    const DT_Punkt* q = static_cast<DT_Punkt*>(p);
    v.push_back({(*q)[0], (*q)[1], (*q)[2]});
  }
  return v;
}

TEST(PointList, EkstremalPunkter) {
  DT_PointList l;
  DT_Double xmin, xmax, ymin, ymax, zmin, zmax;
  // On an empty list the call still returns 1 and leaves the sentinels: 9999999999 in the minima
  // and -9999999999 in the maxima.
  EXPECT_EQ(l.EkstremalPunkter(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax), 1);
  EXPECT_EQ(xmin.Get(), 9999999999.0);
  EXPECT_EQ(zmax.Get(), -9999999999.0);
  Fyll(l, {{1, 5, -2}, {-3, 7, 4}, {2, -1, 0}});
  // A null out-pointer only skips that extreme. After the call no point is active.
  EXPECT_EQ(l.EkstremalPunkter(&xmin, &xmax, nullptr, &ymax, &zmin, &zmax), 1);
  EXPECT_EQ(xmin.Get(), -3.0);
  EXPECT_EQ(xmax.Get(), 2.0);
  EXPECT_EQ(ymax.Get(), 7.0);
  EXPECT_EQ(zmin.Get(), -2.0);
  EXPECT_EQ(zmax.Get(), 4.0);
  EXPECT_EQ(l.Aktiv(), nullptr);
}

// Both orders of the pair give the same result. On (0,0)-(10,20), x 2.5 gives y 2.5*20/10 = 5 and
// y 15 gives x 7.5. z comes out 0, not the shared 9. The end x 10 is accepted and 10.5 is refused.
TEST(PointList, InterpolationBetweenTwoPoints) {
  DT_PointList l;
  DT_Punkt a(0, 0, 9), b(10, 20, 9), out;
  DT_Double x(2.5);
  for (int swap = 0; swap < 2; ++swap) {
    DT_Punkt* p = swap ? &b : &a;
    DT_Punkt* q = swap ? &a : &b;
    x.Init(2.5);
    EXPECT_EQ(l.InterpolerMHP_X(&out, p, q, &x), 1);
    EXPECT_EQ(out[0], 2.5);
    EXPECT_EQ(out[1], 5.0);
    EXPECT_EQ(out[2], 0.0);
    x.Init(10.0);
    EXPECT_EQ(l.InterpolerMHP_X(&out, p, q, &x), 1);
    EXPECT_EQ(out[1], 20.0);
    x.Init(10.5);
    EXPECT_EQ(l.InterpolerMHP_X(&out, p, q, &x), 0);
    DT_Double y(15.0);
    EXPECT_EQ(l.InterpolerMHP_Y(&out, p, q, &y), 1);
    EXPECT_EQ(out[0], 7.5);
    EXPECT_EQ(out[1], 15.0);
  }
  DT_Punkt c(5, 1), d(5, 9);
  x.Init(5.0);
  EXPECT_EQ(l.InterpolerMHP_X(&out, &c, &d, &x), 0);  // vertical, even at that x
  EXPECT_EQ(l.InterpolerMHP_X(nullptr, &c, &d, &x), 0);
  EXPECT_EQ(l.InterpolerMHP_X(&out, &c, &d, nullptr), 0);
}

// The first segment whose x range holds x is used. x 7 lies in (0,0)-(10,10), giving y 7, so
// (10,10)-(5,20) is never reached. y 15 lies only in the second segment, halfway along, which
// gives x 7.5.
TEST(PointList, InterpolationAlongTheListAndItsCodes) {
  DT_PointList l;
  Fyll(l, {{0, 0}, {10, 10}, {5, 20}});
  DT_Punkt out;
  DT_Double x(7.0);
  EXPECT_EQ(l.InterpolerMHP_X(&out, &x), 1);  // the first pair that holds x
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(out[1], 7.0);
  DT_Double y(15.0);
  EXPECT_EQ(l.InterpolerMHP_Y(&out, &y), 1);
  EXPECT_EQ(out[0], 7.5);

  DT_PointList one;
  Fyll(one, {{1, 1}});
  // The Y form sets no code when it fails, so the code is cleared first to show it stays 0. The X
  // form sets -2 when no segment holds x (one point makes no segment) and -1 for a null output.
  WINQDS00_ErrCode(0);
  EXPECT_EQ(one.InterpolerMHP_Y(&out, &y), 0);
  EXPECT_EQ(LastError(), 0);  // no code
  EXPECT_EQ(one.InterpolerMHP_X(&out, &x), 0);
  EXPECT_EQ(LastError(), -2);
  WINQDS00_ErrCode(0);
  EXPECT_EQ(one.InterpolerMHP_Y(nullptr, &y), 0);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(one.InterpolerMHP_X(nullptr, &x), 0);
  EXPECT_EQ(LastError(), -1);
  DT_Double far(99.0);
  EXPECT_EQ(l.InterpolerMHP_X(&out, &far), 0);
  EXPECT_EQ(LastError(), -2);
}

// Clipping to x from 2 to 8 puts interpolated end points with z 0 in place of the cut ones.
// (0,0)-(4,4) at 2 gives (2,2) and (4,4)-(10,10) at 8 gives (8,8). Points inside keep their own z.
TEST(PointList, Klipp) {
  DT_Double lo(2.0), hi(8.0);
  DT_PointList l;
  Fyll(l, {{0, 0, 5}, {4, 4, 5}, {10, 10, 5}});
  EXPECT_EQ(l.Klipp(&lo, nullptr, &hi, nullptr), 1);
  EXPECT_EQ(Innhold(l), (std::vector<std::vector<double>>{{2, 2, 0}, {4, 4, 5}, {8, 8, 0}}));

  DT_PointList inside;
  Fyll(inside, {{3, 3}, {5, 5}});
  EXPECT_EQ(inside.Klipp(&lo, nullptr, &hi, nullptr), 1);
  EXPECT_EQ(Innhold(inside), (std::vector<std::vector<double>>{{3, 3, 0}, {5, 5, 0}}));

  // Several points before and after the limits go.
  DT_PointList many;
  Fyll(many, {{-5, 0}, {0, 0}, {1, 1}, {3, 3}, {9, 9}, {12, 0}, {15, 0}});
  EXPECT_EQ(many.Klipp(&lo, nullptr, &hi, nullptr), 1);
  EXPECT_EQ(Innhold(many), (std::vector<std::vector<double>>{{2, 2, 0}, {3, 3, 0}, {8, 8, 0}}));

  // No segment holds the limit: all but the last (first) point go.
  DT_PointList below;
  Fyll(below, {{0, 0}, {1, 1}, {1.5, 2}});
  EXPECT_EQ(below.Klipp(&lo, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Innhold(below), (std::vector<std::vector<double>>{{1.5, 2, 0}}));
  DT_PointList above;
  Fyll(above, {{9, 0}, {10, 1}, {11, 2}});
  EXPECT_EQ(above.Klipp(nullptr, nullptr, &hi, nullptr), 1);
  EXPECT_EQ(Innhold(above), (std::vector<std::vector<double>>{{9, 0, 0}}));

  DT_PointList empty;
  // An empty list cannot be clipped and returns 0.
  EXPECT_EQ(empty.Klipp(&lo, nullptr, &hi, nullptr), 0);
}

// Codes: -1 for an empty list, -2 for a null target, -3 for a null output. From (0,0), both (3,4)
// and (-4,3) lie at distance 5.
TEST(PointList, GetNearestTo) {
  DT_PointList l;
  DT_Punkt target(0, 0), out;
  DT_Int index(-5);
  EXPECT_EQ(l.GetNearestTo(&target, &out, &index), 0);
  EXPECT_EQ(LastError(), -1);
  Fyll(l, {{5, 5}, {3, 4}, {-4, 3}, {1, 10}});
  EXPECT_EQ(l.GetNearestTo(nullptr, &out, &index), 0);
  EXPECT_EQ(LastError(), -2);
  EXPECT_EQ(l.GetNearestTo(&target, nullptr, &index), 0);
  EXPECT_EQ(LastError(), -3);
  // The cursor is moved to index 3 first so the test can check that the search puts it back.
  l.GetIndex(3);
  EXPECT_EQ(l.GetNearestTo(&target, &out, &index), 1);
  EXPECT_EQ(index.Get(), 1);  // two at distance 5: the first of them
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(out[1], 4.0);
  EXPECT_EQ(l.Index(), 3);  // the cursor is back at its index
  DT_Punkt far(0, 0, 100);
  // The z of 100 is ignored, so the same point at index 1 is found.
  EXPECT_EQ(l.GetNearestTo(&far, &out, &index, 1), 1);  // mode 1: plan only
  EXPECT_EQ(index.Get(), 1);
}

// Init appends copies of a's two points after b's own one, so b holds three. Changing b's point 1,
// which is the copy of a's first, leaves a unchanged. Init(nullptr) gives -1, index 7 is out of
// range, and walking back from the last or forward from the first visits all three.
TEST(PointList, InitCopiesDeeplyAndWalks) {
  DT_PointList a;
  Fyll(a, {{1, 2, 3}, {4, 5, 6}});
  DT_PointList b;
  Fyll(b, {{0, 0, 0}});
  EXPECT_EQ(b.Init(&a), 1);
  EXPECT_EQ(b.Antall(), 3);
  EXPECT_EQ(a.Aktiv(), nullptr);
  DT_Punkt* p = nullptr;
  ASSERT_EQ(b.GetIndex(&p, 1), 1);
  p->Init(9.0, 9.0, 9.0);
  DT_Punkt* q = nullptr;
  ASSERT_EQ(a.GetIndex(&q, 0), 1);
  EXPECT_EQ((*q)[0], 1.0);
  EXPECT_EQ(b.Init(nullptr), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(b.GetIndex(&p, 7), 0);
  b.AktiverSiste();
  int n = 0;
  while (b.GetForrige(&p)) ++n;
  EXPECT_EQ(n, 3);
  b.AktiverForste();
  n = 0;
  while (b.GetNeste(&p)) ++n;
  EXPECT_EQ(n, 3);
  EXPECT_EQ(b.GetNeste(nullptr), 0);
}

}  // namespace
