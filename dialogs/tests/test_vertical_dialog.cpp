#include <dialogs/CqDialogVertical.h>
#include <gtest/gtest.h>
#include <testsupport/dialog_runner.h>

#include <cmath>

namespace {

using V = CqDialogVertical;
using Received = testsupport::MessageRecorder::Received;

CqPolyElement Grade(double s1, double z1, double s2, double z2, int number = 5) {
  CqPolyElement e;
  DT_Punkt a(s1, z1, 0), b(s2, z2, 0);
  e.StartPoint(&a);
  e.EndPoint(&b);
  DT_Double l(s2 - s1);
  e.Length(&l);
  e.ElementNumber(number);
  return e;
}

// A crest of radius 1000 from station 100 to 200, symmetric about 150.
CqPolyElement Crest() {
  const double rise = std::sqrt(1000.0 * 1000.0 - 50.0 * 50.0) - 990.0;
  CqPolyElement e = Grade(100, rise, 200, rise, 8);
  DT_Double r(-1000.0), l(1000.0 * 2.0 * std::asin(0.05));
  e.StartRadius(&r);
  e.EndRadius(&r);
  e.Length(&l);
  return e;
}

struct GradeFixture {
  testsupport::MessageRecorder owner;
  CqPolyElement calculated, edited;
  CqPolyElement* calculatedPtr = &calculated;
  CqPolyElement* editedPtr = &edited;
  V dialog{&owner};
  GradeFixture(double s1, double z1, double s2, double z2)
      : calculated(Grade(s1, z1, s2, z2)), edited(Grade(s1, z1, s2, z2)) {
    dialog.m_firstElementNumber = 5;
    dialog.m_lastElementNumber = 9;
  }
  int Show() { return dialog.ShowLine(&calculatedPtr, &editedPtr, 1); }
};

}  // namespace

