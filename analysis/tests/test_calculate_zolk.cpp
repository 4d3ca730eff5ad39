// The engine run over a tier table through the engine driver and the real
// engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <analysis/Survan.h>
#include <base/DT_Int.h>
#include <engine/testing/zolk_engine.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqZOLK_Calculation.h>
#include <geometry/SegmentType.h>
#include <geometry/testing/elements.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/testing/generated.h>
#include <testsupport/host_api.h>
#include <testsupport/survey_generator.h>

using geometry::testing::NewArc;
using geometry::testing::NewStraight;

namespace {

// Straight, arc of radius 200 turning 0.5 rad, straight, tangents continuous,
// in the calculation's axes.
void Build(CqPolyLine& a, double shift = 0.0) {
  // The arc starts at station 100 and ends at about (195.89, -24.48), 100 long; the last straight
  // therefore starts at station 200. A shift stretches only the first straight's end x.
  const double t = 0.5, r = 200;
  const double ax = 100 + r * std::sin(t), ay = -r + r * std::cos(t);
  const double bx = ax + 100 * std::cos(-t), by = ay + 100 * std::sin(-t);
  CqPolyElement* e[3] = {NewStraight(0, 0, 100 + shift, 0, 0),
                         NewArc(100, 0, ax, ay, r, r * t, 100),
                         NewStraight(ax, ay, bx, by, 100 + r * t)};
  for (CqPolyElement* x : e) a.AddElement(x);
  // Exchanges x and y after building, which is why later checks compare a y with an x.
  a.SubstituteXYCoord();
}

// Elements that carry only a start station, startStation + i, so their geometry shows whether the
// hand-over happened.
void Fill(DT_Nodeliste& list, int count, double startStation = 0.0) {
  for (int i = 0; i < count; ++i) {
    auto* e = new CqPolyElement();
    DT_Double s(startStation + i);
    e->StartSTA(&s);
    list.LeggTil(e);
  }
}

std::string Line01(CqZOLK_Calculation& calc) { return calc.Linje01()->c_str(); }

// The numbered texts must load into the capturing host before any test runs; the table is built
// with 1.
struct Run : ::testing::Test {
  testsupport::CapturingHost host;
  CqPolyLine table{1};
  CqZOLK_Calculation calc{nullptr};
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts));
  }
};

// NULL arguments give 0, and an empty table gives 1 without changing the calculation's Linje01.
TEST_F(Run, NullArgumentsAndAnEmptyTable) {
  DT_Nodeliste list(1);
  EXPECT_EQ(CalculateZOLK(nullptr, &list, &calc, nullptr, 0), 0);
  EXPECT_EQ(CalculateZOLK(&table, nullptr, &calc, nullptr, 0), 0);
  EXPECT_EQ(CalculateZOLK(&table, &list, nullptr, nullptr, 0), 0);
  const std::string before = Line01(calc);
  EXPECT_EQ(CalculateZOLK(&table, &list, &calc, nullptr, 0), 1);
  EXPECT_EQ(Line01(calc), before);
}

// Three computed elements against three list elements take the hand-over path, and the list's
// first start station, 12.5, reaches Linje01.
TEST_F(Run, EqualCountsCopyTheGeometryAndFillTheDisplay) {
  Build(table);
  DT_Nodeliste list(1);
  Fill(list, 3, 12.5);
  CqPolyLine display(1);
  ASSERT_NE(CalculateZOLK(&table, &list, &calc, &display, 0), 0);
  EXPECT_EQ(Line01(calc), "- +1 12.500");
  EXPECT_EQ(calc.RefTiTab(), &table);
  // The tier table now carries segment types, named in the calculation's list.
  ASSERT_NE(table.HeadElem()->PrivateData(), nullptr);
  EXPECT_EQ(table.HeadElem()->PrivateData()->KlasseType(), SegmentType::kClassType);
  EXPECT_EQ(calc.SegmentListe()->Antall(), 3);
  // The list takes the computed geometry; the display the same, x and y
  // exchanged.
  auto* last = static_cast<CqPolyElement*>(list.Siste());
  EXPECT_NEAR(last->EndPoint()->x(), table.TailElem()->EndPoint()->x(), 1e-3);
  EXPECT_EQ(last->PrivateData(), nullptr);
  ASSERT_EQ(display.GetCount(), 3);
  EXPECT_NEAR(display.TailElem()->EndPoint()->y(), last->EndPoint()->x(), 1e-9);
  EXPECT_NEAR(display.TailElem()->EndPoint()->x(), last->EndPoint()->y(), 1e-9);
  // The renumbering from 1 before the run gives the element at index 2 number 3.
  EXPECT_EQ(table.ActivateIndex(2, 1)->ElementNumber(), 3);
}

