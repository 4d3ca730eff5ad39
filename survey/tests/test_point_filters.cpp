// The point filters and run classifiers of the point list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <survey/CqSporopPointList.h>
#include <testsupport/capture_trace.h>

namespace {

// Points on the x axis at the given stations, each with its index as code
// number and direction(i) as its direction.
void Line(CqSporopPointList& list, const std::vector<double>& stations,
          const std::function<double(int)>& direction) {
  for (int i = 0; i < static_cast<int>(stations.size()); ++i) {
    DT_Punkt at(stations[static_cast<std::size_t>(i)], 0.0, 0.0);
    // The loop index is passed as the code pointer, so each point's code number is its position in
    // the line and the deletion tests can name removed points by index.
    auto* p = new CqSporopPoint(&at, &i, "", "");
    // Profile is set to the station as well, so station, x and profile agree for every point.
    p->profile = stations[static_cast<std::size_t>(i)];
    p->direction = direction(i);
    list.LeggTil(p);
  }
}

// Builds n stations one metre apart from first; for example Stations(3, -1) gives -1, 0, 1.
std::vector<double> Stations(int n, double first = 0.0) {
  std::vector<double> s;
  for (int i = 0; i < n; ++i) s.push_back(first + i);
  return s;
}

// Walks the list with AktiverForste and AktiverNeste and collects code numbers in list order,
// showing which points a filter left.
std::vector<int> Codes(CqSporopPointList& list) {
  std::vector<int> v;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste())
    v.push_back(static_cast<CqSporopPoint*>(h)->codeNumber);
  return v;
}

// Builds 0 to n-1 without gone; for example AllBut(4, 2) gives 0, 1, 3. A gone of -1 keeps the
// full range, which is how the tests expect no deletion.
std::vector<int> AllBut(int n, int gone) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i)
    if (i != gone) v.push_back(i);
  return v;
}

// Point 4 sits far off the others (5.0 against at most 0.8), yet with nine points the list and its
// direction must be untouched.
TEST(DirectionFilter, FewerThanTenPointsStayAsTheyAre) {
  CqSporopPointList list(1);
  Line(list, Stations(9), [](int i) { return i == 4 ? 5.0 : 0.1 * i; });
  list.DirectionFilter();
  EXPECT_EQ(Codes(list), AllBut(9, -1));
  EXPECT_EQ(static_cast<CqSporopPoint*>(list.GetIndex(4))->direction, 5.0);
}

TEST(DirectionFilter, TenPointsFormOneWindow) {
  // After the deletion the directions come from the coordinates again (all
  // on one line): the shrunk window finds nothing more.
  CqSporopPointList list(1);
  // Directions rise 0.1 per point, and point 4 alone gets 0.5 more, so it is the only one off the
  // line.
  Line(list, Stations(10), [](int i) { return 0.1 * i + (i == 4 ? 0.5 : 0.0); });
  list.DirectionFilter();
  EXPECT_EQ(Codes(list), AllBut(10, 4));
}

TEST(DirectionFilter, TheEarlierOfEqualDeviationsGoes) {
  // Stations symmetric about 0 make the regression exactly flat.
  CqSporopPointList list(1);
  // Stations run from -4.5 to 4.5; points 2 and 7 sit at -2.5 and 2.5, both 0.5 above a flat zero
  // line, so their deviations tie exactly.
  Line(list, Stations(10, -4.5), [](int i) { return i == 2 || i == 7 ? 0.5 : 0.0; });
  list.DirectionFilter();
  EXPECT_EQ(Codes(list), AllBut(10, 2));
}

TEST(DirectionFilter, TheLastOfTheWindowStaysWhenTheNextLeavesTheLineFurther) {
  // Window 0..9 keeps point 9 because point 10 deviates more; window 1..10
  // has no point after it and deletes point 10.
  CqSporopPointList list(1);
  Line(list, Stations(11), [](int i) {
    if (i == 9) return 1.4;
    if (i == 10) return 2.2;
    return 0.1 * i;
  });
  list.DirectionFilter();
  EXPECT_EQ(Codes(list), AllBut(11, 10));
}

