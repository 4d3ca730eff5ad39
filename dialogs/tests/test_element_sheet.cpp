#include <dialogs/CqDialogSheet.h>
#include <geometry/SegmentType.h>
#include <platform/numfmt.h>
#include <gtest/gtest.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>

#include <cmath>
#include <memory>

#include "element_pages.h"

namespace {

using S = CqDialogSheet;
using dialogs::CqDialogArc;
using dialogs::CqDialogLine;
using dialogs::CqDialogTransition;
using Received = testsupport::MessageRecorder::Received;

// Points carry north in x and east in y.
CqPolyElement Element(int number, double north1, double east1, double north2, double east2,
                      double r1 = 0.0, double r2 = 0.0, double parameter = 0.0) {
  CqPolyElement e;
  DT_Punkt a(north1, east1, 0), b(north2, east2, 0);
  e.StartPoint(&a);
  e.EndPoint(&b);
  DT_Double length(std::hypot(north2 - north1, east2 - east1)), start(1000.0),
      end(1000.0 + length.Get()), ra(r1), rb(r2), p(parameter);
  e.Length(&length);
  e.StartSTA(&start);
  e.EndSTA(&end);
  e.StartRadius(&ra);
  e.EndRadius(&rb);
  e.TransParameter(&p);
  e.ElementNumber(number);
  return e;
}

// The host's table elements: the survey model's tier-table elements.
using Table = TierTabElementSporop;

// One element shown: the calculated one and the host's table element.
struct Shown {
  CqPolyElement calculated;
  Table table;
  CqPolyElement* calculatedPtr = &calculated;
  Table* tablePtr = &table;
  SegmentType segment;
  Shown(const CqPolyElement& e, const char* segmentName) : calculated(e), segment(segmentName) {
    table.Init(&calculated);
    if (segmentName) table.PrivateData(&segment);
  }
  // The pointers point into the object itself.
  Shown(const Shown&) = delete;
};

struct SheetFixture {
  testsupport::MessageRecorder owner;
  S sheet{"Elements", &owner};
  SheetFixture() {
    sheet.m_firstElementNumber = 5;
    sheet.m_lastElementNumber = 9;
  }
  platform::PropertyPage& Page() { return *sheet.ActivePage(); }
  // Delivers what the pages posted to the sheet.
  void Pump() { sheet.PumpMessages(); }
  int ShowLine(Shown& s, int show = 1) {
    return sheet.ShowLine(&s.calculatedPtr, &s.tablePtr, show);
  }
  int ShowArc(Shown& s) { return sheet.ShowArc(&s.calculatedPtr, &s.tablePtr, 1); }
  int ShowTrans(Shown& s) { return sheet.ShowTrans(&s.calculatedPtr, &s.tablePtr, 1); }
};

Shown StraightAt(int number, const char* segment = "Fast") {
  return Shown(Element(number, 0, 0, 100, 0), segment);
}
Shown ArcOf(double radius, const char* segment = "Fast") {
  return Shown(Element(6, 0, 0, 100, 10, radius, radius), segment);
}
Shown TransitionOf(const char* segment = "Fast") {
  return Shown(Element(7, 0, 0, 80, 2, 0.0, 500.0, 200.0), segment);
}

}  // namespace

