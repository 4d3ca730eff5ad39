/*
 * Exercises the window and dialog layer with no real window system behind it. Window subclasses
 * record what is sent to them at once and what is posted to a queue that PumpMessages drains. Form
 * drives a Dialog's controls by simulated typing, pasting, clicks, spins and key presses, and logs
 * PreTranslateMessage and the notification hooks in the order they run. A PropertySheet creates
 * its pages only when they are shown. A DropTarget sees the enter, over, drop or leave sequence
 * that DragOnto produces. The drag runner is process-wide, so the test that replaces it puts the
 * previous one back.
 */
#include <platform/dialog.h>
#include <platform/window.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The numbers sit above kWmUser, so the base WindowProc never treats them as its own messages.
constexpr unsigned kPing = platform::kWmUser + 1;
constexpr unsigned kPong = platform::kWmUser + 2;

// Records what reaches it; answers a ping by posting a pong to itself.
class Recorder : public platform::Window {
 public:
  std::vector<unsigned> seen;
  std::vector<bool> shows;

 protected:
  // Records every message. A ping answers 7 and queues a pong for the next pump; every other
  // message goes to the base handler.
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM w, platform::LPARAM l) override {
    seen.push_back(message);
    if (message == kPing) PostMessage(kPong);
    return message == kPing ? 7 : Window::WindowProc(message, w, l);
  }
  // shows gets one entry for each visibility change the window reports.
  void OnShowWindow(bool show) override { shows.push_back(show); }
};

constexpr int kEdit = 100;
constexpr int kList = 101;
constexpr int kSpin = 102;
constexpr int kCheck = 103;
constexpr int kButton = 104;

// Form holds an edit, a list placed at {0, 0, 50, 65}, a spin, a check box and a "Pick" button.
// log collects, in order, the pre-translation step ("char" or "key"), clicks and text updates.
class Form : public platform::Dialog {
 public:
  Form() : Dialog(10, "Form") {
    AddControl(kEdit);
    AddControl(kList, "", platform::ControlKind::kList).place = {0, 0, 50, 65};
    AddControl(kSpin, "", platform::ControlKind::kSpin);
    AddControl(kCheck, "", platform::ControlKind::kCheck);
    AddControl(kButton, "Pick", platform::ControlKind::kButton);
  }
  std::vector<std::string> log;
  bool swallowDigits = false;

  // Every key message is logged first. Returning true swallows a digit character while
  // swallowDigits is set, so the character never reaches the edit.
  bool PreTranslateMessage(const platform::Message& m) override {
    log.push_back(m.message == platform::kWmChar ? "char" : "key");
    return swallowDigits && m.message == platform::kWmChar && m.wParam >= '0' && m.wParam <= '9';
  }
  void OnCommand(int id) override {
    log.push_back("click " + std::to_string(id));
    // kButton ends the dialog with result 4 and skips the base handler. Other ids go on to
    // Dialog::OnCommand.
    if (id == kButton) return EndDialog(4);
    Dialog::OnCommand(id);
  }

 protected:
  void OnTextUpdate(int id) override { log.push_back("update " + Text(id)); }
  // Returning the delta unchanged lets SpinClick report the step the spin computed.
  platform::LRESULT OnSpinDelta(int, int delta) override { return delta; }
  platform::ControlColour OnCtlColor(int id, platform::ColourRequest r) override {
    // Only the edit's edit-colour request gets red; every other request gets a default
    // ControlColour.
    if (id == kEdit && r == platform::ColourRequest::kEdit) return {platform::kRed, true};
    return {};
  }
};

}  // namespace

// SendMessage runs WindowProc at once and returns its result; PostMessage only queues. The pump
// delivers the pong queued by the sent ping, then the posted ping, then the pong that this ping
// posts while the pump runs, for a total of 3.
TEST(Window, SendAnswersAtOncePostWaitsForThePump) {
  Recorder w;
  EXPECT_EQ(w.SendMessage(kPing), 7);
  EXPECT_EQ(w.seen, (std::vector<unsigned>{kPing}));
  ASSERT_EQ(w.Pending().size(), 1u);
  w.PostMessage(kPing);
  // The pump also delivers what is posted while it runs.
  EXPECT_EQ(w.PumpMessages(), 3);
  EXPECT_EQ(w.seen, (std::vector<unsigned>{kPing, kPong, kPing, kPong}));
  EXPECT_TRUE(w.Pending().empty());
}

