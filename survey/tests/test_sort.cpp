// The measured-point sort: coordinate order, duplicates, the neighbour walk,
// the second walk without weakly linked points, the counters and summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <base/WinQds.h>
#include <survey/CqMeasurePointSort.h>
#include <survey/CqSporopPointList.h>
#include <survey/testing/generated.h>
#include <testsupport/capture_msgbox.h>

namespace {

using XY = std::pair<double, double>;

void Fill(CqSporopPointList& list, const std::vector<XY>& xy) {
  for (const XY& p : xy) list.LeggTil(new CqSporopPoint(p.first, p.second, 0.0, "", ""));
}

std::vector<XY> PlanOf(CqSporopPointList& list) {
  std::vector<XY> out;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    out.emplace_back((*p)[0], (*p)[1]);
  }
  return out;
}

std::vector<int> Counters(const CqMeasurePointSort& s) {
  return {s.pointsRead, s.pointsDeleted, s.duplicates, s.measuringErrors, s.pointsAnalysed};
}

TEST(MeasurePointSort, OneWayLinkIsResolvedBySecondWalk) {
  CqSporopPointList list(1);
  Fill(list, {{35, 0}, {12, 3}, {0, 0}, {20, 0}, {5, 0}, {30, 0}, {15, 0}, {25, 0}, {10, 0}});
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  EXPECT_EQ(
      PlanOf(list),
      (std::vector<XY>{{0, 0}, {5, 0}, {10, 0}, {12, 3}, {20, 0}, {25, 0}, {30, 0}, {35, 0}}));
  EXPECT_EQ(Counters(sorter), (std::vector<int>{9, 1, 0, 1, 8}));
}

TEST(MeasurePointSort, ShuffledLineComesOutInOrderFromTheSmallerX) {
  std::vector<XY> line;
  for (int i = 0; i < 50; ++i) line.emplace_back(100.0 + 2.0 * i, 50.0 + 0.5 * i);
  std::vector<XY> shuffled = line;
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  CqSporopPointList list(1);
  Fill(list, shuffled);
  CqMeasurePointSort sorter(&list);
  EXPECT_EQ(sorter.Sort(nullptr, 0, 0), 1);
  EXPECT_EQ(PlanOf(list), line);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{50, 0, 0, 0, 50}));
}

TEST(MeasurePointSort, RepeatedPlanPositionKeepsTheLowestPoint) {
  CqSporopPointList list(1);
  list.LeggTil(new CqSporopPoint(1.0, 1.0, 2.0, "", "two"));
  list.LeggTil(new CqSporopPoint(1.0, 1.0, 1.0, "", "one"));
  list.LeggTil(new CqSporopPoint(1.0, 1.0, 3.0, "", "three"));
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  ASSERT_EQ(list.Antall(), 1);
  auto* kept = static_cast<CqSporopPoint*>(list.Forste());
  EXPECT_EQ((*kept)[2], 1.0);
  EXPECT_STREQ(kept->name, "one");
  EXPECT_EQ(Counters(sorter), (std::vector<int>{3, 2, 2, 0, 1}));
}

TEST(MeasurePointSort, SmallListsAndErrors) {
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(nullptr, 1, 0), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kNoList);
  CqSporopPointList empty(1);
  EXPECT_EQ(sorter.Sort(&empty, 1, 0), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kEmptyList);

  CqSporopPointList one(1);
  Fill(one, {{4, 4}});
  EXPECT_EQ(sorter.Sort(&one, 1, 0), 1);
  EXPECT_EQ(PlanOf(one), (std::vector<XY>{{4, 4}}));

  CqSporopPointList two(1);
  Fill(two, {{9, 0}, {3, 1}});
  EXPECT_EQ(sorter.Sort(&two, 1, 0), 1);
  EXPECT_EQ(PlanOf(two), (std::vector<XY>{{3, 1}, {9, 0}}));
}

TEST(MeasurePointSort, RingIsWalkedOnce) {
  std::vector<XY> ring;
  for (int i = 0; i < 24; ++i) {
    const double a = 2.0 * M_PI * i / 24.0;
    ring.emplace_back(50.0 * std::cos(a), 50.0 * std::sin(a));
  }
  std::vector<XY> shuffled = ring;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  CqSporopPointList list(1);
  Fill(list, shuffled);
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  EXPECT_EQ(list.Antall(), 24);
  // Every step goes to a neighbour on the ring.
  std::vector<XY> out = PlanOf(list);
  for (std::size_t i = 1; i < out.size(); ++i) {
    const double d = std::hypot(out[i].first - out[i - 1].first, out[i].second - out[i - 1].second);
    EXPECT_NEAR(d, 2.0 * 50.0 * std::sin(M_PI / 24.0), 1e-9) << i;
  }
}