TEST(ElementSheet, ConfirmationsAsTheOwnerRecordsThem) {
  // An unchanged straight confirmed.
  {
    SheetFixture f;
    Shown s = StraightAt(6);
    EXPECT_EQ(f.ShowLine(s), 1);
    EXPECT_EQ(f.sheet.Caption(), "Straight Line - Element number : 6");
    f.Page().OnOK();
    f.Pump();
    EXPECT_EQ(f.owner.received, (std::vector<Received>{{S::kMsgCloseRequest, 0, 0, false},
                                                       {S::kMsgAboutToWrite, 0, 0, false},
                                                       {S::kMsgWrittenBack, 1, 6, true}}));
    EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten);
  }
  // One spin step of the second point moves it off the straight: changed.
  {
    SheetFixture f;
    Shown s = StraightAt(6);
    f.ShowLine(s);
    f.Page().SpinClick(CqDialogLine::kSecondSpin, true);
    f.Pump();
    EXPECT_EQ(f.owner.received, (std::vector<Received>{{S::kMsgAboutToWrite, 0, 0, false},
                                                       {S::kMsgWrittenBack, 1, 7, true}}));
    EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten | S::kFlagChanged);
    EXPECT_NEAR(std::fabs((*s.table.EndPoint())[1]), 0.01, 1e-9);
    EXPECT_TRUE(f.sheet.Exists());
  }
  // Next on an arc whose radius was typed anew, and on an unchanged arc
  // whose segment type was chosen anew: both changed, both want the next.
  for (const bool typeRadius : {true, false}) {
    SCOPED_TRACE(typeRadius ? "radius typed" : "segment chosen");
    SheetFixture f;
    Shown s = ArcOf(500.0, "Fast");
    f.ShowArc(s);
    if (typeRadius) {
      f.Page().ReplaceText(CqDialogArc::kRadiusEdit, "600");
    } else {
      f.Page().Enable(CqDialogArc::kApprox, true);  // the host may offer the choice
      ASSERT_TRUE(f.Page().Click(CqDialogArc::kApprox));
    }
    ASSERT_TRUE(f.Page().Click(CqDialogArc::kNext));
    f.Pump();
    EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgWrittenBack, 2, 5, true}));
    EXPECT_EQ(f.sheet.m_resultFlags, 11);
    EXPECT_EQ(std::string(s.segment.Get()), typeRadius ? "Fast" : "Cirka");
    if (typeRadius) {
      EXPECT_DOUBLE_EQ(s.table.StartRadius()->Get(), 600.0);
    }
  }
}

TEST(ElementSheet, ReverseTransitionConfirmsAsKindFour) {
  SheetFixture f;
  Shown a = TransitionOf(), b = TransitionOf();
  b.calculated.ElementNumber(8);
  b.table.ElementNumber(8);
  EXPECT_EQ(
      f.sheet.ShowRevTrans(8, &a.calculatedPtr, &a.tablePtr, &b.calculatedPtr, &b.tablePtr, 1), 1);
  EXPECT_EQ(f.sheet.Caption(), "Reverse Transition Curve - 7 and 8");
  EXPECT_EQ(f.sheet.PageCount(), 2);
  EXPECT_EQ(f.sheet.ActiveIndex(), 1);
  f.Pump();
  EXPECT_EQ(f.sheet.m_transElementNumber, 8);
  f.Page().OnOK();
  f.Pump();
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgWrittenBack, 4, 6, true}));
  EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten);
}

TEST(ElementSheet, ShowsSwapsAndRefills) {
  SheetFixture f;
  Shown arc = ArcOf(-500.0), line = StraightAt(7), other = StraightAt(8);
  EXPECT_EQ(f.ShowArc(arc), 1);
  EXPECT_EQ(f.Page().Text(CqDialogArc::kRadiusEdit), "500");
  EXPECT_EQ(f.Page().Checked(CqDialogArc::kLeftCurved), 1);
  EXPECT_EQ(f.Page().Text(CqDialogArc::kRadiusResult), "   -500.000");
  // A straight over the arc page: the pages swap, then the owner hears of
  // it, then the page is filled.
  EXPECT_EQ(f.ShowLine(line), 0);
  EXPECT_EQ(f.sheet.PageCount(), 1);
  EXPECT_EQ(f.Page().TemplateId(), CqDialogLine::kTemplateId);
  EXPECT_EQ(f.owner.Numbers(), (std::vector<unsigned>{S::kMsgShowAnother}));
  EXPECT_EQ(f.Page().Text(CqDialogLine::kSecondNorth), "100");
  EXPECT_EQ(f.Page().Text(1041), "   1100.000");
  // Another straight keeps the page.
  platform::PropertyPage* page = &f.Page();
  EXPECT_EQ(f.ShowLine(other), 0);
  EXPECT_EQ(&f.Page(), page);
  EXPECT_EQ(f.sheet.Caption(), "Straight Line - Element number : 8");
  // Navigation follows the element number.
  struct Case {
    int number;
    bool previous, next;
  } const cases[] = {{5, false, true}, {7, true, true}, {9, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Shown s = StraightAt(c.number);
    f.ShowLine(s);
    EXPECT_EQ(f.Page().Enabled(CqDialogLine::kPrevious), c.previous);
    EXPECT_EQ(f.Page().Enabled(CqDialogLine::kNext), c.next);
  }
  // Show 0 and missing arguments change nothing.
  const size_t messages = f.owner.received.size();
  Shown arc2 = ArcOf(300.0);
  EXPECT_EQ(f.ShowLine(arc2, 0), 0);
  EXPECT_EQ(f.sheet.ShowArc(nullptr, &arc2.tablePtr, 1), 0);
  EXPECT_EQ(f.owner.received.size(), messages);
  EXPECT_EQ(f.Page().TemplateId(), CqDialogLine::kTemplateId);
  // The close box asks the owner and leaves the sheet open.
  f.sheet.SendMessage(platform::kWmClose);
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgCloseRequest, 0, 0, false}));
  EXPECT_TRUE(f.sheet.Exists());
}

