// The writers' progress window model.
#include <gtest/gtest.h>

#include <machine/CqRailOutProgressBarClass.h>

namespace {

TEST(ProgressWindow, RangeStepsAndCaption) {
  CqRailOutProgressBarClass progress(nullptr);
  EXPECT_EQ(progress.TemplateId(), 131);
  EXPECT_EQ(progress.Caption(), "Calculating and writing ALC report...");
  ASSERT_NE(progress.Control(CqRailOutProgressBarClass::kProgressControl), nullptr);
  EXPECT_FALSE(progress.IsVisible());
  EXPECT_TRUE(progress.Create());
  EXPECT_FALSE(progress.Create());
  progress.SetRange(0, 3);
  progress.SetStep(1);
  progress.SetCaption("Writing CSV file...");
  EXPECT_EQ(progress.Caption(), "Writing CSV file...");
  for (int expected : {0, 1, 2, 3}) EXPECT_EQ(progress.StepIt(), expected);
  // Past the end the control starts again.
  EXPECT_EQ(progress.Position(), 0);
  progress.DestroyWindow();
  EXPECT_FALSE(progress.IsVisible());
}

TEST(ProgressWindow, RangeTravelsAsSixteenBits) {
  CqRailOutProgressBarClass progress(nullptr);
  progress.SetRange(0, 70000);
  EXPECT_EQ(progress.Lower(), 0);
  EXPECT_EQ(progress.Upper(), 70000 - 65536);
}

}  // namespace