TEST(MeasurePointSort, PointsComeBackWithOnlyTheirIdentity) {
  CqSporopPointList list(1);
  const std::string longName(300, 'n');
  const std::string longCode(256, 'c');
  for (int i = 0; i < 3; ++i) {
    auto* p = new CqSporopPoint(i * 1.0, 0.0, 5.0, longCode.c_str(), longName.c_str());
    p->codeNumber = 40 + i;
    p->profile = 12.0;
    p->direction = 1.0;
    p->mark = 3;
    p->ignored = 1;
    p->auxIndex1 = 4;
    list.LeggTil(p);
  }
  CqMeasurePointSort sorter;
  EXPECT_EQ(sorter.Sort(&list, 1, 0), 1);
  int i = 0;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste(), ++i) {
    SCOPED_TRACE(i);
    auto* p = static_cast<CqSporopPoint*>(h);
    EXPECT_EQ((*p)[0], i * 1.0);
    EXPECT_EQ((*p)[2], 5.0);
    EXPECT_EQ(p->codeNumber, 40 + i);
    EXPECT_EQ(std::string(p->name), std::string(255, 'n'));
    EXPECT_EQ(std::string(p->code), std::string(255, 'c'));
    EXPECT_EQ(p->profile, 0.0);
    EXPECT_EQ(p->direction, 0.0);
    EXPECT_EQ(p->mark, 0);
    EXPECT_EQ(p->ignored, 0);
    EXPECT_EQ(p->auxIndex1, -1);
  }
}

TEST(MeasurePointSort, CountersAddUpOverTwoRailsAndShowInTheSummary) {
  CqSporopPointList left(1);
  Fill(left, {{0, 0}, {0, 0}, {1, 0}, {2, 0}});
  CqSporopPointList right(1);
  Fill(right, {{0, 1.5}, {1, 1.5}, {2, 1.5}});
  CqMeasurePointSort sorter;
  testsupport::CaptureMessageBox boxes;
  EXPECT_EQ(sorter.Sort(&left, 1, 0), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(sorter.Sort(&right, 0, 1), 1);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{7, 1, 1, 0, 6}));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "Sorting measured points:\n\n7 points read.\n\n1 points deleted:"
            "\n     1 points were duplicates.\n     0 points assumed as measured errors."
            "\n\n6 points will be analyzed.");
  // A reset starts the counters again.
  EXPECT_EQ(sorter.Sort(&right, 1, 0), 1);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{3, 0, 0, 0, 3}));
}

TEST(MeasurePointSort, WalkTakenBackPastTheFirstPointFailsAndChangesNothing) {
  const std::vector<XY> scattered = {{17, 12}, {9, 4},  {20, 13}, {7, 17},
                                     {18, 19}, {8, 19}, {19, 11}};
  CqSporopPointList line(1);
  Fill(line, {{0, 0}, {1, 0}});
  CqSporopPointList list(1);
  Fill(list, scattered);
  static_cast<CqSporopPoint*>(list.Forste())->profile = 3.5;
  CqMeasurePointSort sorter;
  ASSERT_EQ(sorter.Sort(&line, 1, 0), 1);
  testsupport::CaptureMessageBox boxes;
  EXPECT_EQ(sorter.Sort(&list, 0, 1), 0);
  EXPECT_EQ(WINQDS00_ErrCode(-9999), CqMeasurePointSort::kWalkLost);
  EXPECT_EQ(PlanOf(list), scattered);
  EXPECT_EQ(static_cast<CqSporopPoint*>(list.Forste())->profile, 3.5);
  EXPECT_EQ(Counters(sorter), (std::vector<int>{2, 0, 0, 0, 2}));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(MeasurePointSort, ShuffledGeneratedSurveysAreRestored) {
  for (int n : {1000, 20000}) {
    SCOPED_TRACE(n);
    testsupport::SurveyOptions options;
    options.spacing = 5.0;
    options.noise = 0.003;
    options.height_noise = 0.002;
    options.offset_x = 6500000.0;
    options.offset_y = 600000.0;
    options.shuffle = true;
    options.seed = 11;
    CqSporopPointList list(1);
    survey::testing::FillFromSurvey(
        list, testsupport::GenerateSurvey(survey::testing::LongCurve(n, 5.0), options));
    const int count = list.Antall();
    CqMeasurePointSort sorter;
    ASSERT_EQ(sorter.Sort(&list, 1, 0), 1);
    ASSERT_EQ(list.Antall(), count);
    // Track order, from either end.
    const int first = static_cast<CqSporopPoint*>(list.Forste())->codeNumber;
    const int step = first == 0 ? 1 : -1;
    int expected = first;
    int wrong = 0;
    for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste(), expected += step)
      if (static_cast<CqSporopPoint*>(h)->codeNumber != expected) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(first == 0 || first == count - 1);
    EXPECT_EQ(Counters(sorter), (std::vector<int>{count, 0, 0, 0, count}));
  }
}

}  // namespace