namespace {

// Deleted by its owner from the message it handles.
class SelfDeleting : public platform::Window {
 public:
  // The vector belongs to the test and outlives the window.
  std::vector<unsigned>* seen = nullptr;

 protected:
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM, platform::LPARAM) override {
    seen->push_back(message);
    // After delete this the method returns a constant and touches no member.
    if (message == kPing) delete this;
    return 0;
  }
};

}  // namespace

// A window deleted from one of its own messages leaves nothing that runs:
// the pump that delivered the message stops, and a watch made before tells
// the window is gone.
TEST(Window, DeletedFromItsOwnMessageThePumpStops) {
  std::vector<unsigned> seen;
  auto* w = new SelfDeleting;
  w->seen = &seen;
  w->PostMessage(kPong);
  w->PostMessage(kPing);
  w->PostMessage(kPong);
  // The watch is taken before the pump so it can report the deletion afterwards.
  platform::WindowWatch watch(w);
  EXPECT_TRUE(watch.Alive());
  // Pumping stops after the ping that deleted the window. Two messages are delivered, and the last
  // pong is never run.
  EXPECT_EQ(w->PumpMessages(), 2);
  EXPECT_FALSE(watch.Alive());
  EXPECT_EQ(seen, (std::vector<unsigned>{kPong, kPing}));
}

// Queued messages of one number are dropped before they are delivered.
TEST(Window, DiscardPostedDropsOneNumber) {
  Recorder w;
  w.PostMessage(kPing);
  w.PostMessage(kPong);
  w.PostMessage(kPing);
  // DiscardPosted returns how many it dropped: both pings go and the pong stays.
  EXPECT_EQ(w.DiscardPosted(kPing), 2);
  EXPECT_EQ(w.PumpMessages(), 1);
  EXPECT_EQ(w.seen, (std::vector<unsigned>{kPong}));
}

TEST(Window, LifecycleShowNoticesCaptureAndMouse) {
  Recorder w;
  // A second CreateWindow on a window that already exists fails. The first true in shows comes
  // from creation, since the following ShowWindow(true) changes nothing.
  EXPECT_TRUE(w.CreateWindow(nullptr, {10, 20, 110, 120}));
  EXPECT_FALSE(w.CreateWindow(nullptr, {}));
  w.ShowWindow(true);  // no change, no notice
  w.ShowWindow(false);
  EXPECT_EQ(w.shows, (std::vector<bool>{true, false}));
  // ClientToScreen adds the window origin: {1, 2} plus {10, 20} gives {11, 22}.
  EXPECT_EQ(w.ClientToScreen({1, 2}), (platform::Point{11, 22}));
  // While redraw is off, Invalidate does not repaint, so only the second call counts: 1.
  w.SetRedraw(false);
  w.Invalidate();
  w.SetRedraw(true);
  w.Invalidate();
  EXPECT_EQ(w.Repaints(), 1);
  // MakePointParam packs both coordinates into one param, and PointOfParam unpacks them with the
  // negative x intact.
  const auto param = platform::MakePointParam(-3, 40);
  EXPECT_EQ(platform::PointOfParam(param), (platform::Point{-3, 40}));
  // kWmClose destroys the window, so Exists turns false.
  w.SendMessage(platform::kWmClose);
  EXPECT_FALSE(w.Exists());
}