TEST(VerticalDialog, GradeShowsSlopeAndResults) {
  struct Case {
    double s1, z1, s2, z2;
    const char* slope;
  } cases[] = {{100, 10, 200, 12, "     20.000"}, {100, 10, 100, 12, "      0.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slope);
    GradeFixture f(c.s1, c.z1, c.s2, c.z2);
    EXPECT_EQ(f.Show(), 1);
    EXPECT_EQ(f.dialog.Text(V::kSlopeResult), c.slope);
    EXPECT_EQ(f.dialog.Text(V::kStartHeightResult), "     10.000");
    EXPECT_EQ(f.dialog.Caption(), "Vertical Alignment - Element number : 5");
    EXPECT_EQ(f.dialog.Text(V::kInputGroup), " Input - Line ");
    EXPECT_FALSE(f.dialog.Enabled(V::kPreviousButton));  // at the first element
    EXPECT_TRUE(f.dialog.Enabled(V::kNextButton));
    EXPECT_FALSE(f.dialog.Shown(V::kRadiusEdit));
    EXPECT_FALSE(f.dialog.Enabled(platform::kIdOk));
    // A second show tells the owner first.
    EXPECT_EQ(f.Show(), 0);
    EXPECT_EQ(f.owner.Numbers(), (std::vector<unsigned>{V::kMsgShowAnother}));
  }
  // Without an owner the dialog is filled but no window is made.
  CqPolyElement a = Grade(0, 1, 10, 2), b = Grade(0, 1, 10, 2);
  CqPolyElement *pa = &a, *pb = &b;
  V lone;
  EXPECT_EQ(lone.ShowLine(&pa, &pb, 1), 0);
  EXPECT_FALSE(lone.Exists());
  EXPECT_EQ(lone.Text(V::kSlopeResult), "    100.000");
  EXPECT_EQ(lone.ShowLine(&pa, &pb, 0), 0);
}

// A grade starting below zero is shown at its own height: confirming it
// untouched changes nothing.
TEST(VerticalDialog, CalculateFlagsOnlyRealChanges) {
  struct Case {
    const char* name;
    double z1;
    int spin;
    int flags;
  } cases[] = {
      {"untouched", 10, 0, V::kFlagWritten},
      {"untouched below zero", -5, 0, V::kFlagWritten},
      {"end height moved", 10, V::kEndHeightSpin, V::kFlagWritten | V::kFlagChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GradeFixture f(100, c.z1, 200, 12);
    f.Show();
    EXPECT_EQ(f.dialog.Text(V::kStartHeightEdit), c.z1 == 10 ? "10" : "-5");
    if (c.spin) {
      f.dialog.SpinClick(c.spin, true);
    } else {
      // Return presses "C&alculate" once typing has enabled it.
      f.dialog.KeyDown(platform::kVkReturn);
      EXPECT_EQ(f.dialog.m_resultFlags, 0);
      f.dialog.EnableCalButton(1);
      f.dialog.KeyDown(platform::kVkReturn);
    }
    EXPECT_EQ(f.dialog.m_resultFlags, c.flags);
    EXPECT_EQ(f.owner.received.back(),
              (Received{V::kMsgWrittenBack, V::kGradeLine, V::kReasonConfirmed, true}));
  }
  GradeFixture f(100, 10, 200, 12);
  f.Show();
  f.dialog.SpinClick(V::kEndHeightSpin, true);
  EXPECT_NEAR((*f.edited.EndPoint())[1], 12.01, 1e-9);
  f.dialog.Click(V::kNextButton);  // still changed against the shown element
  EXPECT_EQ(f.dialog.m_resultFlags, V::kFlagWritten | V::kFlagChanged | V::kFlagNext);
  EXPECT_EQ(f.owner.received.back().lParam, V::kReasonNavigate);
  f.dialog.Click(platform::kIdCancel);
  EXPECT_EQ(f.dialog.m_resultFlags, 0);
  EXPECT_EQ(f.owner.received.back(), (Received{V::kMsgCancelled, V::kGradeLine, 0, true}));
  EXPECT_TRUE(f.dialog.Exists());  // neither button closes it
}

TEST(VerticalDialog, ArcRadiusAndLengthFollowEachOther) {
  testsupport::MessageRecorder owner;
  CqPolyElement crest = Crest();
  DT_Punkt vp(150.0004, 12.3456, -1000.0);
  CqPolyElement* element = &crest;
  DT_Punkt* point = &vp;
  V d(&owner);
  ASSERT_EQ(d.ShowArc(&element, &point, 1), 1);
  EXPECT_EQ(d.Text(V::kRadiusEdit), "1000");
  EXPECT_EQ(d.Text(V::kArcLengthEdit), "100.042");
  EXPECT_EQ(d.Text(V::kSlopeResult), "      0.000");
  EXPECT_FALSE(d.Shown(V::kStartStationEdit));

  // The upper arrow of the radius spin adds 50 and recomputes the length.
  d.SpinClick(V::kRadiusSpin, true);
  EXPECT_EQ(d.Text(V::kRadiusEdit), "1050");
  EXPECT_EQ(d.Text(V::kArcLengthEdit), "105.044");
  EXPECT_EQ(owner.Numbers(), (std::vector<unsigned>{V::kMsgAboutToWrite, V::kMsgWrittenBack}));
  EXPECT_EQ(owner.received.back(),
            (Received{V::kMsgWrittenBack, V::kVerticalArc, V::kReasonConfirmed, true}));
  EXPECT_EQ(d.m_resultFlags, V::kFlagWritten | V::kFlagChanged);
  EXPECT_EQ(vp[2], 1050.0);  // the vertical point took the new radius

  // Written back only when its three-decimal text changes.
  DT_Punkt same(150.0, 12.346, 1050.0);
  point = &same;
  d.ShowArc(&element, &point, 1);
  d.Click(V::kPreviousButton);
  EXPECT_EQ(d.m_resultFlags, V::kFlagWritten | V::kFlagPrevious);

  // Typing "." in the arc length: "0." and the radius from a length of 0.
  d.ReplaceText(V::kArcLengthEdit, "");
  d.TypeText(V::kArcLengthEdit, ".");
  EXPECT_EQ(d.Text(V::kArcLengthEdit), "0.");
  EXPECT_EQ(d.Text(V::kRadiusEdit), "0.000");
  // Each character enables Calculate; Close stays Close.
  EXPECT_TRUE(d.Enabled(platform::kIdOk));
  EXPECT_EQ(d.Text(platform::kIdCancel), "&Close");
  d.Click(V::kDeleteButton);
  EXPECT_EQ(owner.received.back(), (Received{V::kMsgDelete, V::kVerticalArc, 0, false}));
}

TEST(VerticalDialog, HighlightsByMask) {
  V d;
  d.SetValidationData(0, 64);
  EXPECT_EQ(d.ColourOf(V::kArcLengthEdit), (platform::ControlColour{platform::kRed, true}));
  EXPECT_EQ(d.ColourOf(V::kLengthResult), (platform::ControlColour{platform::kRed, true}));
  EXPECT_EQ(d.ColourOf(V::kSlopeResult), platform::ControlColour{});
  d.SetValidationData(1, 64);
  EXPECT_EQ(d.ColourOf(V::kArcLengthEdit), platform::ControlColour{});
}