TEST(ElementSheet, CancelAndDeleteTellTheOwner) {
  SheetFixture f;
  Shown s = StraightAt(6);
  f.ShowLine(s);
  f.Page().OnOK();
  f.Pump();
  ASSERT_TRUE(f.Page().Click(CqDialogLine::kDelete));
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgDelete, 1, 0, false}));
  EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten);
  ASSERT_TRUE(f.Page().Click(platform::kIdCancel));
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgCancelled, 1, 0, false}));
  EXPECT_EQ(f.sheet.m_resultFlags, 0);
  // The sheet no longer points to the element: a later confirmation writes
  // nothing.
  f.Page().SetText(CqDialogLine::kSecondNorth, "50");
  f.Page().OnOK();
  f.Pump();
  EXPECT_DOUBLE_EQ((*s.table.EndPoint())[0], 100.0);
}

TEST(ElementPages, SegmentTypeSelectsItsRadioButton) {
  struct Case {
    bool arc;
    const char* segment;
    int checked;
    bool firstPointEnabled;
  } const cases[] = {
      {true, "Ca Rad", CqDialogArc::kApproxRadius, false},
      {true, "Fast", CqDialogArc::kFixed, true},
      {true, nullptr, CqDialogArc::kApprox, false},
      {true, "Lengde", CqDialogArc::kApprox, false},
      {true, "fast", CqDialogArc::kApprox, false},  // names match with their case
      {false, "Delvis", CqDialogLine::kPartly, false},
      {false, "Ca Rad", CqDialogLine::kApprox, false},
      {false, "Fast", CqDialogLine::kFixed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arc ? "arc " : "line ") + (c.segment ? c.segment : "none"));
    SheetFixture f;
    Shown s = c.arc ? ArcOf(500.0, c.segment) : StraightAt(6, c.segment);
    c.arc ? f.ShowArc(s) : f.ShowLine(s);
    const int radios[] = {CqDialogArc::kFixed,        CqDialogArc::kPartly, CqDialogArc::kApprox,
                          CqDialogArc::kApproxRadius, CqDialogLine::kFixed, CqDialogLine::kPartly,
                          CqDialogLine::kApprox};
    for (const int id : radios)
      if (f.Page().Control(id)) {
        EXPECT_EQ(f.Page().Checked(id), id == c.checked ? 1 : 0) << id;
      }
    const int firstEast = c.arc ? CqDialogArc::kFirstEast : CqDialogLine::kFirstEast;
    EXPECT_EQ(f.Page().Enabled(firstEast), c.firstPointEnabled);
  }
}