// A SegmentType on the head element makes the run skip the segment-list steps, so each element
// keeps its own object and its text. Start station 0 comes from the list.
TEST_F(Run, ExistingSegmentTypesStay) {
  Build(table);
  std::vector<SegmentType*> kept;
  for (CqPolyElement* e = table.ActivateHead(); e; e = table.ActivateNext()) {
    kept.push_back(new SegmentType("Fast"));
    e->PrivateData(kept.back());
    e->AutoDeletePrivData(1);
  }
  DT_Nodeliste list(1);
  Fill(list, 3);
  ASSERT_NE(CalculateZOLK(&table, &list, &calc, nullptr, 0), 0);
  EXPECT_EQ(Line01(calc), "- +1 0.000");
  size_t i = 0;
  for (CqPolyElement* e = table.ActivateHead(); e; e = table.ActivateNext(), ++i) {
    EXPECT_EQ(e->PrivateData(), kept[i]);
    EXPECT_STREQ(kept[i]->c_str(), "Fast");
  }
}

// Two list elements against three computed ones: the list and the one-element display both end
// empty.
TEST_F(Run, UnequalCountsEmptyTheListAndTheDisplay) {
  Build(table);
  DT_Nodeliste list(1);
  Fill(list, 2);
  CqPolyLine display(1);
  display.AddElement(new CqPolyElement());
  ASSERT_NE(CalculateZOLK(&table, &list, &calc, &display, 0), 0);
  EXPECT_EQ(list.Antall(), 0);
  EXPECT_EQ(display.GetCount(), 0);
}

// A 220-character Linje91 makes the run return 0. With keep 0 the list keeps Fill's bare elements,
// end x 0. With keep 1 it takes the computed geometry: the first straight's end at 100 appears as
// y after the exchange.
TEST_F(Run, AFailedRunKeepsOrCopiesOnRequest) {
  Build(table);
  Streng tooLong(std::string(220, 'T').c_str());
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    calc.Linje91(&tooLong);
    DT_Nodeliste list(1);
    Fill(list, 3);
    EXPECT_EQ(CalculateZOLK(&table, &list, &calc, nullptr, keep), 0);
    auto* first = static_cast<CqPolyElement*>(list.Forste());
    if (keep == 0) {
      EXPECT_EQ(first->EndPoint()->x(), 0.0);
    } else {
      EXPECT_NEAR(first->EndPoint()->y(), 100.0, 1e-6);
    }
  }
}

// Deleting the segment list puts the second run back on the no-segment-types path; the third run
// finds them and keeps them. The table is deleted before the calculation that still refers to it.
TEST_F(Run, RepeatedOnOneTableThenEverythingDestroyed) {
  auto* own = new CqPolyLine(1);
  Build(*own);
  auto* calculation = new CqZOLK_Calculation(nullptr);
  DT_Nodeliste list(1);
  Fill(list, 3);
  ASSERT_NE(CalculateZOLK(own, &list, calculation, nullptr, 0), 0);
  // Without segment types again: the segment types are made and compared
  // anew on the second run; the third keeps them.
  calculation->SlettSegmentListe(own);
  ASSERT_NE(CalculateZOLK(own, &list, calculation, nullptr, 0), 0);
  ASSERT_NE(CalculateZOLK(own, &list, calculation, nullptr, 0), 0);
  EXPECT_EQ(calculation->SegmentListe()->Antall(), 3);
  delete own;
  delete calculation;
}

}  // namespace

namespace {

// The tier table made from a generated survey of straight, clothoid, arc,
// clothoid, straight: the computed transitions come back with their end
// stations after their start stations.
TEST_F(Run, TransitionsTakeTheComputedParameterAndLength) {
  // With points every 2.0 along the station, each design tangent point becomes the split index
  // station / 2 rounded, so station 100 gives index 50.
  testsupport::TrackDesign design = testsupport::StraightArcStraight(500, 150, 100, 60);
  testsupport::SurveyOptions options;
  options.spacing = 2.0;
  CqSporopPointList points(1);
  survey::testing::FillFromSurvey(points, testsupport::GenerateSurvey(design, options));
  points.DefaultStationing(1, nullptr, 0);
  points.UpdateDirections(1);
  points.UpdateCurvatures7();
  DT_Nodeliste splits(1);
  for (const testsupport::DesignPoint& t : testsupport::DesignTangentPoints(design))
    splits.LeggTil(new DT_Int(static_cast<int>(std::lround(t.station / 2.0))));
  CqSporopElementList tier(1);
  points.CreateElementList(&points, &splits, &tier, 1);
  // Five elements: straight, transition, arc, transition, straight.
  ASSERT_EQ(tier.GetCount(), 5);
  tier.ResetSTA(nullptr, 1, 0);
  // End stations that only the copy-back puts right.
  DT_Double wrong(-1.0);
  for (CqPolyElement* e = tier.ActivateHead(); e; e = tier.ActivateNext())
    if (e->ElementType() == CqPolyElement::kTransition) e->EndSTA(&wrong);
  // The empty element list differs in count from the five computed elements, so nothing is handed
  // over to it.
  DT_Nodeliste list(1);
  const int result = CalculateZOLK(&tier, &list, &calc, nullptr, 0);
  ASSERT_NE(result, 0);
  for (CqPolyElement* e = tier.ActivateHead(); e; e = tier.ActivateNext()) {
    if (e->ElementType() != CqPolyElement::kTransition) continue;
    EXPECT_GT(e->TransParameter()->Get(), 0.0);
    EXPECT_NEAR(e->EndSTA()->Get(), e->StartSTA()->Get() + e->Length()->Get(), 1e-9);
  }
}

}  // namespace
