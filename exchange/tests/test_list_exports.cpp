// The exports on the process-wide lists: clearing and testing them, the
// centre line to and from the host, the sort statistics, the callbacks of
// numeric callers, and the document record's layout.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <exchange/TrackDocument.h>
#include <survey/CqSporopPoint.h>

#include "railex_fixture.h"

namespace {

using exchange_test::RailexTest;

void AddPoint(CqSporopPointList& list, double x, double y, double z, const char* code = "") {
  list.LeggTil(new CqSporopPoint(x, y, z, code, ""));
}

TEST(TrackDocumentTest, ProjectLinesStandAtTheVeryStart) {
  TrackDocument doc;
  EXPECT_EQ(static_cast<void*>(&doc.SpwImage), static_cast<void*>(&doc));
  // The record can be used as the list of the project file's lines.
  reinterpret_cast<StrengListe*>(&doc)->LeggTilStreng("line");
  EXPECT_EQ(doc.SpwImage.Antall(), 1);
}

TEST_F(RailexTest, ClearAndLoadedStates) {
  EXPECT_FALSE(railex_IsCoordinatesLoaded());
  AddPoint(state().LeftRailList, 1, 2, 3);
  EXPECT_FALSE(railex_IsCoordinatesLoaded());
  AddPoint(state().CentreLineList, 1, 2, 3);
  EXPECT_TRUE(railex_IsCoordinatesLoaded());
  EXPECT_TRUE(railex_ClearCoordinateLists());
  EXPECT_EQ(state().CentreLineList.Antall() + state().LeftRailList.Antall(), 0);

  // Only the centre code list counts as loaded codes.
  state().LeftCodeList.LeggTil(new DT_Int(5));
  EXPECT_FALSE(railex_IsFeatureCodesLoaded());
  state().CentreCodeList.LeggTil(new DT_Int(7));
  EXPECT_TRUE(railex_IsFeatureCodesLoaded());
  EXPECT_TRUE(railex_ClearFeatureCodesLists());
  EXPECT_FALSE(railex_IsFeatureCodesLoaded());
  EXPECT_EQ(state().LeftCodeList.Antall(), 0);
}

TEST_F(RailexTest, CentreLineToAndFromTheHost) {
  CqSporopPointList mine(1);
  AddPoint(mine, 9, 9, 9, "old");
  EXPECT_EQ(GetCenterCoordinateList(&mine), 0);
  EXPECT_EQ(mine.Antall(), 0);

  CqSporopPointList given(1);
  AddPoint(given, 1, 2, 3, "A");
  AddPoint(given, 4, 5, 6, "B");
  AddPoint(state().CentreLineList, 7, 7, 7);
  EXPECT_EQ(SetCenterCoordinateList(&given), 1);
  EXPECT_EQ(given.Antall(), 2);  // the caller keeps its own
  ASSERT_EQ(state().CentreLineList.Antall(), 2);
  EXPECT_NE(state().CentreLineList.Forste(), given.Forste());

  state().CentreLineList.units = CqSporopPointList::kUnitsFeet;
  EXPECT_EQ(GetCenterCoordinateList(&mine), 1);
  ASSERT_EQ(mine.Antall(), 2);
  EXPECT_EQ(mine.units, CqSporopPointList::kUnitsFeet);
  auto* second = static_cast<CqSporopPoint*>(mine.GetIndex(1));
  EXPECT_EQ((*second)[0], 4.0);
  EXPECT_EQ(std::string(second->code), "B");
  EXPECT_NE(static_cast<HovedObjekt*>(second), state().CentreLineList.GetIndex(1));
}

// A host list of plain points (or of points mixed with other objects) was
// taken as survey points, reading past each plain point's end. Each plain
// point is now copied as a survey point of its coordinates; anything that is
// no point is passed over.
TEST_F(RailexTest, CentreLineFromPlainPoints) {
  DT_Nodeliste given(1);
  given.LeggTil(new DT_Punkt(1.0, 2.0, 3.0));
  given.LeggTil(new CqSporopPoint(4.0, 5.0, 6.0, "B", "P2"));
  given.LeggTil(new DT_Int(7));
  given.LeggTil(new DT_Punkt(8.0, 9.0, 10.0));
  EXPECT_EQ(SetCenterCoordinateList(&given), 1);
  ASSERT_EQ(state().CentreLineList.Antall(), 3);
  const double xs[] = {1.0, 4.0, 8.0};
  for (int i = 0; i < 3; ++i) {
    auto* p = dynamic_cast<CqSporopPoint*>(state().CentreLineList.GetIndex(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((*p)[0], xs[i]);
    EXPECT_EQ((*p)[2], xs[i] + 2.0);
  }
  DT_Punkt plain(1.0, 2.0, 3.0);
  const CqSporopPoint expected(&plain);
  auto* first = static_cast<CqSporopPoint*>(state().CentreLineList.GetIndex(0));
  EXPECT_EQ(std::string(first->name), "");
  EXPECT_EQ(std::string(first->code), "");
  EXPECT_EQ(first->codeNumber, expected.codeNumber);
  EXPECT_EQ(first->profile, expected.profile);
  EXPECT_EQ(std::string(static_cast<CqSporopPoint*>(state().CentreLineList.GetIndex(1))->name),
            "P2");
}

TEST_F(RailexTest, QuickSortStatusInOrderAndNullPointersSkipped) {
  CqMeasurePointSort& sorter = state().PointSorter;
  sorter.pointsRead = 11;
  sorter.pointsDeleted = 12;
  sorter.duplicates = 13;
  sorter.measuringErrors = 14;
  sorter.pointsAnalysed = 15;
  int v[5] = {};
  GetQuickSortStatus(&v[0], &v[1], &v[2], &v[3], &v[4]);
  EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{11, 12, 13, 14, 15}));
  // A host that passes NULL for a counter it does not want crashed here.
  int analysed = 0;
  GetQuickSortStatus(nullptr, nullptr, nullptr, nullptr, &analysed);
  EXPECT_EQ(analysed, 15);
  GetQuickSortStatus(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(RailexTest, GetkofHandsOutTheCentrePoints) {
  int mode = 1, spare = 0, status = -1;
  double x = -1, y = -1, z = -1;
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  EXPECT_EQ(status, 2);  // no points

  AddPoint(state().CentreLineList, 1, 10, 100);
  AddPoint(state().CentreLineList, 2, 20, 200);
  AddPoint(state().CentreLineList, 3, 30, 300);
  mode = 1;
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x, 1.0);
  mode = 2;
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(y, 20.0);
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(z, 300.0);
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 30.0);
  EXPECT_EQ(z, 300.0);

  // Mode 3 or a NULL pointer: nothing at all.
  status = -1;
  mode = 3;
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  EXPECT_EQ(status, -1);
  mode = 1;
  GETKOF(&mode, nullptr, &x, &y, &z, &status);
  EXPECT_EQ(status, -1);
  GETKOF(nullptr, &spare, &x, &y, &z, &status);
  GETKOF(&mode, &spare, &x, &y, &z, nullptr);
  EXPECT_EQ(status, -1);
}

TEST_F(RailexTest, GethasTableAndTheSmallCallbacks) {
  int table[17 * 3] = {};
  int mode = 1, count = 0;
  GETHAS(&mode, table, &count);
  EXPECT_EQ(count, 17);
  EXPECT_EQ(std::vector<int>(table, table + 3), (std::vector<int>{17, 34, 68}));
  EXPECT_EQ(std::vector<int>(table + 48, table + 51), (std::vector<int>{33, 50, 84}));

  count = 0;
  mode = 2;
  GETHAS(&mode, table, &count);
  EXPECT_EQ(count, 0);
  mode = 1;
  GETHAS(&mode, table, nullptr);
  // A NULL table is not written to.
  GETHAS(&mode, nullptr, &count);
  EXPECT_EQ(count, 0);

  int value = 0;
  GETPAR(nullptr, &value);
  EXPECT_EQ(value, 1);
  GETPAR(nullptr, nullptr);
  TITAB();
  ZPTAB();
}

}  // namespace
