// The survey's vertical profile: vertices from elements and to text lines.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <base/StrengListe.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <survey/QS_LinjePaalegg2.h>
#include <testsupport/capture_msgbox.h>

#include "profile_elements.h"

namespace {

using Vertex = std::tuple<double, double, double>;

// Each tuple becomes a point (station, height, radius).
void Fill(QS_LinjePaalegg2& profile, const std::vector<Vertex>& vertices) {
  for (auto [x, y, r] : vertices) profile.LeggTil(new DT_Punkt(x, y, r));
}

std::vector<Vertex> VerticesOf(DT_Nodeliste& list) {
  std::vector<Vertex> v;
  for (auto* h = list.AktiverForste(); h; h = list.AktiverNeste()) {
    auto* p = static_cast<DT_Punkt*>(h);
    v.emplace_back((*p)[0], (*p)[1], (*p)[2]);
  }
  return v;
}

// Collects the text of each line in list order.
std::vector<std::string> Lines(StrengListe& out) {
  std::vector<std::string> v;
  for (auto* h = out.AktiverForste(); h; h = out.AktiverNeste())
    v.emplace_back(static_cast<Streng*>(h)->Get());
  return v;
}

// Pads a line to 125 columns and adds a comma, making it 126 characters as the element table
// requires.
std::string Padded(const std::string& s) { return s + std::string(125 - s.size(), ' ') + ","; }

using survey::testing::ProfileElement;

TEST(VerticalProfile, SortsByStationAndEndsOnEqualStations) {
  QS_LinjePaalegg2 profile(0.001);
  // Both vertex tolerances take the value passed to the constructor.
  EXPECT_EQ(profile.vertexTolerance[0], 0.001);
  EXPECT_EQ(profile.vertexTolerance[1], 0.001);
  // Two vertices share station 50, with heights 1 and 3.
  Fill(profile, {{50, 1, 0}, {10, 2, 0}, {50, 3, 0}, {30, 4, 0}});
  profile.Sorter(1);
  // Sorting ascending keeps (50,1) before (50,3), in the order they were added.
  EXPECT_EQ(VerticesOf(profile),
            (std::vector<Vertex>{{10, 2, 0}, {30, 4, 0}, {50, 1, 0}, {50, 3, 0}}));
  profile.Sorter(0);
  // Sorting descending reverses the stations, but the two at 50 still keep their added order.
  EXPECT_EQ(VerticesOf(profile),
            (std::vector<Vertex>{{50, 1, 0}, {50, 3, 0}, {30, 4, 0}, {10, 2, 0}}));
}

TEST(VerticalProfile, ProfileTextLines) {
  QS_LinjePaalegg2 profile(0.001);
  Fill(profile, {{0, 10, 0}, {100, 11.5, 0}});
  StrengListe out(1);
  out.LeggTilStreng("old");
  // The line "old" is replaced; after four empty lines and a header line comes one line per
  // vertex: station, height and radius.
  EXPECT_EQ(profile.CreateLines(&out, QS_LinjePaalegg2::kProfileText), 1);
  EXPECT_EQ(Lines(out),
            (std::vector<std::string>{"", "", "", "", "0.0000 10.0 100.0000",
                                      "0.0000 10.0000 0.0000", "100.0000 11.5000 0.0000"}));
  // An unknown kind of output fails and leaves the list empty.
  EXPECT_EQ(profile.CreateLines(&out, 3), 0);
  EXPECT_EQ(out.Antall(), 0);
}

TEST(VerticalProfile, ElementTableOfACrest) {
  QS_LinjePaalegg2 profile(0.001);
  Fill(profile, {{0, 10, 0}, {100, 11, 10000}, {200, 10, 0}});
  StrengListe out(1);
  EXPECT_EQ(profile.CreateLines(&out, QS_LinjePaalegg2::kElementTable), 1);
  std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& l : lines) EXPECT_EQ(l.size(), 126u);
  // The first line holds the total number of lines, header included: 5 here and 4 in the next
  // test.
  EXPECT_EQ(lines[0], Padded("5"));
  EXPECT_EQ(lines[1].substr(0, 53), "1,      0.0000,     10.0000,   0.010000,      0.0000,");
  // The arc keeps the grade of the straight before it and carries the
  // crest's negative radius.
  EXPECT_EQ(lines[2].substr(0, 2), "2,");
  // The arc row's grade is 0.010000, the grade of the straight before it.
  EXPECT_EQ(lines[2].substr(27, 37), ",   0.010000, -10000.0000,  199.9900,");
  EXPECT_EQ(lines[3].substr(27, 26), ",  -0.010000,      0.0000,");
  // The last row holds the end vertex with all its other fields at 0.
  EXPECT_EQ(lines[4], Padded("4,    200.0000,     10.0000,   0.000000,      0.0000,    0.0000,   "
                             "0.000000,   0.000000,     0.0000,     0.0000,"));
}

