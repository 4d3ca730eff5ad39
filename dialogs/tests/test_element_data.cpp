/*
 * Checks CqElementData, the panel that shows one element's length, speed, cant quantities and
 * deviation statistics. ShowData with pointers to element pointers fills the rows by kind and
 * measure system, and creates the window on the first show; a refill posts kMsgShowAnother to the
 * parent. The statistics overload updates only the deviation and variation. Further tests cover
 * double-click messages and dragging the panel with the mouse.
 */
#include <dialogs/CqElementData.h>
#include <gtest/gtest.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/dialog_runner.h>

#include <vector>

namespace {

using P = CqElementData;
using Received = testsupport::MessageRecorder::Received;

// The six rows that are shown for an arc or a transition and hidden for a straight.
constexpr int kCantRows[] = {P::kDeficiencyLabel, P::kDeficiencyValue, P::kExcessLabel,
                             P::kExcessValue,     P::kCantLabel,       P::kCantValue};

// A host element: length, radii, cants at both ends (mm) and speed (km/h).
struct Element {
  TierTabElementSporop element;
  // The panel takes the address of an element pointer, so each fixture keeps a pointer to its own
  // element.
  TierTabElementSporop* pointer = &element;
  // Lengths and radii go in through DT_Double setters, while cants and speed go through Init.
  Element(double length, double r1, double r2, double h1, double h2, int v) {
    DT_Double l(length), a(r1), b(r2);
    element.Length(&l);
    element.StartRadius(&a);
    element.EndRadius(&b);
    element.startCant.Init(h1);
    element.endCant.Init(h2);
    element.speed.Init(v);
  }
};

}  // namespace

// Each case feeds one shown element with a speed of 120 km/h and checks the labels and values that
// its kind and measure system produce.
TEST(ElementDataPanel, RowsByKindAndMeasureSystem) {
  struct Case {
    const char* name;
    int kind, measureSystem;
    double length, r1, r2, h1, h2;
    const char* lengthText;
    const char* labels[3];
    const char* values[3];  // I, E, h
    bool cantRowsShown;
  } cases[] = {
      // 11.8 x 120^2 / 600 = 283.2 mm of balance; 100 of it given as cant.
      {"arc",
       P::kArc,
       1,
       80,
       -600,
       -600,
       100,
       100,
       "   80.000",
       {"I", "E", "h"},
       {"  183.200", "    0.000", "  100.000"},
       true},
      {"arc in feet",
       P::kArc,
       2,
       100,
       600,
       600,
       150,
       150,
       "  328.083",
       {"I", "E", "h"},
       {"    0.437", "    0.000", "    0.492"},
       true},
      // Deficiency 283.2 - 20 = 263.2 over 100 m at 120 km/h: 87.733 mm/s;
      // the cant rises by 80 mm: 26.667 mm/s.
      {"transition",
       P::kTransition,
       1,
       100,
       0,
       600,
       20,
       100,
       "  100.000",
       {"dI", "dD", "dh"},
       {"   87.733", "   26.667", "   80.000"},
       true},
      {"straight",
       P::kStraight,
       1,
       250.5,
       0,
       0,
       0,
       0,
       "  250.500",
       {"I", "E", "h"},
       {"", "", ""},
       false},
  };
  // A new parent and panel for each case make every ShowData call a first show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MessageRecorder parent;
    Element first(10, 0, 0, 0, 0, 80), shown(c.length, c.r1, c.r2, c.h1, c.h2, 120);
    P panel(&parent);
    panel.SetMeasureSystem(c.measureSystem);
    // The arguments after the kind are a deviation of 1.0 and a variation of 2.345, followed by
    // the show flag.
    EXPECT_EQ(panel.ShowData(&first.pointer, &shown.pointer, c.kind, 1.0, 2.345, 1), 1);
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Caption(), "");
    EXPECT_EQ(panel.Text(P::kLengthValue), c.lengthText);
    EXPECT_EQ(panel.Text(P::kSpeedValue), "120");
    // In feet, 1.0 m shows as 3.3, since 1 / 0.3048 = 3.28; the variation is rounded to two
    // decimals as "2.35".
    EXPECT_EQ(panel.Text(P::kDeviationValue), c.measureSystem == 2 ? "3.3" : "1.0");
    EXPECT_EQ(panel.Text(P::kVariationValue), "2.35");
    EXPECT_EQ(panel.Text(P::kDeficiencyLabel), c.labels[0]);
    EXPECT_EQ(panel.Text(P::kExcessLabel), c.labels[1]);
    EXPECT_EQ(panel.Text(P::kCantLabel), c.labels[2]);
    EXPECT_EQ(panel.Text(P::kDeficiencyValue), c.values[0]);
    EXPECT_EQ(panel.Text(P::kExcessValue), c.values[1]);
    EXPECT_EQ(panel.Text(P::kCantValue), c.values[2]);
    for (const int id : kCantRows) EXPECT_EQ(panel.Shown(id), c.cantRowsShown) << id;
    EXPECT_TRUE(parent.received.empty());  // the first show makes the window
  }
}