TEST(ElementPages, CalculateCloseAndEnter) {
  for (const bool arc : {false, true}) {
    SCOPED_TRACE(arc ? "arc" : "line");
    SheetFixture f;
    Shown s = arc ? ArcOf(500.0) : StraightAt(6);
    arc ? f.ShowArc(s) : f.ShowLine(s);
    const int calculate = arc ? CqDialogArc::kCalculate : CqDialogLine::kCalculate;
    const platform::WPARAM kind = arc ? 2 : 1;
    platform::PropertyPage& page = f.Page();
    EXPECT_FALSE(page.Enabled(calculate));
    EXPECT_EQ(page.Text(platform::kIdCancel), "&Close");
    // Enter with Calculate off does nothing, not even the hidden OK.
    page.KeyDown(platform::kVkReturn);
    f.Pump();
    EXPECT_TRUE(f.owner.received.empty());
    page.TypeText(arc ? CqDialogArc::kSecondEast : CqDialogLine::kSecondEast, "5");
    EXPECT_TRUE(page.Enabled(calculate));
    EXPECT_EQ(page.Text(platform::kIdCancel), "&Cancel");
    page.KeyDown(platform::kVkReturn);
    f.Pump();
    EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgWrittenBack, kind, 7, true}));
    EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten | S::kFlagChanged);
    // Shown again: Calculate off; Close again except on the arc page.
    page.ShowWindow(false);
    page.ShowWindow(true);
    EXPECT_FALSE(page.Enabled(calculate));
    EXPECT_EQ(page.Text(platform::kIdCancel), arc ? "&Cancel" : "&Close");
    // The host turns the close button back.
    f.sheet.ShowCloseButton(0);
    EXPECT_TRUE(page.Enabled(calculate));
    EXPECT_EQ(page.Text(platform::kIdCancel), "&Cancel");
  }
}

TEST(ElementPages, TransitionCancelRestoresAndWarnsOfUnknownSegment) {
  testsupport::CaptureMessageBox boxes;
  SheetFixture f;
  Shown s = TransitionOf(nullptr);
  EXPECT_EQ(f.ShowTrans(s), 1);
  f.Pump();
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgTransitionShown, 0, 0, false}));
  EXPECT_EQ(f.sheet.m_transElementNumber, 7);
  auto& page = static_cast<CqDialogTransition&>(f.Page());
  EXPECT_EQ(page.Text(CqDialogTransition::kLengthEdit), "80.025");
  EXPECT_TRUE(page.Enabled(CqDialogTransition::kPrevious));
  EXPECT_TRUE(page.Enabled(CqDialogTransition::kNext));
  // Every show warns.
  page.ShowWindow(false);
  page.ShowWindow(true);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, "Unknown segment (Fixed/Partly/Approx)");
  page.TypeText(CqDialogTransition::kLengthEdit, "");
  page.ReplaceText(CqDialogTransition::kLengthEdit, "100");
  EXPECT_DOUBLE_EQ(page.m_length, 100.0);
  EXPECT_EQ(page.Text(CqDialogTransition::kParameterEdit), "223.607");  // sqrt(100 * 500)
  EXPECT_EQ(page.Text(platform::kIdCancel), "&Cancel");
  ASSERT_TRUE(page.Click(platform::kIdCancel));
  EXPECT_DOUBLE_EQ(page.m_length, 80.025);
  EXPECT_DOUBLE_EQ(page.m_parameter, 200.0);
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgCancelled, 3, 0, false}));
}

TEST(ElementPages, ValidationHighlighting) {
  struct Case {
    int suppress, mask;
    platform::ControlColour colour;
  } const cases[] = {
      {0, 256, {platform::kRed, true}}, {0, 1, {platform::kRed, true}}, {1, 256, {}}, {0, 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    SheetFixture f;
    f.sheet.SetValidationData(c.suppress, c.mask);
    Shown s = StraightAt(6);
    f.ShowLine(s);
    EXPECT_EQ(f.Page().ColourOf(CqDialogLine::kLengthResult), c.colour);
    EXPECT_EQ(f.Page().ColourOf(CqDialogLine::kSecondEast), platform::ControlColour{});
  }
}

TEST(ElementPages, RecommendFillsWithoutPosting) {
  SheetFixture f;
  Shown s = TransitionOf();
  f.ShowTrans(s);
  f.Pump();
  const size_t messages = f.owner.received.size();
  auto& page = static_cast<CqDialogTransition&>(f.Page());
  ASSERT_TRUE(page.Click(CqDialogTransition::kRecommend));
  EXPECT_GT(page.m_parameter, 0.0);
  EXPECT_GT(page.m_length, 0.0);
  for (const double value : {page.m_parameter, page.m_length})
    EXPECT_NEAR(value * 1000.0, std::round(value * 1000.0), 1e-6) << value;
  EXPECT_TRUE(page.Enabled(CqDialogTransition::kCalculate));
  EXPECT_EQ(page.Text(platform::kIdCancel), "&Cancel");
  EXPECT_TRUE(f.sheet.Pending().empty());
  EXPECT_EQ(f.owner.received.size(), messages);
  // Spin steps post a live update each.
  page.SpinClick(CqDialogTransition::kLengthSpin, true);
  f.Pump();
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgWrittenBack, 3, 7, true}));
}

