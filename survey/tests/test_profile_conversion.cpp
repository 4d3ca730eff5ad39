// Vertical curves converted for a scaled picture, profiles sampled, and a
// horizontal alignment given the heights of a profile.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include <base/DT_PointList.h>
#include <geometry/CqPolyLine.h>
#include <survey/AlignmentUtilities.h>
#include <survey/ProfileScale.h>
#include <survey/QS_LinjePaalegg2.h>

#include "profile_elements.h"

namespace {

using survey::testing::ProfileElement;

// Grades of +-1 % meeting at station 100 with a curve of the radius: a
// curve of 0.02 * radius metres.
void Crest(CqPolyLine* out, double radius) {
  QS_LinjePaalegg2 vertices(0.001);
  vertices.LeggTil(new DT_Punkt(0, 0, 0));
  // The middle vertex at station 100 and height 1 carries the radius in its third coordinate; with
  // 3000 the curve runs from 70 to 130.
  vertices.LeggTil(new DT_Punkt(100, 1, radius));
  vertices.LeggTil(new DT_Punkt(200, 0, 0));
  // The resulting profile has the curve at index 1 and the straight before it at index 0, as the
  // tests use them.
  vertices.CreateVerticalElements(out, 0);
}

CqPolyElement* At(CqPolyLine& line, int i) {
  // Looks up through the DT_Nodeliste base and casts the node to a polyline element.
  return static_cast<CqPolyElement*>(line.DT_Nodeliste::GetIndex(i));
}

TEST(ProfileConversion, ParabolicChordsOneEveryFiveMetresAtLeastTen) {
  // Crests of 20 m and 100 m about station 100.
  for (auto [half, radius, pieces] : {std::tuple{10.0, 1000.0, 10}, {50.0, 5000.0, 21}}) {
    SCOPED_TRACE(radius);
    CqPolyLine profile(1), out(1);
    profile.AddElement(ProfileElement(100 - half, 0, 100 + half, 0, radius));
    DT_Double scale(10.0);
    EXPECT_EQ(survey::VerticalArcToChords(At(profile, 0), &out, &scale, 1), 1);
    ASSERT_EQ(out.GetCount(), pieces);
    EXPECT_NEAR((*At(out, 0)->StartPoint())[0], 100 - half, 0.01);
    EXPECT_NEAR((*At(out, pieces - 1)->EndPoint())[0], 100 + half, 0.01);
    EXPECT_NEAR((*At(out, pieces - 1)->EndPoint())[1], 0.0, 0.001);
    // A crest: positive radii, a tenth of the curve's.
    EXPECT_NEAR(At(out, 0)->StartRadius()->Get(), radius / 10.0, radius / 1000.0);
  }
}

TEST(ProfileConversion, CircularChordsAndArcsOfTheScaledPicture) {
  CqPolyLine profile(1), chords(1), arcs(1);
  Crest(&profile, 3000.0);
  DT_Double scale(0.0);
  // Scale 0 is replaced by 1, and unscaled the result is the curve itself as one piece.
  EXPECT_EQ(survey::VerticalArcToChords(At(profile, 1), &chords, &scale, 0), 1);
  EXPECT_EQ(scale.Get(), 1.0);
  ASSERT_EQ(chords.GetCount(), 1);  // nothing scaled: the curve itself
  scale.Init(10.0);
  EXPECT_EQ(survey::VerticalArcToChords(At(profile, 1), &chords, &scale, 0), 1);
  EXPECT_GE(chords.GetCount(), 10);
  EXPECT_NEAR((*At(chords, chords.GetCount() - 1)->EndPoint())[0], (*At(profile, 1)->EndPoint())[0],
              1e-6);
  EXPECT_EQ(survey::VerticalArcToArcs(At(profile, 1), &arcs, &scale, 0, 0.001), 1);
  EXPECT_GE(arcs.GetCount(), 1);
  EXPECT_GT(At(arcs, 0)->StartRadius()->Get(), 0.0);
  // Element 0 is the straight: the call returns 0 and the arcs list ends empty although it held
  // arcs before.
  EXPECT_EQ(survey::VerticalArcToArcs(At(profile, 0), &arcs, &scale, 0, 0.001), 0);
  EXPECT_EQ(arcs.GetCount(), 0);
}

TEST(ProfileConversion, StraightsAreJoinedAndRunForwards) {
  CqPolyLine profile(1), target(1);
  profile.AddElement(ProfileElement(0, 0, 10, 1, 0, 0));
  // The second straight starts at 10.5, leaving a 0.5 gap after the first.
  profile.AddElement(ProfileElement(10.5, 1, 20, 0, 0, 10));
  int backwards = -1;
  EXPECT_EQ(survey::ConvertProfileElements(&profile, 10.0, &target, &backwards, 0, 0.001), 1);
  EXPECT_EQ(backwards, 0);
  ASSERT_EQ(target.GetCount(), 2);
  // After conversion the gap is closed: the second element starts at 10.0 and keeps element number
  // 1, and backwards is 0 because both run forwards.
  EXPECT_EQ((*At(target, 1)->StartPoint())[0], 10.0);
  EXPECT_EQ(At(target, 1)->ElementNumber(), 1);

  CqPolyLine crest(1);
  Crest(&crest, 3000.0);
  // With no target the crest is converted in place and its curve is split into more than ten
  // pieces.
  EXPECT_EQ(survey::ProfileForDisplay(&crest, 10.0, nullptr, &backwards, 0, 0.001), 1);
  EXPECT_GT(crest.GetCount(), 10);
  // The first tangent point (70, 0.7) at ten times its height, joined to the
  // first piece.
  EXPECT_NEAR((*At(crest, 0)->EndPoint())[1], 7.0, 0.001);
  EXPECT_EQ((*At(crest, 0)->EndPoint())[1], (*At(crest, 1)->StartPoint())[1]);
  CqPolyLine empty(1);
  // An empty profile gives 0.
  EXPECT_EQ(survey::ConvertProfileElements(&empty, 10.0, nullptr, nullptr, 0, 0.001), 0);
}

TEST(ProfileConversion, SamplesOnlyWhereTheProfileIs) {
  CqPolyLine profile(1);
  profile.AddElement(ProfileElement(103, 5, 157, 5, 0, 0));
  DT_PointList points(1);
  // The profile runs from 103 to 157 at height 5; sampling yields stations 110 to 150 in rising
  // order at height 5 + 1 = 6, none outside the profile.
  EXPECT_EQ(survey::SampleProfile(&profile, &points, -10.0, 1.0, 0), 1);
  std::vector<std::pair<double, double>> got;
  for (auto* h = points.AktiverForste(); h; h = points.AktiverNeste())
    got.emplace_back((*static_cast<DT_Punkt*>(h))[0], (*static_cast<DT_Punkt*>(h))[1]);
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{
                     {110, 6}, {120, 6}, {130, 6}, {140, 6}, {150, 6}}));
  // A zero, NaN or infinite step gives 0.
  for (double step : {0.0, std::nan(""), static_cast<double>(INFINITY)})
    EXPECT_EQ(survey::SampleProfile(&profile, &points, step, 0, 0), 0);
}