TEST(VerticalProfile, AVertexWithoutCurveIsItsOwnTangentPoint) {
  QS_LinjePaalegg2 profile(0.001);
  Fill(profile, {{0, 0, 0}, {100, 1, 0}, {200, 0, 0}});
  StrengListe out(1);
  EXPECT_EQ(profile.CreateLines(&out, QS_LinjePaalegg2::kElementTable), 1);
  // The sixth field reads 100.0000 on rows followed by a vertex 100 m on and 0.0000 on the last
  // row.
  EXPECT_EQ(Lines(out),
            (std::vector<std::string>{
                Padded("4"),
                Padded("1,      0.0000,      0.0000,   0.010000,      0.0000,  100.0000,   "
                       "0.000000,   0.000000,     0.0000,     0.0000,"),
                Padded("2,    100.0000,      1.0000,  -0.010000,      0.0000,  100.0000,   "
                       "0.000000,   0.000000,     0.0000,     0.0000,"),
                Padded("3,    200.0000,      0.0000,   0.000000,      0.0000,    0.0000,   "
                       "0.000000,   0.000000,     0.0000,     0.0000,")}));
}

TEST(VerticalProfile, OverlappingCurvesAreRefused) {
  QS_LinjePaalegg2 profile(0.001);
  // At station 100 the grade goes from 0.05 to −5/30. At R 10000 that change of about 0.217 needs
  // about 2167 m of curve, far more than the 30 m to the next curved vertex.
  Fill(profile, {{0, 0, 0}, {100, 5, 10000}, {130, 0, 10000}, {300, 5, 0}});
  StrengListe out(1);
  testsupport::CaptureMessageBox boxes;
  // The table is refused: the call returns 0, the list ends up empty and one warning box is shown.
  EXPECT_EQ(profile.CreateLines(&out, QS_LinjePaalegg2::kElementTable), 0);
  EXPECT_EQ(out.Antall(), 0);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST(VerticalProfile, GradeLinesCarryTheLastRadiusPassed) {
  CqPolyLine elements(1);
  elements.AddElement(ProfileElement(0, 0, 100, 1, 0));
  elements.AddElement(ProfileElement(100, 1, 200, 1, 0));
  elements.AddElement(ProfileElement(200, 1, 220, 1.1, -3000));
  elements.AddElement(ProfileElement(220, 1.1, 300, 0, 0));
  elements.AddElement(ProfileElement(300, 0, 400, 0, 0));
  QS_LinjePaalegg2 profile(0.001);
  EXPECT_EQ(profile.BuildFromGradeLines(&elements), 1);
  std::vector<Vertex> v = VerticesOf(profile);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], Vertex(0, 0, 0));
  EXPECT_EQ(v[1], Vertex(100, 1, 0));
  // The arc's −3000 becomes a vertex radius of +3000.
  EXPECT_EQ(std::get<2>(v[2]), 3000.0);
  EXPECT_NEAR(std::get<0>(v[3]), 300.0, 1e-9);
  EXPECT_NEAR(std::get<1>(v[3]), 0.0, 1e-12);
  // The vertex at 300 has no arc of its own, yet carries the 3000 of the last arc passed.
  EXPECT_EQ(std::get<2>(v[3]), 3000.0);
  EXPECT_EQ(v[4], Vertex(400, 0, 0));

  CqPolyLine arcsOnly(1);
  arcsOnly.AddElement(ProfileElement(0, 0, 10, 1, 500));
  // Arcs alone give no vertices, and the 5 vertices from the call above are cleared.
  EXPECT_EQ(profile.BuildFromGradeLines(&arcsOnly), 0);
  EXPECT_EQ(profile.Antall(), 0);
  EXPECT_EQ(profile.BuildFromGradeLines(nullptr), 0);
}

}  // namespace
