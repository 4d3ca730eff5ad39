// Measured points, the x-sorted point list and the map object.
#include <gtest/gtest.h>

#include <base/DT_Punkt.h>
#include <survey/CqSporopPoint.h>

namespace {

// These are the values every constructor, Reset and Init must leave, apart from coordinates, code
// number and texts.
void ExpectDefaults(const CqSporopPoint& p) {
  EXPECT_EQ(p.profile, 0.0);
  EXPECT_EQ(p.curvature3, 0.0);
  EXPECT_EQ(p.curvature7, 0.0);
  EXPECT_EQ(p.verticalCurvature, 0.0);
  EXPECT_EQ(p.mark, 0);
  EXPECT_EQ(p.direction, 0.0);
  EXPECT_EQ(p.curvature, 0.0);
  EXPECT_EQ(p.extraCurvature, 0.0);
  EXPECT_EQ(p.auxValue, 0);
  EXPECT_EQ(p.ignored, 0);
  EXPECT_EQ(p.pathLength, 0.0);
  EXPECT_EQ(p.auxIndex1, -1);
  EXPECT_EQ(p.auxIndex2, -1);
}

TEST(SporopPoint, EveryConstructorStartsFromTheDefaults) {
  DT_Punkt at(1.0, 2.0, 3.0);
  int code = 17;
  CqSporopPoint plain;
  CqSporopPoint fromPoint(&at);
  CqSporopPoint fromXyz(1.0, 2.0, 3.0, "KODE", "P1");
  CqSporopPoint withTexts(&at, "KODE", "P1");
  CqSporopPoint withCode(&at, &code, "KODE", "P1");
  for (const CqSporopPoint* p : {&plain, &fromPoint, &fromXyz, &withTexts, &withCode}) {
    SCOPED_TRACE(p == &plain ? "plain" : "with a point");
    ExpectDefaults(*p);
  }
  // Without a code argument the code number is 999.
  EXPECT_EQ(plain.codeNumber, 999);
  EXPECT_EQ(plain[0], 0.0);
  EXPECT_EQ(fromPoint[2], 3.0);
  EXPECT_STREQ(fromXyz.code, "KODE");
  EXPECT_STREQ(fromXyz.name, "P1");
  EXPECT_EQ(fromXyz.codeNumber, 999);
  EXPECT_STREQ(withTexts.name, "P1");
  EXPECT_EQ(withCode.codeNumber, 17);
  EXPECT_EQ(withCode[1], 2.0);
}

TEST(SporopPoint, CopyDropsTheMarkAndKeepsEverythingElse) {
  CqSporopPoint a(4.0, 5.0, 6.0, "C", "N");
  a.mark = 5;
  a.profile = 1.5;
  a.direction = 0.25;
  a.codeNumber = 3;
  a.ignored = 1;
  a.auxIndex2 = 8;
  // Copying from a pointer resets mark to 0 and carries every other field, texts and coordinates
  // over.
  CqSporopPoint b(&a);
  EXPECT_EQ(b.mark, 0);
  EXPECT_EQ(b.profile, 1.5);
  EXPECT_EQ(b.direction, 0.25);
  EXPECT_EQ(b.codeNumber, 3);
  EXPECT_EQ(b.ignored, 1);
  EXPECT_EQ(b.auxIndex2, 8);
  EXPECT_STREQ(b.code, "C");
  EXPECT_STREQ(b.name, "N");
  EXPECT_EQ(b[2], 6.0);

  // Reset restores the defaults, code number 999 and an empty code, but keeps the coordinates.
  a.Reset();
  ExpectDefaults(a);
  EXPECT_EQ(a.codeNumber, 999);
  EXPECT_STREQ(a.code, "");
  EXPECT_EQ(a[0], 4.0);

  DT_Punkt at(7.0, 8.0, 9.0);
  int code = 12;
  b.curvature7 = 0.5;
  // Init returns 1, clears the curvature7 set just before, and takes the new coordinates, code and
  // texts.
  EXPECT_EQ(b.Init(&at, &code, "X", "Y"), 1);
  ExpectDefaults(b);
  EXPECT_EQ(b[0], 7.0);
  EXPECT_EQ(b.codeNumber, 12);
  EXPECT_STREQ(b.name, "Y");
}

TEST(MyPointList, SortsByXBothWays) {
  CqMyPointList list;
  for (double x : {3.0, 1.0, 2.0, 2.0}) list.LeggTil(new DT_Punkt(x, 0.0, 0.0));
  // Sorter(1) sorts by rising x and Sorter(0) by falling x; the two equal x values check that both
  // orders still end.
  list.Sorter(1);
  std::vector<double> xs;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    xs.push_back((*static_cast<DT_Punkt*>(h))[0]);
  EXPECT_EQ(xs, (std::vector<double>{1.0, 2.0, 2.0, 3.0}));
  // Descending ends although two x are equal.
  list.Sorter(0);
  xs.clear();
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    xs.push_back((*static_cast<DT_Punkt*>(h))[0]);
  EXPECT_EQ(xs, (std::vector<double>{3.0, 2.0, 2.0, 1.0}));
}

class Counted : public HovedObjekt {
 public:
  // Counted raises the shared counter when built and lowers it when destroyed, so alive shows how
  // many instances still exist.
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }

 private:
  int* alive_;
};

TEST(SporopMapObject, OwnsOneAttachedObject) {
  int alive = 0;
  {
    CqSporopMapObject m(7, 1, 2, 3);
    // Constructor arguments 7, 1, 2, 3 land as id 7, value1 3, value2 1 and value3 2, with state
    // 1.
    EXPECT_EQ(m.id, 7);
    EXPECT_EQ(m.value1, 3);
    EXPECT_EQ(m.value2, 1);
    EXPECT_EQ(m.value3, 2);
    EXPECT_EQ(m.state, 1);
    // Attaching null returns 0 and leaves objectKind at 0.
    EXPECT_EQ(m.AttachObject1(nullptr), 0);
    EXPECT_EQ(m.objectKind, 0);
    EXPECT_EQ(m.AttachObject1(new Counted(&alive)), 1);
    EXPECT_EQ(m.objectKind, 1);
    EXPECT_EQ(m.AttachObject2(new Counted(&alive)), 1);
    // Attaching a second object leaves only one alive, so the first was destroyed; objectKind
    // becomes 2.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(m.objectKind, 2);
  }
  // Destroying the map object destroys the attached object too.
  EXPECT_EQ(alive, 0);
}

}  // namespace