TEST(Dialog, ListBoxSortsAsTextAndInsertsAtAPlace) {
  Form f;
  platform::DialogControl& list = *f.Control(kList);
  // InsertString with -1 appends, an index in range inserts there, and an index past the end
  // returns -1.
  EXPECT_EQ(list.InsertString(-1, "20"), 0);
  EXPECT_EQ(list.InsertString(0, "A"), 0);
  EXPECT_EQ(list.InsertString(5, "x"), -1);
  list.sorted = true;
  list.selection = 1;  // "20"
  // A sorted AddString inserts before the first item that compares greater as case-insensitive
  // text, without reordering what is already there. "100" goes before "A" at 0. "b" finds no
  // greater item and goes to the end at 3. The selection follows its item, so "20" moves from 1 to
  // 2.
  EXPECT_EQ(list.AddString("100"), 0);
  EXPECT_EQ(list.AddString("b"), 3);  // sorted without regard to case: after "A"
  EXPECT_EQ(list.items, (std::vector<std::string>{"100", "A", "20", "b"}));
  EXPECT_EQ(list.selection, 2);
  // ItemAt divides y by kListItemHeight. It returns -1 past the last item or, at x = 60, outside
  // the list's width.
  EXPECT_EQ(list.ItemAt({5, 2 * platform::kListItemHeight + 1}), 2);
  EXPECT_EQ(list.ItemAt({5, 4 * platform::kListItemHeight + 1}), -1);
  EXPECT_EQ(list.ItemAt({60, 1}), -1);
  // DeleteString returns the number of items left and clears the selection when the selected item
  // goes. Index 3 is then past the end.
  EXPECT_EQ(list.DeleteString(2), 3);
  EXPECT_EQ(list.selection, -1);
  EXPECT_EQ(list.DeleteString(3), -1);
}

TEST(Dialog, InputPassesPreTranslateThenReachesTheHandlers) {
  Form f;
  // TypeText focuses the edit and passes each character through PreTranslateMessage. After each
  // character the edit reports its new text through OnTextUpdate.
  f.TypeText(kEdit, "1a");
  EXPECT_EQ(f.FocusedControl(), kEdit);
  EXPECT_EQ(f.log, (std::vector<std::string>{"char", "update 1", "char", "update 1a"}));
  f.log.clear();
  f.swallowDigits = true;
  f.SetSel(kEdit, 0, -1);
  // With everything selected, the swallowed '5' changes nothing and 'b' replaces the selection,
  // leaving "b".
  f.TypeText(kEdit, "5b");
  EXPECT_EQ(f.Text(kEdit), "b");
  f.ReplaceText(kEdit, "");
  // Replacing with empty text still reports an update.
  EXPECT_EQ(f.log.back(), "update ");
  // Return presses the default-looking button; Escape cancels.
  f.log.clear();
  f.SetDefaultLook(kButton, true);
  // Return passes PreTranslateMessage ("key") and then clicks the default-look button, whose
  // OnCommand ends the dialog with 4.
  f.KeyDown(platform::kVkReturn);
  EXPECT_EQ(f.log, (std::vector<std::string>{"key", "click 104"}));
  EXPECT_EQ(f.Result(), 4);
  f.KeyDown(platform::kVkEscape);
  EXPECT_EQ(f.Result(), platform::kIdCancel);
}

TEST(Dialog, ClicksSpinsAndColours) {
  Form f;
  // Click toggles an enabled check box. It returns false for a disabled control or an unknown id.
  EXPECT_TRUE(f.Click(kCheck));
  EXPECT_EQ(f.Checked(kCheck), 1);
  f.Enable(kCheck, false);
  EXPECT_FALSE(f.Click(kCheck));
  EXPECT_FALSE(f.Click(999));
  // Under the default range (100..0) the upper arrow counts down.
  EXPECT_EQ(f.SpinClick(kSpin, true), -1);
  EXPECT_EQ(f.SpinClick(kSpin, false), 1);
  // With the range set to 0..100, the upper arrow counts up.
  f.Control(kSpin)->spinMinimum = 0;
  f.Control(kSpin)->spinMaximum = 100;
  EXPECT_EQ(f.SpinClick(kSpin, true), 1);
  EXPECT_EQ(f.ColourOf(kEdit), (platform::ControlColour{platform::kRed, true}));
  // The list has no colour of its own.
  EXPECT_EQ(f.ColourOf(kList), platform::ControlColour{});
}