TEST(ProfileHeights, HeightsAlongAHorizontalAlignment) {
  CqPolyLine profile(1);
  // Heights rise from 10 to 11 over stations 0 to 50 and fall back to 10 by 100.
  profile.AddElement(ProfileElement(0, 10, 50, 11, 0, 0));
  profile.AddElement(ProfileElement(50, 11, 100, 10, 0, 50));
  // Station -5 lies before the profile and gives 0.
  EXPECT_EQ(survey::ProfileHeightAt(-5.0, &profile), 0.0);
  int found = -1;
  // Station 25 is halfway up the first element: 10 + 0.5 = 10.5.
  EXPECT_NEAR(survey::ProfileHeightAtStation(25.0, &profile, 0, &found), 10.5, 1e-9);
  EXPECT_EQ(found, 1);

  CqPolyLine horizontal(1);
  // The horizontal line runs along x from 1000 to 1100 at y 2000, split at station 60.
  horizontal.AddElement(ProfileElement(1000, 2000, 1060, 2000, 0, 0));
  horizontal.AddElement(ProfileElement(1060, 2000, 1100, 2000, 0, 60));
  CqPolyLine chords(1);
  EXPECT_EQ(survey::Build3DChords(&horizontal, &profile, &chords, 0, 0.01), 1);
  // Split at the profile's vertex (station 50).
  ASSERT_EQ(chords.GetCount(), 3);
  EXPECT_NEAR((*At(chords, 0)->EndPoint())[0], 1050.0, 1e-9);
  EXPECT_NEAR((*At(chords, 0)->EndPoint())[2], 11.0, 1e-9);
  EXPECT_NEAR((*At(chords, 1)->StartPoint())[2], 11.0, 1e-9);
  EXPECT_NEAR((*At(chords, 2)->StartPoint())[2], 10.8, 1e-9);

  // Heights are written at element ends: 10 at station 0, 10.8 at 60, and 10 at 100.
  EXPECT_EQ(survey::SetHeightsFromProfile(&horizontal, &profile), 1);
  EXPECT_NEAR((*At(horizontal, 0)->StartPoint())[2], 10.0, 1e-9);
  EXPECT_NEAR((*At(horizontal, 0)->EndPoint())[2], 10.8, 1e-9);
  EXPECT_NEAR((*At(horizontal, 1)->StartPoint())[2], 10.8, 1e-9);
  EXPECT_NEAR((*At(horizontal, 1)->EndPoint())[2], 10.0, 1e-9);

  DT_Punkt min, max;
  // With arguments 1, 0, 0 the extremes are x 1000 and 1100; with 0, 2, 0 the call returns 0.
  EXPECT_EQ(survey::ExtremeCoordinatesByIndex(&horizontal, &min, &max, 1, 0, 0), 1);
  EXPECT_EQ(min[0], 1000.0);
  EXPECT_EQ(max[0], 1100.0);
  EXPECT_EQ(survey::ExtremeCoordinatesByIndex(&horizontal, &min, &max, 0, 2, 0), 0);
}

}  // namespace