TEST(ElementSheet, TransitionWrittenBackInMetresUnderFeet) {
  SheetFixture f;
  f.sheet.SetMeasureSystem(2);
  Shown s = TransitionOf();
  f.ShowTrans(s);
  auto& page = static_cast<CqDialogTransition&>(f.Page());
  EXPECT_EQ(page.Text(CqDialogTransition::kLengthResult), "    262.549");
  page.OnOK();
  f.Pump();
  EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgWrittenBack, 3, 6, true}));
  EXPECT_NEAR(s.table.Length()->Get(), 80.025, 2e-4);
  EXPECT_DOUBLE_EQ(s.table.TransParameter()->Get(), 200.0);
  EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten);
}

TEST(ElementSheet, SwappingShowsNoOldPageAgain) {
  testsupport::CaptureMessageBox boxes;
  SheetFixture f;
  auto a = std::make_unique<Shown>(Element(7, 0, 0, 80, 2, 0.0, 500.0, 200.0), nullptr);
  auto b = std::make_unique<Shown>(Element(8, 80, 2, 160, 8, 500.0, 0.0, 200.0), nullptr);
  f.sheet.ShowRevTrans(7, &a->calculatedPtr, &a->tablePtr, &b->calculatedPtr, &b->tablePtr, 1);
  const size_t warnings = boxes.Boxes().size();
  EXPECT_EQ(warnings, 1u);  // the active page's element has no segment type
  f.Pump();
  EXPECT_EQ(f.sheet.m_transElementNumber, 7);
  // The host drops the pair before it shows a straight: the second page,
  // next in line, must not look at its element.
  a.reset();
  b.reset();
  Shown line = StraightAt(6);
  f.ShowLine(line);
  EXPECT_EQ(f.sheet.PageCount(), 1);
  EXPECT_EQ(f.Page().TemplateId(), CqDialogLine::kTemplateId);
  EXPECT_EQ(boxes.Boxes().size(), warnings);
}