// A missing or null element pointer, or a show flag of 0, makes ShowData return 0 and create no
// window.
TEST(ElementDataPanel, RefillsTellTheParentAndMissingArgumentsShowNothing) {
  testsupport::MessageRecorder parent;
  Element first(10, 0, 0, 0, 0, 80), arc(80, -600, -600, 100, 100, 120),
      straight(50, 0, 0, 0, 0, 160);
  P panel(&parent);
  TierTabElementSporop* none = nullptr;
  struct Missing {
    TierTabElementSporop** first;
    TierTabElementSporop** element;
    int show;
  } const missing[] = {{&none, &arc.pointer, 1},
                       {&first.pointer, &none, 1},
                       {nullptr, &arc.pointer, 1},
                       {&first.pointer, nullptr, 1},
                       {&first.pointer, &arc.pointer, 0}};
  for (const Missing& m : missing)
    EXPECT_EQ(panel.ShowData(m.first, m.element, P::kArc, 0, 0, m.show), 0);
  EXPECT_FALSE(panel.Exists());
  // The overload with element pointers shows nothing whatever it is given.
  EXPECT_EQ(panel.ShowData(first.pointer, arc.pointer, P::kArc, 1, 1, 1), 0);
  EXPECT_FALSE(panel.Exists());

  // After the first show, a refill with a straight returns 0, posts one kMsgShowAnother, shows the
  // straight's length and speed, and hides the cant rows.
  ASSERT_EQ(panel.ShowData(&first.pointer, &arc.pointer, P::kArc, 0, 0, 1), 1);
  EXPECT_EQ(panel.ShowData(&first.pointer, &straight.pointer, P::kStraight, 0, 0, 1), 0);
  EXPECT_EQ(parent.received, (std::vector<Received>{{P::kMsgShowAnother, 0, 0, false}}));
  EXPECT_EQ(panel.Text(P::kLengthValue), "   50.000");
  EXPECT_EQ(panel.Text(P::kSpeedValue), "160");
  EXPECT_FALSE(panel.Shown(P::kCantValue));
  // An unknown kind keeps the rows as they were: hidden, with the arc's
  // values.
  EXPECT_EQ(panel.ShowData(&first.pointer, &arc.pointer, 7, 0, 0, 1), 0);
  EXPECT_FALSE(panel.Shown(P::kCantValue));
  EXPECT_EQ(panel.Text(P::kCantValue), "  100.000");
  EXPECT_EQ(panel.Text(P::kLengthValue), "   80.000");
}