TEST(DirectionFilter, TheKeepRuleHoldsWithin1e9) {
  // Point 10 leaves the line of window 0..9 by point 9's deviation plus the
  // given amount: point 9 is kept from -0.5e-9 on (window 1..10 then finds
  // point 8 the worst) and deleted below -1e-9.
  struct Case {
    double more;
    int gone;
  };
  // A change of 0 or -0.5e-9 keeps point 9 (point 8 goes), and -2e-9 deletes point 9.
  for (const Case& c : {Case{0.0, 8}, Case{-0.5e-9, 8}, Case{-2e-9, 9}}) {
    SCOPED_TRACE(c.more);
    CqSporopPointList list(1);
    Line(list, Stations(11), [](int i) { return i == 9 ? 1.4 : 0.1 * i; });
    double origo, slope, r, err;
    // The regression over points 0 to 9 gives the window's line, which is used to place point 10
    // relative to it.
    ASSERT_EQ(list.Regression(&origo, &slope, &r, &err, 0, 9, 1), 1);
    // Point 9's residual against the window's line; since stations equal indices, its x is 9.
    const double worst = 1.4 - (slope * 9 + origo);
    // Point 10 gets the same residual as point 9 plus c.more, so the two deviations differ by
    // exactly that amount.
    static_cast<CqSporopPoint*>(list.GetIndex(10))->direction = slope * 10 + origo + worst + c.more;
    list.DirectionFilter();
    EXPECT_EQ(Codes(list), AllBut(11, c.gone));
  }
}

TEST(DirectionFilter, ABrokenCorrelationDeletesASmallDeviation) {
  // Window 0..9 is a perfect line (r = 1); in window 1..10 point 10 is off
  // by only 0.05, yet r falls below 0.94.
  CqSporopPointList list(1);
  // A slope of 0.001 per point keeps the deviation of point 10 (0.05) small in absolute terms.
  Line(list, Stations(11), [](int i) { return 0.001 * i + (i == 10 ? 0.05 : 0.0); });
  list.DirectionFilter();
  EXPECT_EQ(Codes(list), AllBut(11, 10));
}

TEST(Curvature7Filter, RefusesAnUnknownModeAndFiltersCurvature7) {
  // Modes 0 and 3 must leave all ten points, and mode 1 must delete point 4.
  for (int mode : {0, 3, 1}) {
    SCOPED_TRACE(mode);
    CqSporopPointList list(1);
    Line(list, Stations(10), [](int) { return 0.0; });
    for (int i = 0; i < 10; ++i)
      static_cast<CqSporopPoint*>(list.GetIndex(i))->curvature7 = 0.001 * i + (i == 4 ? 0.01 : 0);
    list.Curvature7Filter(mode);
    EXPECT_EQ(Codes(list), AllBut(10, mode == 1 ? 4 : -1));
  }
}

TEST(ProfileFilter, DeletesAPointTooCloseToItsSuccessor) {
  CqSporopPointList list(1);
  // Point 1 is 1.0 from point 0 but only 0.05 from point 2.
  Line(list, {0.0, 1.0, 1.05}, [](int) { return 0.0; });
  // The trace object records trace text written while it lives, so Saw can look for the deletion
  // message.
  testsupport::CaptureTrace trace;
  list.ProfileFilter();
  EXPECT_EQ(Codes(list), (std::vector<int>{0, 2}));
  // The mean of the two neighbouring gaps is (1.0 + 0.05) / 2 = 0.525; a tenth of that is 0.0525,
  // and the 0.05 gap is below it, so point 1 goes.
  EXPECT_TRUE(trace.Saw(
      "\nProfileFilter: Sletter index 1 (1.000,0.000 code:) middleDist=0.525000 dist=0.050000 < "
      "0.052500 (0.10*middleDist)"));
}