// Once the user abandons an element (Delete, Cancel) or the host shows
// another, the sheet writes nothing more into the host's data, wherever the
// host's own pointer variable points next.
TEST(ElementSheet, AnAbandonedElementIsWrittenNoMore) {
  struct Case {
    const char* name;
    int press;  // 0: another element shown
  } const cases[] = {
      {"delete", CqDialogLine::kDelete}, {"cancel", platform::kIdCancel}, {"another shown", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetFixture f;
    Shown first = StraightAt(6), next(Element(7, 100, 0, 200, 0), "Fast"), other = StraightAt(8);
    Table* hostVariable = &first.table;
    ASSERT_EQ(f.sheet.ShowLine(&first.calculatedPtr, &hostVariable, 1), 1);
    platform::PropertyPage& page = f.Page();
    page.ReplaceText(CqDialogLine::kSecondEast, "3");
    if (c.press) {
      ASSERT_TRUE(page.Click(c.press));
    } else {
      f.ShowLine(other);
      page.ReplaceText(CqDialogLine::kSecondEast, "3");
    }
    // The host moves its variable on to the next element without showing
    // it, and the user goes on pressing.
    hostVariable = &next.table;
    page.Click(CqDialogLine::kCalculate);
    page.SpinClick(CqDialogLine::kSecondSpin, true);
    f.Pump();
    EXPECT_DOUBLE_EQ((*next.table.StartPoint())[0], 100.0);
    EXPECT_DOUBLE_EQ((*next.table.EndPoint())[1], 0.0);
    EXPECT_DOUBLE_EQ((*first.table.EndPoint())[1], 0.0);
  }
}

// An update the page posted for one element and delivered after the host
// showed another is for an element no longer shown: it is dropped.
TEST(ElementSheet, ALateUpdateReachesNoOtherElement) {
  SheetFixture f;
  Shown line = StraightAt(6), arc = ArcOf(500.0);
  f.ShowLine(line);
  f.Page().SpinClick(CqDialogLine::kSecondSpin, true);
  f.ShowArc(arc);
  f.Pump();
  EXPECT_DOUBLE_EQ((*arc.table.StartPoint())[0], 0.0);
  EXPECT_DOUBLE_EQ((*arc.table.EndPoint())[0], 100.0);
  EXPECT_DOUBLE_EQ((*arc.table.EndPoint())[1], 10.0);
  EXPECT_DOUBLE_EQ((*line.table.EndPoint())[1], 0.0);
  EXPECT_EQ(f.owner.Numbers(), (std::vector<unsigned>{S::kMsgShowAnother}));
}

// A spin moves the value in its edit too: what the user confirms next is
// the moved value.
TEST(ElementPages, APointSpinShowsTheMovedPoint) {
  for (const bool arc : {false, true}) {
    SCOPED_TRACE(arc ? "arc" : "line");
    SheetFixture f;
    Shown s = arc ? ArcOf(500.0) : StraightAt(6);
    arc ? f.ShowArc(s) : f.ShowLine(s);
    const int spin = arc ? CqDialogArc::kSecondSpin : CqDialogLine::kSecondSpin;
    const int next = arc ? CqDialogArc::kNext : CqDialogLine::kNext;
    const int east = arc ? CqDialogArc::kSecondEast : CqDialogLine::kSecondEast;
    f.Page().SpinClick(spin, true);
    f.Pump();
    const DT_Punkt moved = *s.table.EndPoint();
    EXPECT_NE(f.Page().Text(east), arc ? "10" : "0");
    ASSERT_TRUE(f.Page().Click(next));
    f.Pump();
    EXPECT_EQ(f.owner.received.back(), (Received{S::kMsgWrittenBack, arc ? 2u : 1u, 5, true}));
    EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten | S::kFlagChanged | S::kFlagNext);
    EXPECT_DOUBLE_EQ((*s.table.EndPoint())[0], moved[0]);
    EXPECT_DOUBLE_EQ((*s.table.EndPoint())[1], moved[1]);
  }
}

// A second transition shown while the transition page is open is shown as
// a fresh one: its element number, its navigation and the owner's notice.
TEST(ElementSheet, ASecondTransitionIsShownAfresh) {
  SheetFixture f;
  Shown first = TransitionOf(), last(Element(9, 80, 2, 160, 8, 500.0, 0.0, 200.0), "Fast");
  f.ShowTrans(first);
  f.Pump();
  EXPECT_EQ(f.sheet.m_transElementNumber, 7);
  f.owner.received.clear();
  EXPECT_EQ(f.ShowTrans(last), 0);
  f.Pump();
  auto& page = static_cast<CqDialogTransition&>(f.Page());
  EXPECT_EQ(page.m_elementNumber, 9);
  EXPECT_EQ(f.sheet.m_transElementNumber, 9);
  EXPECT_TRUE(page.Enabled(CqDialogTransition::kPrevious));
  EXPECT_FALSE(page.Enabled(CqDialogTransition::kNext));
  EXPECT_EQ(f.owner.Numbers(), (std::vector<unsigned>{S::kMsgShowAnother, S::kMsgTransitionShown}));
  EXPECT_EQ(f.sheet.Caption(), "Transition Curve - Element number : 9");
}