// The statistics overload returns 1 and sets its two rows even before any window exists: 10.0 m in
// feet is 32.8, and 0.126 is shown as "0.13".
TEST(ElementDataPanel, StatisticsAloneAlsoBeforeTheWindow) {
  P panel;
  panel.SetMeasureSystem(2);
  EXPECT_EQ(panel.ShowData(10.0, 0.126, 0), 1);
  EXPECT_FALSE(panel.Exists());
  EXPECT_EQ(panel.Text(P::kDeviationValue), "32.8");
  EXPECT_EQ(panel.Text(P::kVariationValue), "0.13");
  EXPECT_EQ(panel.Text(P::kLengthValue), "");
  Element first(10, 0, 0, 0, 0, 80), arc(80, -600, -600, 100, 100, 120);
  ASSERT_EQ(panel.ShowData(&first.pointer, &arc.pointer, P::kArc, 1, 1, 1), 1);
  const int repaints = panel.Repaints();
  // After an element is shown, only the statistics change: -1.0 m is -3.3 ft, and the 80 m length
  // stays at 262.467 ft. The panel repaints exactly once.
  EXPECT_EQ(panel.ShowData(-1.0, 50.0, 1), 1);
  EXPECT_EQ(panel.Text(P::kDeviationValue), "-3.3");
  EXPECT_EQ(panel.Text(P::kVariationValue), "50.00");
  EXPECT_EQ(panel.Text(P::kLengthValue), "  262.467");  // the element stays
  EXPECT_EQ(panel.Repaints(), repaints + 1);
}

// The panel's parent receives kMsgDoubleClick; a panel without a parent must survive the same
// message.
TEST(ElementDataPanel, DoubleClickTellsTheParentAndDragMovesThePanel) {
  using platform::kMkLButton;
  using platform::MakePointParam;
  testsupport::MessageRecorder parent;
  Element first(10, 0, 0, 0, 0, 80), arc(80, -600, -600, 100, 100, 120);
  P panel(&parent);
  ASSERT_EQ(panel.ShowData(&first.pointer, &arc.pointer, P::kArc, 0, 0, 1), 1);
  const platform::Rect start = panel.Place();
  EXPECT_EQ(start, platform::DialogUnitRect(0, 0, 55, 57));

  panel.SendMessage(platform::kWmLButtonDblClk, kMkLButton, MakePointParam(5, 5));
  EXPECT_EQ(parent.received.back(), (Received{P::kMsgDoubleClick, 0, 0, false}));
  P orphan;
  orphan.SendMessage(platform::kWmLButtonDblClk, kMkLButton, MakePointParam(5, 5));

  // Grabbed at (10, 12), the pointer moves by (20, 15), then by (-5, 40)
  // (client coordinates of the moved panel): the panel follows it.
  panel.SendMessage(platform::kWmLButtonDown, kMkLButton, MakePointParam(10, 12));
  EXPECT_TRUE(panel.HasCapture());
  panel.SendMessage(platform::kWmMouseMove, kMkLButton, MakePointParam(30, 27));
  EXPECT_EQ(panel.CurrentCursor(), platform::Cursor::kSizeAll);
  EXPECT_EQ(panel.Place(),
            (platform::Rect{start.left + 20, start.top + 15, start.right + 20, start.bottom + 15}));
  panel.SendMessage(platform::kWmMouseMove, kMkLButton, MakePointParam(5, 52));
  EXPECT_EQ(panel.Place().left, start.left + 15);
  EXPECT_EQ(panel.Place().top, start.top + 55);
  EXPECT_EQ(panel.Place().Width(), start.Width());
  // A move with another button held as well is no drag.
  const platform::Rect held = panel.Place();
  panel.SendMessage(platform::kWmMouseMove, kMkLButton | platform::kMkShift,
                    MakePointParam(40, 40));
  EXPECT_EQ(panel.Place(), held);
  // Releasing the button ends capture and restores the arrow, so later moves leave the panel where
  // it is.
  panel.SendMessage(platform::kWmLButtonUp, 0, MakePointParam(5, 52));
  EXPECT_FALSE(panel.HasCapture());
  EXPECT_EQ(panel.CurrentCursor(), platform::Cursor::kArrow);
  panel.SendMessage(platform::kWmMouseMove, kMkLButton, MakePointParam(50, 50));
  EXPECT_EQ(panel.Place(), held);

  // Losing the focus ends a drag too.
  panel.SendMessage(platform::kWmLButtonDown, kMkLButton, MakePointParam(10, 12));
  // A drag started again and then ended by losing focus also leaves the panel at the held place.
  panel.SetFocus();
  panel.KillFocus();
  panel.SendMessage(platform::kWmMouseMove, kMkLButton, MakePointParam(50, 50));
  EXPECT_EQ(panel.Place(), held);
}
