/*
 * Checks CqPolyLine's joint checks and clean-ups: CheckTangentPointsAndContinuity, Filtration and
 * AlreadyPickedPolyLine. With its first argument 0 the continuity check fills the kink and gap
 * point lists and returns 0 when it found one. With 1 it shows the findings in a dialog and
 * returns 1 for OK and 0 for Cancel. Lines are numbered first so that findings name elements 1, 2,
 * 3.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <base/DT_PointList.h>
#include <base/Streng.h>
#include <geometry/CqOkCancel.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <testsupport/dialog_runner.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;
using geometry::testing::SetValue;

namespace {

void Number(CqPolyLine* line) { line->ResetElemNumbers(1, 1, 0); }

DT_Punkt* First(DT_PointList* list) { return static_cast<DT_Punkt*>(list->Forste()); }

TEST(Continuity, GapSummedOverTheCoordinates) {
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  // Off by 0.0006 in x and in y: 0.00085 as a distance but 0.0012 summed, so only the sum exceeds
  // the 0.001 tolerance; the point records elements 1 and 2.
  line.AddElement(NewStraight(100.0006, 0.0006, 200, 0, 100));
  Number(&line);
  DT_PointList kinks, gaps;
  EXPECT_EQ(line.CheckTangentPointsAndContinuity(0, 1, 0.001, &kinks, &gaps), 0);
  ASSERT_EQ(gaps.Antall(), 1);
  EXPECT_EQ((*First(&gaps))[0], 1.0);
  EXPECT_EQ((*First(&gaps))[1], 2.0);
  EXPECT_EQ((*First(&gaps))[2], 0.0);
  EXPECT_EQ(kinks.Antall(), 0);
}

TEST(Continuity, TangentArcAndItsReversedTwin) {
  for (double radius : {50.0, -50.0}) {
    // Checked as it stands, and from the calculation state (x and y
    // exchanged), which the check swaps back for its duration.
    for (int sameAxes = 0; sameAxes < 2; ++sameAxes) {
      SCOPED_TRACE(testing::Message() << radius << " " << sameAxes);
      CqPolyLine line;
      line.AddElement(NewStraight(0, 0, 100, 0, 0));
      // The radius sign decides whether this arc continues the straight's heading: +50 does, -50
      // turns off it.
      line.AddElement(NewArc(100, 0, 150, -50, radius, 25.0 * kPi, 100));
      Number(&line);
      if (sameAxes == 0) line.SubstituteXYCoord();
      DT_PointList kinks, gaps;
      const int r = line.CheckTangentPointsAndContinuity(0, sameAxes, 1e-6, &kinks, &gaps);
      // The swap is undone.
      EXPECT_EQ((*line.HeadElem()->EndPoint())[sameAxes == 0 ? 1 : 0], 100.0);
      if (radius > 0) {
        EXPECT_EQ(r, 1);
        continue;
      }
      EXPECT_EQ(r, 0);
      ASSERT_EQ(kinks.Antall(), 1);
      // Twice the 45 degrees between the chord and the straight.
      EXPECT_NEAR((*First(&kinks))[2], kPi / 2, 1e-9);
    }
  }
}

TEST(Continuity, TransitionJointOnlyForGaps) {
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 100, 0, 0));
  // Radius 0 rising to 400 makes a transition; no kink is reported at its joints, only the 1 m gap
  // before the last straight, under element 2.
  CqPolyElement* t = NewArc(100, 0, 130, 20, 0.0, 40.0, 100);
  SetValue(&CqPolyElement::EndRadius, t, 400.0);
  line.AddElement(t);
  line.AddElement(NewStraight(131, 20, 150, 80, 140));
  Number(&line);
  DT_PointList kinks, gaps;
  EXPECT_EQ(line.CheckTangentPointsAndContinuity(0, 1, 1e-6, &kinks, &gaps), 0);
  EXPECT_EQ(kinks.Antall(), 0);
  ASSERT_EQ(gaps.Antall(), 1);
  EXPECT_EQ((*First(&gaps))[0], 2.0);
}

// A kink between elements 1 and 2 (45 degrees) and a gap between 2 and 3.
void KinkAndGap(CqPolyLine* line) {
  line->AddElement(NewStraight(0, 0, 100, 0, 0));
  line->AddElement(NewStraight(100, 0, 200, 100, 100));
  line->AddElement(NewStraight(200.01, 100, 300, 100, 300));
  Number(line);
}

TEST(Continuity, ReportThroughTheDialog) {
  testsupport::CapturingHost host;
  for (int answer : {platform::kIdOk, platform::kIdCancel}) {
    SCOPED_TRACE(answer);
    CqPolyLine line;
    KinkAndGap(&line);
    testsupport::ScriptedDialogRunner runner;
    runner.answers.push_back(answer);
    // OK returns 1 and Cancel 0; the report gives the kink in gon (50.000g for 45 degrees) and the
    // gap by element numbers.
    EXPECT_EQ(line.CheckTangentPointsAndContinuity(1, 1, 1e-6, nullptr, nullptr),
              answer == platform::kIdOk ? 1 : 0);
    ASSERT_EQ(runner.shown.size(), 1u);
    const auto& shown = runner.shown[0];
    EXPECT_EQ(shown.templateId, 133);
    EXPECT_EQ(shown.caption, "Tessmar - Info");
    EXPECT_EQ(shown.Text(CqOkCancel::kReportControl),
              "Feil ved f\xF8lgende elementovergang(er):\n" + std::string(75, '-') +
                  "\nUlik tangentretning mellom element nr. 1 og 2 (diff = 50.000g)"
                  "\nUlikt Slutt- og StartPunkt til hhv element nr. 2 og 3");
  }
}

TEST(Continuity, HeadlessReportIsAccepted) {
  // Without anybody to answer, the dialog's default button (OK) is pressed.
  testsupport::CapturingHost host;
  CqPolyLine line;
  KinkAndGap(&line);
  EXPECT_EQ(line.CheckTangentPointsAndContinuity(1, 1, 1e-6, nullptr, nullptr), 1);
}

TEST(Continuity, ListModeWithOnlyGaps) {
  CqPolyLine line;
  KinkAndGap(&line);
  DT_PointList gaps;
  // With no kink list given, only the gap is collected.
  EXPECT_EQ(line.CheckTangentPointsAndContinuity(0, 1, 1e-6, nullptr, &gaps), 0);
  EXPECT_EQ(gaps.Antall(), 1);
  // One element: nothing to check.
  CqPolyLine single;
  single.AddElement(NewStraight(0, 0, 1, 0, 0));
  // A single element has no joint, so even dialog mode with tolerance 0 returns 1.
  EXPECT_EQ(single.CheckTangentPointsAndContinuity(1, 1, 0.0, nullptr, nullptr), 1);
}

TEST(Filtration, CollinearStraightsMerge) {
  CqPolyLine line;
  line.AddElement(NewStraight(0, 0, 10, 0, 0));
  line.AddElement(NewStraight(10, 0, 25, 0, 10));
  line.AddElement(NewStraight(25, 0, 40, 0, 25));
  line.AddElement(NewStraight(40, 0, 40, 10, 40));
  Number(&line);
  // The three collinear straights merge into one 40 long; the vertical one stays and is renumbered
  // 2 with start station 40.
  ASSERT_EQ(line.Filtration(1.0), 1);
  ASSERT_EQ(line.GetCount(), 2);
  EXPECT_EQ((*line.HeadElem()->EndPoint())[0], 40.0);
  EXPECT_EQ(line.HeadElem()->Length()->Get(), 40.0);
  EXPECT_EQ(line.TailElem()->ElementNumber(), 2);
  EXPECT_EQ(line.TailElem()->StartSTA()->Get(), 40.0);
}

TEST(Filtration, DriftingRadiiStopAtTheFirstTooFar) {
  // Four arcs of 10 m along one circle of radius 100 (right turn), their
  // stored radii drifting by 0.6 m each.
  CqPolyLine line;
  double x = 0, y = 0, heading = 0, station = 0;
  const double radii[] = {100.0, 100.6, 101.2, 101.8};
  // Each arc's centre lies 100 to the right of the heading and the end turns 0.1 rad clockwise
  // about it, so all four lie on one circle whatever radius they store.
  for (double r : radii) {
    const double sweep = 10.0 / 100.0;
    const double cx = x + 100.0 * std::cos(heading - kPi / 2);
    const double cy = y + 100.0 * std::sin(heading - kPi / 2);
    const double a = std::atan2(y - cy, x - cx) - sweep;
    const double nx = cx + 100.0 * std::cos(a), ny = cy + 100.0 * std::sin(a);
    line.AddElement(NewArc(x, y, nx, ny, r, 10.0, station));
    x = nx, y = ny, heading -= sweep, station += 10.0;
  }
  Number(&line);
  ASSERT_EQ(line.Filtration(100.0), 1);  // 1 m
  // The first run stops at the third arc (1.2 m from the first radius),
  // which starts a run of its own.
  ASSERT_EQ(line.GetCount(), 2);
  // The merged first run keeps the first radius, 100, and the two arcs' 20 m.
  EXPECT_NEAR(line.HeadElem()->StartRadius()->Get(), 100.0, 1e-6);
  EXPECT_NEAR(line.HeadElem()->Length()->Get(), 20.0, 1e-6);
  EXPECT_NEAR(line.TailElem()->StartSTA()->Get(), 20.0, 1e-6);
  CqPolyLine one;
  one.AddElement(NewStraight(0, 0, 1, 0, 0));
  EXPECT_EQ(one.Filtration(1.0), 1);
}

TEST(PickedHandles, RepeatIsRefused) {
  testsupport::CapturingHost host;
  CqPolyLine line;
  Streng handle("2A");
  // A null handle or a 0 second argument returns 0, and the latter does not record the handle;
  // with 1 the first pick returns -1 and records it, and a repeat returns 1 and prints one
  // message.
  EXPECT_EQ(line.AlreadyPickedPolyLine(nullptr, 1), 0);
  EXPECT_EQ(line.AlreadyPickedPolyLine(&handle, 0), 0);
  EXPECT_EQ(line.AlreadyPickedPolyLine(&handle, 1), -1);
  EXPECT_TRUE(host.printed.empty());
  EXPECT_EQ(line.AlreadyPickedPolyLine(&handle, 1), 1);
  ASSERT_EQ(host.printed.size(), 1u);
  EXPECT_EQ(host.printed[0], "Elementet er allerede valgt.");
  Streng other("2a");
  // Handles differing only in case count as different.
  EXPECT_EQ(line.AlreadyPickedPolyLine(&other, 1), -1);
}

}  // namespace
