// The writers' progress window.
#include <gtest/gtest.h>

#include <climits>

#include <machine/CqRailOutProgressBarClass.h>

namespace {

const platform::DialogControl& Bar(CqRailOutProgressBarClass& progress) {
  const platform::DialogControl* bar =
      progress.Control(CqRailOutProgressBarClass::kProgressControl);
  EXPECT_NE(bar, nullptr);
  return *bar;
}

TEST(ProgressWindow, ModelessWindowWithOneProgressControl) {
  platform::Window owner;
  CqRailOutProgressBarClass progress(&owner);
  EXPECT_EQ(progress.TemplateId(), 131);
  EXPECT_EQ(progress.Caption(), "Calculating and writing ALC report...");
  ASSERT_EQ(progress.Controls().size(), 1u);
  EXPECT_EQ(Bar(progress).kind, platform::ControlKind::kProgress);
  EXPECT_EQ(progress.Place(), platform::DialogUnitRect(0, 0, 186, 12));
  EXPECT_FALSE(progress.Exists());
  EXPECT_TRUE(progress.Create());
  EXPECT_TRUE(progress.Visible());
  EXPECT_EQ(progress.Parent(), &owner);
  EXPECT_FALSE(progress.Create());
  progress.SetCaption("Writing CSV file...");
  EXPECT_EQ(progress.Caption(), "Writing CSV file...");
  progress.DestroyWindow();
  EXPECT_FALSE(progress.Exists());
  EXPECT_FALSE(progress.Visible());
  // A writer may show it again after a run.
  EXPECT_TRUE(progress.Create());
}

TEST(ProgressWindow, StepsThroughTheRangeAndStartsAgain) {
  CqRailOutProgressBarClass progress(nullptr);
  progress.SetRange(0, 3);
  progress.SetStep(1);
  EXPECT_EQ(Bar(progress).progressStep, 1);
  for (int expected : {0, 1, 2, 3}) EXPECT_EQ(progress.StepIt(), expected);
  // Past the end the control starts again from the lower bound, carrying
  // what the step went beyond it.
  EXPECT_EQ(Bar(progress).progressPosition, 1);
}

// A step as large as an int holds: the position stays in the range (it
// used to overflow past it).
TEST(ProgressWindow, HugeStepStaysInTheRange) {
  CqRailOutProgressBarClass progress(nullptr);
  progress.SetRange(0, 100);
  progress.SetStep(INT_MAX);
  EXPECT_EQ(progress.StepIt(), 0);
  EXPECT_EQ(Bar(progress).progressPosition, 100);
  EXPECT_EQ(progress.StepIt(), 100);
  EXPECT_EQ(Bar(progress).progressPosition, 100);
  progress.SetStep(INT_MIN);
  EXPECT_EQ(progress.StepIt(), 100);
  EXPECT_EQ(Bar(progress).progressPosition, 0);
}

TEST(ProgressWindow, RangeTravelsAsSixteenBits) {
  CqRailOutProgressBarClass progress(nullptr);
  progress.SetRange(0, 70000);
  EXPECT_EQ(Bar(progress).progressLower, 0);
  EXPECT_EQ(Bar(progress).progressUpper, 70000 - 65536);
}

TEST(ProgressWindow, NewRangeKeepsThePositionInside) {
  CqRailOutProgressBarClass progress(nullptr);
  progress.SetRange(0, 100);
  progress.SetStep(10);
  for (int i = 0; i < 5; ++i) progress.StepIt();
  EXPECT_EQ(Bar(progress).progressPosition, 50);
  progress.SetRange(0, 20);
  EXPECT_EQ(Bar(progress).progressPosition, 20);
  progress.SetRange(0, 0);
  EXPECT_EQ(progress.StepIt(), 0);
  EXPECT_EQ(Bar(progress).progressPosition, 0);
}

}  // namespace
