#include <dialogs/CqDialogVertical.h>
#include <gtest/gtest.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>

#include <cmath>
#include <vector>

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

// A crest of the given radius from station 100 to 200, symmetric about 150.
CqPolyElement Crest(double radius = 1000.0) {
  const double rise = std::sqrt(radius * radius - 50.0 * 50.0) - (radius - 10.0);
  CqPolyElement e = Grade(100, rise, 200, rise, 8);
  DT_Double r(-radius), l(radius * 2.0 * std::asin(50.0 / radius));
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
  EXPECT_EQ(vp[2], -1050.0);  // the vertical point took the new radius, still a crest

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

using Coords = std::vector<double>;
Coords CoordsOf(const DT_Punkt& p) { return {p[0], p[1], p[2]}; }

// One vertical arc shown with its point, and an owner.
struct ArcFixture {
  testsupport::MessageRecorder owner;
  CqPolyElement crest;
  CqPolyElement* element = &crest;
  DT_Punkt point;
  DT_Punkt* hostVariable = &point;
  V dialog{&owner};
  ArcFixture(double radius, double z) : crest(Crest(radius)), point(150.0, 12.345, z) {}
  int Show() { return dialog.ShowArc(&element, &hostVariable, 1); }
  void Calculate() {
    dialog.EnableCalButton(1);
    dialog.Click(platform::kIdOk);
  }
};

// Once the user abandons the vertical point (Cancel, Delete) or the host
// shows a grade, the dialog writes nothing more into the host's points,
// wherever the host's own pointer variable points next.
TEST(VerticalDialog, AnAbandonedPointIsWrittenNoMore) {
  struct Case {
    const char* name;
    int press;  // 0: a grade shown
  } const cases[] = {
      {"cancel", platform::kIdCancel}, {"delete", V::kDeleteButton}, {"grade shown", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcFixture f(1000.0, 5000.0);
    DT_Punkt next(1200.0, 13.0, 8000.0);
    CqPolyElement grade = Grade(100, 10, 200, 12), edited = Grade(100, 10, 200, 12);
    CqPolyElement *gradePtr = &grade, *editedPtr = &edited;
    f.Show();
    if (c.press)
      ASSERT_TRUE(f.dialog.Click(c.press));
    else
      f.dialog.ShowLine(&gradePtr, &editedPtr, 1);
    f.hostVariable = &next;
    f.dialog.SpinClick(V::kPointStationSpin, true);
    f.dialog.SpinClick(V::kPointHeightSpin, true);
    f.Calculate();
    EXPECT_EQ(CoordsOf(next), (Coords{1200.0, 13.0, 8000.0}));
    EXPECT_EQ(CoordsOf(f.point), (Coords{150.0, 12.345, 5000.0}));
  }
}

// The host writes a crest's radius negative: an untouched point confirmed
// stays as it is, and a typed radius keeps the host's sign.
TEST(VerticalDialog, ARadiusKeepsTheHostsSign) {
  struct Case {
    const char* name;
    double z;
    const char* typed;
    double written;
    int flags;
  } const cases[] = {
      {"crest untouched", -5000.0, nullptr, -5000.0, V::kFlagWritten},
      {"crest typed", -5000.0, "6000", -6000.0, V::kFlagWritten | V::kFlagChanged},
      {"sag typed", 5000.0, "6000", 6000.0, V::kFlagWritten | V::kFlagChanged},
      // A crest once written back with radius 0 keeps its sign.
      {"crest at zero", -0.0, "6000", -6000.0, V::kFlagWritten | V::kFlagChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcFixture f(1000.0, c.z);
    f.Show();
    if (c.typed) f.dialog.ReplaceText(V::kRadiusEdit, c.typed);
    f.Calculate();
    EXPECT_EQ(f.point[2], c.written);
    EXPECT_EQ(f.dialog.m_resultFlags, c.flags);
  }
}

// Each arc length spin click moves the length on from the last one, and the
// radius follows: five clicks, five steps.
TEST(VerticalDialog, ArcLengthSpinsAddUp) {
  ArcFixture f(1000.0, -1000.0);
  f.Show();
  f.dialog.SpinClick(V::kArcLengthSpin, true);
  const double oneClick = f.point[2];
  for (int click = 1; click < 5; ++click) f.dialog.SpinClick(V::kArcLengthSpin, true);
  EXPECT_EQ(f.dialog.Text(V::kArcLengthEdit), "105.042");
  // The radius grows with the length along the arc's deflection.
  EXPECT_NEAR(oneClick, -1010.0, 0.01);
  EXPECT_NEAR(f.point[2], oneClick * 105.042 / 101.042, 0.002);
}

// An arc length whose radius would not be finite is refused with the
// number message: the radius stays, and confirming changes nothing.
TEST(VerticalDialog, ALengthGivingNoFiniteRadiusIsRefused) {
  testsupport::CaptureMessageBox boxes;
  ArcFixture f(100000.0, -100000.0);
  f.Show();
  f.dialog.ReplaceText(V::kArcLengthEdit, "1e307");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a number.");
  EXPECT_EQ(f.dialog.Text(V::kRadiusEdit), "100000");
  f.Calculate();
  EXPECT_EQ(f.point[2], -100000.0);
  EXPECT_EQ(f.dialog.m_resultFlags, V::kFlagWritten);
}

namespace {

// An owner that deletes the dialog as soon as it is told it is about to be
// written back.
class DeletingOwner : public platform::Window {
 public:
  V* dialog = nullptr;
  int afterDelete = 0;

 protected:
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM, platform::LPARAM) override {
    if (!dialog) {
      ++afterDelete;
    } else if (message == V::kMsgAboutToWrite) {
      delete dialog;
      dialog = nullptr;
    }
    return 0;
  }
};

}  // namespace

// Deleted by its owner from a message it sent, the dialog does nothing more.
TEST(VerticalDialog, DeletedFromItsOwnMessageItRunsNoFurther) {
  DeletingOwner owner;
  owner.dialog = new V(&owner);
  CqPolyElement crest = Crest();
  CqPolyElement* element = &crest;
  DT_Punkt point(150.0, 12.345, -1000.0);
  DT_Punkt* pointPtr = &point;
  V* dialog = owner.dialog;
  dialog->ShowArc(&element, &pointPtr, 1);
  dialog->SpinClick(V::kRadiusSpin, true);
  EXPECT_EQ(owner.dialog, nullptr);
  EXPECT_EQ(owner.afterDelete, 0);
  EXPECT_TRUE(owner.Pending().empty());
  EXPECT_EQ(CoordsOf(point), (Coords{150.0, 12.345, -1000.0}));
}