// What the user does reaches only controls that are there, enabled and
// shown: typing, pasting, clicking and spinning.
TEST(Dialog, InputReachesOnlyEnabledShownControls) {
  struct Case {
    const char* name;
    bool enabled, shown;
  } const cases[] = {{"disabled", false, true}, {"hidden", true, false}};
  // Each case makes the edit and the spin unusable in one way. Focus is moved to the list first,
  // so a stray focus change would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form f;
    f.SetText(kEdit, "12");
    f.Enable(kEdit, c.enabled);
    f.Show(kEdit, c.shown);
    f.Enable(kSpin, c.enabled);
    f.Show(kSpin, c.shown);
    f.SetFocusTo(kList);
    f.TypeText(kEdit, "3");
    f.ReplaceText(kEdit, "45");
    EXPECT_EQ(f.Text(kEdit), "12");
    EXPECT_EQ(f.FocusedControl(), kList);
    EXPECT_EQ(f.SpinClick(kSpin, true), 0);
    // Nothing is logged, so input to these controls does not even reach PreTranslateMessage.
    EXPECT_EQ(f.log, std::vector<std::string>{});
  }
}

// A click on a radio button checks it and clears the others of its group:
// the radio buttons next to it in the dialog's order.
TEST(Dialog, ARadioGroupHasOneCheckedButton) {
  Form f;
  // 300 to 302 are adjacent and form one group. The edit 310 breaks the run, so 311 starts another
  // group.
  for (const int id : {300, 301, 302}) f.AddControl(id, "", platform::ControlKind::kRadio);
  f.AddControl(310, "", platform::ControlKind::kEdit);
  f.AddControl(311, "", platform::ControlKind::kRadio);
  f.SetCheck(300, 1);
  f.SetCheck(311, 1);
  EXPECT_TRUE(f.Click(302));
  EXPECT_EQ(f.Checked(300), 0);
  EXPECT_EQ(f.Checked(301), 0);
  EXPECT_EQ(f.Checked(302), 1);
  EXPECT_EQ(f.Checked(311), 1);  // another group
  // Clicking a checked radio button leaves it checked; it does not toggle.
  EXPECT_TRUE(f.Click(302));     // clicked again: stays checked
  EXPECT_EQ(f.Checked(302), 1);
}

// A digits-only edit takes a pasted text only when it is all digits.
TEST(Dialog, ADigitsOnlyEditRefusesPastedText) {
  struct Case {
    const char* pasted;
    const char* kept;
  } const cases[] = {{"abc", "7"}, {"12a", "7"}, {"-5", "7"}, {"0042", "0042"}, {"", ""}};
  // Only text made entirely of digits, or empty text, replaces the content; the sign in "-5" is
  // not a digit. A refused paste keeps "7" and logs nothing, and an accepted one logs one update.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    Form f;
    f.Control(kEdit)->digitsOnly = true;
    f.SetText(kEdit, "7");
    f.ReplaceText(kEdit, c.pasted);
    EXPECT_EQ(f.Text(kEdit), c.kept);
    EXPECT_EQ(f.log.size(), std::string(c.kept) == "7" ? 0u : 1u);
  }
}

TEST(Dialog, ProgressControlSteps) {
  Form f;
  platform::DialogControl& bar = f.AddControl(200, "", platform::ControlKind::kProgress);
  bar.progressUpper = 25;
  // StepProgress returns the position before the step, which is 10 by default here. From 20 the
  // step reaches 30, past the upper bound of 25, and wraps to 5.
  EXPECT_EQ(bar.StepProgress(), 0);
  EXPECT_EQ(bar.StepProgress(), 10);
  EXPECT_EQ(bar.StepProgress(), 20);
  EXPECT_EQ(bar.progressPosition, 5);  // past the end it starts again
  // SetProgressPosition clamps 99 to 25 and returns the old 5. OffsetProgress clamps 25 - 30 at 0
  // and returns the old 25.
  EXPECT_EQ(bar.SetProgressPosition(99), 5);
  EXPECT_EQ(bar.progressPosition, 25);
  EXPECT_EQ(bar.OffsetProgress(-30), 25);
  EXPECT_EQ(bar.progressPosition, 0);
}

namespace {

// Page counts its OnInitDialog calls and records visibility changes, to show when the sheet
// creates and swaps it.
class Page : public platform::PropertyPage {
 public:
  explicit Page(const char* title) : PropertyPage(1, title) {}
  std::vector<bool> shows;
  int inits = 0;
  bool OnInitDialog() override {
    ++inits;
    return PropertyPage::OnInitDialog();
  }