// The first point of a straight that is not fixed is disabled: what is
// typed there reaches neither the page nor the host's element.
TEST(ElementPages, ADisabledPointTakesNoTyping) {
  SheetFixture f;
  Shown s = StraightAt(6, "Delvis");
  f.ShowLine(s);
  platform::PropertyPage& page = f.Page();
  ASSERT_FALSE(page.Enabled(CqDialogLine::kFirstEast));
  page.TypeText(CqDialogLine::kFirstEast, "7");
  page.ReplaceText(CqDialogLine::kFirstNorth, "9");
  EXPECT_FALSE(page.Enabled(CqDialogLine::kCalculate));
  page.OnOK();
  f.Pump();
  EXPECT_DOUBLE_EQ((*s.table.StartPoint())[0], 0.0);
  EXPECT_DOUBLE_EQ((*s.table.StartPoint())[1], 0.0);
  EXPECT_EQ(f.sheet.m_resultFlags, S::kFlagWritten);
}

// Typing a length into a transition without a curvature change (both radii
// 0) gives it no parameter; a length whose parameter would not be finite is
// refused with the number message and leaves the parameter.
TEST(ElementPages, TransitionParameterFollowsTheTypedLength) {
  struct Case {
    const char* name;
    double r1, r2;
    int measureSystem;
    const char* typed;
    const char* parameter;
    int messages;
  } const cases[] = {
      {"both radii zero", 0.0, 0.0, 1, "120", "0.000", 0},
      {"from a straight", 0.0, 500.0, 1, "125", "250.000", 0},
      {"in feet", 0.0, 500.0, 2, "410.105", "250.000", 0},  // 125 m
      {"not finite", 0.0, 1e300, 1, "1e20", "200", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::CaptureMessageBox boxes;
    SheetFixture f;
    f.sheet.SetMeasureSystem(c.measureSystem);
    Shown s(Element(7, 0, 0, 80, 2, c.r1, c.r2, 200.0), "Fast");
    f.ShowTrans(s);
    auto& page = static_cast<CqDialogTransition&>(f.Page());
    page.ReplaceText(CqDialogTransition::kLengthEdit, c.typed);
    EXPECT_EQ(page.Text(CqDialogTransition::kParameterEdit), c.parameter);
    ASSERT_EQ(boxes.Boxes().size(), static_cast<size_t>(c.messages));
    if (c.messages) {
      EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a number.");
    }
    page.Click(CqDialogTransition::kCalculate);
    f.Pump();
    EXPECT_TRUE(std::isfinite(s.table.TransParameter()->Get()));
    EXPECT_EQ(s.table.TransParameter()->Get(), platform::ParseDouble(c.parameter));
  }
}

// An owner that deletes the sheet when the user asks to close it.
class DeletingOwner : public platform::Window {
 public:
  S* sheet = nullptr;
  std::vector<unsigned> afterDelete;

 protected:
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM, platform::LPARAM) override {
    if (!sheet) {
      afterDelete.push_back(message);
    } else if (message == S::kMsgCloseRequest) {
      delete sheet;
      sheet = nullptr;
    }
    return 0;
  }
};

// The owner deletes the sheet from the close request of a confirmation:
// nothing of the sheet runs after that, neither its handler nor the pump
// that delivered the confirmation.
TEST(ElementSheet, DeletedFromItsOwnMessageItRunsNoFurther) {
  DeletingOwner owner;
  owner.sheet = new S("Elements", &owner);
  Shown s = StraightAt(6);
  owner.sheet->ShowLine(&s.calculatedPtr, &s.tablePtr, 1);
  S* sheet = owner.sheet;
  platform::PropertyPage* page = sheet->ActivePage();
  page->ReplaceText(CqDialogLine::kSecondEast, "3");
  page->Click(CqDialogLine::kCalculate);  // queued ahead of the confirmation
  page->OnOK();
  page->OnOK();
  EXPECT_EQ(sheet->PumpMessages(), 2);
  EXPECT_EQ(owner.sheet, nullptr);
  EXPECT_EQ(owner.afterDelete, std::vector<unsigned>{});
  // The live update before the confirmation was written; nothing after it.
  EXPECT_DOUBLE_EQ((*s.table.EndPoint())[1], 3.0);
}