TEST(PointFilters, TheFirstPointKeepsItsStationAfterADeletion) {
  struct Case {
    const char* name;
    std::vector<double> stations;
    std::function<void(CqSporopPointList&)> filter;
    int gone;
  };
  // Pairs 1005/1005.1 and 1015/1015.1 are 0.1 apart against 5 m spacing, and the first close point
  // (index 1) is the one expected to go.
  const std::vector<double> close = {1000.0, 1005.0, 1005.1, 1010.0, 1015.0, 1015.1, 1020.0};
  const Case cases[] = {
      {"direction", Stations(10, 1000.0), [](CqSporopPointList& l) { l.DirectionFilter(); }, 4},
      {"curvature", Stations(10, 1000.0), [](CqSporopPointList& l) { l.Curvature7Filter(1); }, 4},
      {"spacing", close, [](CqSporopPointList& l) { l.ProfileFilter(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqSporopPointList list(1);
    // The same direction and curvature7 data as the earlier tests make point 4 the odd one for the
    // direction and curvature filters.
    Line(list, c.stations, [](int i) { return 0.1 * i + (i == 4 ? 0.5 : 0.0); });
    for (int i = 0; i < list.Antall(); ++i)
      static_cast<CqSporopPoint*>(list.GetIndex(i))->curvature7 = 0.001 * i + (i == 4 ? 0.01 : 0);
    c.filter(list);
    ASSERT_LT(list.Antall(), static_cast<int>(c.stations.size()));
    // When index 1 is deleted the second remaining point is code 2, otherwise code 1.
    EXPECT_EQ(Codes(list).at(1), c.gone == 1 ? 2 : 1);
    // Whatever is deleted, the first point's profile must still be 1000 and the second remaining
    // point must keep its own station.
    EXPECT_EQ(static_cast<CqSporopPoint*>(list.Forste())->profile, 1000.0);
    EXPECT_EQ(static_cast<CqSporopPoint*>(list.GetIndex(1))->profile,
              c.stations.at(c.gone == 1 ? 2 : 1));
  }
}

TEST(ProfileFilter, EvenSpacingAndSinglePointsStay) {
  // A single point and five points one metre apart must both come through unchanged.
  for (int n : {1, 5}) {
    CqSporopPointList list(1);
    Line(list, Stations(n), [](int) { return 0.0; });
    list.ProfileFilter();
    EXPECT_EQ(list.Antall(), n);
  }
}

TEST(Classifiers, TurningAndAlternation) {
  CqSporopPointList rising(1), bend(1);
  // Directions rise steadily by 0.01 per point in rising; in bend they rise to point 9 and then
  // fall.
  Line(rising, Stations(20), [](int i) { return 0.01 * i; });
  Line(bend, Stations(20), [](int i) { return i < 10 ? 0.01 * i : 0.01 * (19 - i); });
  double r1 = 0, r2 = 0;
  // Walking bend from point 19 back to 0 finds a turn, reported with a positive r1 and a negative
  // r2.
  EXPECT_EQ(bend.IsDirectionTurning(19, 0, &r1, &r2, 0, 3), 1);
  EXPECT_GT(r1, 0.0);
  EXPECT_LT(r2, 0.0);
  EXPECT_EQ(rising.IsDirectionTurning(0, 19, &r1, &r2, 1, 3), 0);
  // The radius from the first to the last point summed: 19 m over 0.19 rad.
  EXPECT_NEAR(r1, 19.0 * 5729.58 / (0.19 * 180.0 / M_PI * 100.0), 1e-9);
  // On a steady rise both radii come out equal.
  EXPECT_EQ(r1, r2);
  // The steady rise gives 0 and the bend gives -1 with window 3 and limit 0.001.
  EXPECT_EQ(rising.DirectionAlternation(0, 19, 3, 0.001), 0);
  EXPECT_EQ(bend.DirectionAlternation(0, 19, 3, 0.001), -1);
  // Too few points for the window.
  EXPECT_EQ(bend.IsDirectionTurning(0, 4, nullptr, nullptr, 0, 4), 0);
  // An end index of 40 on a twenty-point list also gives 0.
  EXPECT_EQ(bend.DirectionAlternation(0, 40, 3, 0.001), 0);
}

TEST(Classifiers, RadiusAndCurvatureLimits) {
  // No direction change gives radius 0; a change of 0.1 over 1000 gives 1000 * 5729.58 divided by
  // 0.1 rad in degrees times 100.
  EXPECT_EQ(CqSporopPointList::RadiusOfDirectionChange(0.0, 0.01, 0.0, 1000.0, 25000.0), 0.0);
  EXPECT_NEAR(CqSporopPointList::RadiusOfDirectionChange(0.0, 0.1, 0.0, 1000.0, 25000.0),
              1000.0 * 5729.58 / (0.1 * 180.0 / M_PI * 100.0), 1e-9);
  // Equal third and fourth arguments give radius 0.
  EXPECT_EQ(CqSporopPointList::RadiusOfDirectionChange(0.0, 0.1, 5.0, 5.0, 25000.0), 0.0);
  // Radius 100 with second argument 0 gives 0, while -20000 with 0 gives its curvature -1/20000,
  // and 100 with 0.02 gives 1/100.
  EXPECT_EQ(CqSporopPointList::CurvatureOfRadius(100.0, 0.0), 0.0);
  EXPECT_EQ(CqSporopPointList::CurvatureOfRadius(-20000.0, 0.0), -1.0 / 20000.0);
  EXPECT_EQ(CqSporopPointList::CurvatureOfRadius(100.0, 0.02), 1.0 / 100.0);
}

TEST(Classifiers, DirectionDeviationFromAChord) {
  CqSporopPointList list(1);
  // Directions are 0, 0.1, 0.3, 0.3, 0.4, so point 2 sits 0.1 above the straight 0.1 * i.
  Line(list, Stations(5), [](int i) { return i == 2 ? 0.3 : 0.1 * i; });
  double max = 0;
  // The same start and end point gives 0 and reports max as 99999999.9.
  EXPECT_EQ(list.MaxDirectionDeviation(4, 4, &max, nullptr, nullptr), 0);
  EXPECT_EQ(max, 99999999.9);
  // The chord from point 0 (0.0) to point 4 (0.4) passes 0.2 at station 2, so point 2 deviates by
  // 0.1.
  EXPECT_EQ(list.MaxDirectionDeviation(4, 0, &max, nullptr, nullptr), 1);
  EXPECT_NEAR(max, 0.1, 1e-12);
  int f = -1, l = -1;
  // A flat line at 0.3 against points 1 to 3 (0.1, 0.3, 0.3) gives the largest deviation, 0.2, at
  // point 1, so both f and l come back as 1.
  double origo = 0.3, slope = 0.0;
  EXPECT_EQ(list.MaxDirectionDeviationOfRun(static_cast<CqSporopPoint*>(list.GetIndex(1)),
                                            static_cast<CqSporopPoint*>(list.GetIndex(3)), &max,
                                            &origo, &slope, &f, &l),
            1);
  EXPECT_NEAR(max, 0.2, 1e-12);
  EXPECT_EQ(std::make_pair(f, l), std::make_pair(1, 1));
}

TEST(Classifiers, MaxAbsCodeNumber) {
  CqSporopPointList list(1);
  // An empty list answers kNoCodeNumberMax; codes 3, -5 and 4 then give 5, the largest absolute
  // value.
  EXPECT_EQ(list.MaxAbsCodeNumber(), CqSporopPointList::kNoCodeNumberMax);
  for (int c : {3, -5, 4}) {
    DT_Punkt at(0, 0, 0);
    list.LeggTil(new CqSporopPoint(&at, &c, "", ""));
  }
  EXPECT_EQ(list.MaxAbsCodeNumber(), 5);
}

}  // namespace

namespace {

TEST(Curvature7Filter, CurvaturesAfterADeletionAreThoseOfAWholePass) {
  struct Pass {
    int circles, target;
  };
  // Each pass gives circles and target to both updates, so the incremental update is checked with
  // several settings.
  const Pass passes[] = {{4, 2}, {1, 1}, {7, 3}};
  for (int n : {7, 8, 20}) {
    // Index stops at n - 2, so the last point is never the deleted one.
    for (int index = 0; index < n - 1; ++index) {
      for (const Pass& pass : passes) {
        SCOPED_TRACE(testing::Message()
                     << n << " points, deleted " << index << ", circles " << pass.circles);
        CqSporopPointList whole(1), local(1);
        // Both lists are built the same way and get their curvatures before the deletion, so they
        // differ only in how the curvatures are updated afterwards.
        for (CqSporopPointList* list : {&whole, &local}) {
          for (int i = 0; i < n; ++i) {
            // A curve with some bumps, so that every value differs.
            const double x = 5.0 * i;
            // Heights follow 0.001 * x squared plus 0.05 times (7i mod 3), so neighbouring
            // curvatures are not equal.
            list->LeggTil(new CqSporopPoint(x, 0.001 * x * x + 0.05 * ((i * 7) % 3), 0.0, "", ""));
          }
          list->UpdateCurvatures(pass.circles, pass.target);
          // GetIndex is called for its effect of making point index the active one, which
          // TaUtAktiv then takes out of the list for deletion.
          list->GetIndex(index);
          delete list->TaUtAktiv();
        }
        // Whole recomputes every curvature, and local updates only around the deleted index.
        whole.UpdateCurvatures(pass.circles, pass.target);
        local.UpdateCurvaturesAfterDeletion(pass.circles, pass.target, index);
        for (int i = 0; i < n - 1; ++i) {
          auto* a = static_cast<CqSporopPoint*>(whole.GetIndex(i));
          auto* b = static_cast<CqSporopPoint*>(local.GetIndex(i));
          // All three curvatures must match exactly, not just to within a tolerance.
          EXPECT_EQ(a->curvature, b->curvature) << i;
          EXPECT_EQ(a->curvature3, b->curvature3) << i;
          EXPECT_EQ(a->curvature7, b->curvature7) << i;
        }
      }
    }
  }
}

}  // namespace
