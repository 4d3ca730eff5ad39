// Segment types: codes by exact name, indexes without regard to case, the
// names in force from the host.
#include <gtest/gtest.h>

#include <string>

#include <base/WinQds.h>
#include <geometry/CqPolyLine.h>
#include <geometry/SegmentType.h>
#include <testsupport/host_api.h>

#include "CqGetFixPoints.h"

TEST(SegmentType, CodesFollowTheExactNameAndIndexesIgnoreCase) {
  testsupport::CapturingHost host;
  struct Case {
    const char* name;
    const char* code;
    int index;
  };
  const Case cases[] = {
      {"Fast", "3 3", 0},   {"Delvis", "3", 1}, {"Cirka", "1", 2}, {"Ca Rad", "3", 3},
      {"Lengde", "3", 4},   {"Centre", "2", 5}, {"fast", "", 0},   {"CA RAD", "", 3},
      {"Something", "", 1}, {"", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegmentType s(c.name);
    EXPECT_STREQ(s.ZolkKode(), c.code);
    EXPECT_EQ(SegmentType::SegmentTypeIndex(c.name), c.index);
  }
  EXPECT_EQ(SegmentType::SegmentTypeIndex(nullptr), 1);
  EXPECT_STREQ(SegmentType::SegmentTypeName(6), "");
  EXPECT_STREQ(SegmentType::SegmentTypeName(-1), "");
}

TEST(SegmentType, TheNamesInForceAreTheHostsTexts) {
  testsupport::CapturingHost host;
  host.texts[70044] = "Fixed";
  host.texts[70046] = "Appr\xF8x";
  EXPECT_STREQ(SegmentType::SegmentTypeName(0), "Fixed");
  SegmentType fixed("Fixed");
  SegmentType fast("Fast");
  EXPECT_STREQ(fixed.ZolkKode(), "3 3");
  EXPECT_STREQ(fast.ZolkKode(), "");
  // The Nordic letters fold as the system folds them.
  EXPECT_EQ(SegmentType::SegmentTypeIndex("APPR\xD8X"), 2);
}

TEST(SegmentType, IsRecognisedByClassTypeAndCopiesWhole) {
  SegmentType s("Cirka");
  EXPECT_EQ(s.KlasseType(), 3000);
  EXPECT_STREQ(s.KlasseNavn(), "SegmentType");
  s.ZolkKode();
  SegmentType copy(s);
  EXPECT_STREQ(copy.c_str(), "Cirka");
  SegmentType other("Fast");
  other = s;
  EXPECT_STREQ(other.c_str(), "Cirka");
  Streng name("Lengde");
  EXPECT_STREQ(SegmentType(&name).ZolkKode(), "3");
}

// The fixed-point object computes nothing: its answer is always 0, and the
// error cell says whether an alignment was given, whatever it held before.
TEST(CqGetFixPoints, TellsOnlyWhetherAnAlignmentWasGiven) {
  CqGetFixPoints fixPoints;
  CqPolyLine alignment;
  DT_Nodeliste points;
  WINQDS00_ErrCode(7);
  EXPECT_EQ(fixPoints.GetFixPoints(nullptr, &points, 0.5, 1), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), -1);
  EXPECT_EQ(fixPoints.GetFixPoints(&alignment, nullptr, 0.0, 0), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), 1);
  EXPECT_EQ(points.Antall(), 0);
  EXPECT_EQ(fixPoints.KlasseType(), HovedObjekt().KlasseType());
}