 protected:
  void OnShowWindow(bool show) override { shows.push_back(show); }
};

}  // namespace

// AddPage links each page to the sheet. Create makes only the active page, b at index 1, so a
// stays uncreated and b is initialised once. SetActivePage(0) hides b and shows a. Removing the
// active page destroys a and activates b, which has moved into index 0.
TEST(PropertySheet, PagesAreMadeWhenShownAndSwapped) {
  Page a("A"), b("B"), c("C");
  Recorder owner;
  platform::PropertySheet sheet("Sheet", &owner, 1);
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  EXPECT_EQ(a.Sheet(), &sheet);
  EXPECT_TRUE(sheet.Create(&owner));
  EXPECT_EQ(sheet.Owner(), &owner);
  EXPECT_EQ(sheet.ActivePage(), &b);
  EXPECT_FALSE(a.Exists());
  EXPECT_EQ(b.inits, 1);
  sheet.SetActivePage(0);
  EXPECT_EQ(b.shows, (std::vector<bool>{true, false}));
  EXPECT_TRUE(a.Visible());
  sheet.AddPage(&c);
  sheet.RemovePage(0);  // the active page goes: the next takes its place
  EXPECT_FALSE(a.Exists());
  EXPECT_EQ(sheet.ActivePage(), &b);
  EXPECT_EQ(b.shows.back(), true);
  // Index 1 is now c, so removing it leaves b alone and active at index 0.
  sheet.RemovePage(1);
  EXPECT_EQ(sheet.PageCount(), 1);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
}

namespace {

// Target answers enter and over with copy when Control is held, move otherwise, and none while
// accept is false. It records every call.
class Target : public platform::DropTarget {
 public:
  bool accept = true;
  std::vector<std::string> calls;
  int OnDragEnter(platform::Window*, platform::DataSource& d, unsigned keys,
                  platform::Point) override {
    calls.push_back("enter " + d.Text());
    if (!accept) return platform::kDropNone;
    return (keys & platform::kMkControl) ? platform::kDropCopy : platform::kDropMove;
  }
  int OnDragOver(platform::Window*, platform::DataSource&, unsigned keys,
                 platform::Point) override {
    calls.push_back("over");
    if (!accept) return platform::kDropNone;
    return (keys & platform::kMkControl) ? platform::kDropCopy : platform::kDropMove;
  }
  void OnDragLeave(platform::Window*) override { calls.push_back("leave"); }
  bool OnDrop(platform::Window*, platform::DataSource&, int, platform::Point) override {
    calls.push_back("drop");
    return true;
  }
};

}  // namespace

TEST(DragAndDrop, TheWindowSystemDropsOnlyWhatTheSourceAllows) {
  Recorder w;
  Target t;
  // Register succeeds only once for the same window.
  EXPECT_TRUE(t.Register(&w));
  EXPECT_FALSE(t.Register(&w));
  platform::DataSource data;
  data.SetText("10");
  // DragOnto calls enter and over, then drop only if the effect the target asks for is among the
  // allowed ones.
  EXPECT_EQ(platform::DragOnto(t, data, platform::kDropMove, 0, {}), platform::kDropMove);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"enter 10", "over", "drop"}));
  t.calls.clear();
  // Control asks for a copy, which a move-only drag does not drop.
  EXPECT_EQ(platform::DragOnto(t, data, platform::kDropMove, platform::kMkControl, {}),
            platform::kDropNone);
  EXPECT_EQ(t.calls.back(), "leave");
  // Without a runner nobody drops; a runner decides the effect.
  EXPECT_EQ(platform::DoDragDrop(data, platform::kDropMove), platform::kDropNone);
  auto previous = platform::SetDragRunner([&](platform::DataSource& d, int allowed) {
    return platform::DragOnto(t, d, allowed, 0, {});
  });
  EXPECT_EQ(platform::DoDragDrop(data, platform::kDropMove), platform::kDropMove);
  platform::SetDragRunner(previous);
}
