#include <gtest/gtest.h>
#include <platform/registry.h>
#include <testsupport/scoped_env.h>

#include <cstdint>

#include "progress_window.h"

namespace {

using plugins::CProgressWnd;
using Input = CProgressWnd::Input;

// Every window test keeps its remembered position in a registry of its own
// and answers the pump with the inputs it queues.
class ProgressWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CProgressWnd::SetInputSource([this](CProgressWnd&) {
      std::vector<Input> now;
      now.swap(inputs);
      return now;
    });
    plugins::MainWindow() = plugins::MainWindowState();
  }
  void TearDown() override {
    CProgressWnd::SetInputSource(previous_);
    CProgressWnd::RefuseCreation(false);
    plugins::MainWindow() = plugins::MainWindowState();
  }
  void Remember(int x, int y) {
    const char* key = "Software\\Tessmar\\TransFitPlug\\Settings";
    platform::Registry::SetDword(platform::Hive::CurrentUser, key, "X", static_cast<uint32_t>(x));
    platform::Registry::SetDword(platform::Hive::CurrentUser, key, "Y", static_cast<uint32_t>(y));
  }
  testsupport::EnvFolder registry{"TESSMAR_REGISTRY_DIR"};
  std::vector<Input> inputs;

 private:
  CProgressWnd::InputSource previous_;
};

}  // namespace

TEST(ProgressWindowLayout, FollowsTheFontAndTheButtonLabel) {
  // Font 7 x 15, edges 2, frame 3, caption 20.
  plugins::ProgressLayout l = plugins::LayOutProgressWindow(4, " Cancel ");
  EXPECT_EQ(l.clientWidth, 384);
  EXPECT_EQ(l.text, (plugins::Rect{10, 10, 374, 70}));
  // " Cancel " and two blanks: 10 characters, 4 edge widths, 3 edge heights.
  EXPECT_EQ(l.button, (plugins::Rect{296, 80, 374, 101}));
  EXPECT_EQ(l.bar, (plugins::Rect{10, 82, 286, 99}));
  EXPECT_EQ(l.clientHeight, 111);
  EXPECT_EQ(l.windowWidth, 390);
  EXPECT_EQ(l.windowHeight, 111 + 20 + 6);

  plugins::SystemLook look;
  look.lineHeight = 20;
  look.charWidth = 10;
  const plugins::SystemLook old = plugins::SetSystemLook(look);
  l = plugins::LayOutProgressWindow(2, "Ok");
  plugins::SetSystemLook(old);
  EXPECT_EQ(l.text.bottom, 50);
  EXPECT_EQ(l.button, (plugins::Rect{326, 60, 374, 86}));
  EXPECT_EQ(l.bar.right, 316);
}

TEST(ProgressWindowLayout, RememberedPlaceOnlyWhenOnTheScreen) {
  struct Case {
    int x, y;
    plugins::ScreenPoint expected;
  } cases[] = {
      {0, 0, {0, 0}},        {1023, 767, {1023, 767}}, {-1, -1, {312, 334}},
      {-1, 200, {312, 334}}, {1024, 200, {312, 334}},  {200, 768, {312, 334}},
      {200, -5, {312, 334}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(plugins::PlaceProgressWindow(c.x, c.y, 400, 100), c.expected);
  }
}

TEST_F(ProgressWnd, RemembersWhereTheUserLeftIt) {
  int x = 0, y = 0;
  CProgressWnd::RememberedPosition(&x, &y);
  EXPECT_EQ(x, -1);
  {
    CProgressWnd w("Work");
    const plugins::ScreenPoint centre =
        plugins::PlaceProgressWindow(-1, -1, w.Layout().windowWidth, w.Layout().windowHeight);
    EXPECT_EQ(w.Left(), centre.x);
    EXPECT_EQ(w.Top(), centre.y);
    w.Move(40, 50);
  }  // deleting destroys the window, which remembers its place
  CProgressWnd::RememberedPosition(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
  {
    CProgressWnd w("Work");
    EXPECT_EQ(w.Left(), 40);
    EXPECT_EQ(w.Top(), 50);
    w.SetRememberPosition(false);
    w.Move(60, 70);
  }
  CProgressWnd::RememberedPosition(&x, &y);
  EXPECT_EQ(x, 40);
  // A place off the screen (another display once) is not used.
  Remember(5000, 50);
  CProgressWnd w("Work");
  EXPECT_NE(w.Left(), 5000);
  EXPECT_EQ(w.Top(), (plugins::System().screenHeight - w.Layout().windowHeight) / 2);
}

TEST_F(ProgressWnd, CaptionRangeAndClear) {
  CProgressWnd w("Work");
  EXPECT_EQ(w.Caption(), "Work");
  w.SetRange(10, 10, 1);
  w.SetPos(5);
  EXPECT_EQ(w.Caption(), "Work [0%]");  // no span: 0 %
  w.SetRange(0, 200, 50);
  EXPECT_EQ(w.SetPos(0), 10);  // the bar's old position, clamped into its range
  EXPECT_EQ(w.StepIt(), 0);
  EXPECT_EQ(w.Caption(), "Work [25%]");
  EXPECT_EQ(w.OffsetPos(-25), 50);
  EXPECT_EQ(w.Caption(), "Work [12%]");
  w.SetText("Line one\nLine two");
  w.Hide();
  w.SetPos(100);  // showing progress shows the window again
  EXPECT_TRUE(w.Visible());
  w.Cancel();
  ASSERT_TRUE(w.Cancelled());
  w.Clear();
  EXPECT_FALSE(w.Cancelled());
  EXPECT_EQ(w.Text(), "");
  EXPECT_EQ(w.Position(), 0);
  EXPECT_EQ(w.Bar().GetPos(), 0);
  w.SetPos(0);
  EXPECT_EQ(w.Caption(), "Work [0%]");
  // With a snake bar the caption is the title alone.
  w.Bar().SetStyle(plugins::kStyleSnake);
  w.Clear();
  w.SetPos(100);
  EXPECT_EQ(w.Caption(), "Work");
  // Steps beyond the int range stop at its end.
  w.SetPos(INT32_MAX);
  w.OffsetPos(1);
  w.StepIt();
  EXPECT_EQ(w.Position(), INT32_MAX);
}

TEST_F(ProgressWnd, ModalWindowCancelledByAClickOnItsButton) {
  CProgressWnd w;
  ASSERT_TRUE(w.GoModal("Work"));
  EXPECT_TRUE(w.Modal());
  EXPECT_FALSE(plugins::MainWindow().enabled);
  w.Move(100, 100);
  const plugins::Rect button = w.Layout().button;
  inputs = {Input(Input::kLeftButtonUp, button.left - 1, button.top), Input::kOther};
  w.PeekAndPump();
  EXPECT_TRUE(w.HasFocus());
  EXPECT_FALSE(w.Cancelled());
  inputs = {Input(Input::kLeftButtonUp, button.left, button.bottom - 1), Input::kEscape};
  w.PeekAndPump(false);
  EXPECT_TRUE(w.Cancelled());
  // Closed: the main window is enabled again and brought forward, and the
  // window's place is remembered.
  EXPECT_FALSE(w.Exists());
  EXPECT_TRUE(plugins::MainWindow().enabled);
  EXPECT_EQ(plugins::MainWindow().foregroundRequests, 1);
  int x = 0, y = 0;
  CProgressWnd::RememberedPosition(&x, &y);
  EXPECT_EQ(x, 100);
}

TEST_F(ProgressWnd, EscapeAndQuit) {
  CProgressWnd w("Work");
  // A quit request goes on to the application and ends this pump; the input
  // behind it waits for the next one.
  inputs = {Input::kOther, Input::kQuit, Input::kEscape};
  w.PeekAndPump(true);
  EXPECT_TRUE(w.QuitPosted());
  EXPECT_FALSE(w.Cancelled());
  w.PeekAndPump(true);
  EXPECT_TRUE(w.Cancelled());
  EXPECT_FALSE(w.Visible());
  EXPECT_TRUE(w.Exists());  // a modeless window stays until its owner closes it
  EXPECT_TRUE(plugins::MainWindow().enabled);
}

TEST_F(ProgressWnd, AutoStepTicks) {
  CProgressWnd w("Work");
  w.SetRange(0, 10, 2);
  w.Tick();
  EXPECT_EQ(w.Position(), 0);  // no timer yet
  w.SetAutoStep(true, 100);
  w.SetAutoStep(true, 250);  // replaces the first
  EXPECT_EQ(w.AutoStepTimer(), CProgressWnd::kAutoStepTimer);
  EXPECT_EQ(w.AutoStepInterval(), 250);
  w.Tick();
  w.Tick();
  EXPECT_EQ(w.Position(), 4);
  EXPECT_EQ(w.Caption(), "Work [40%]");
  w.SetAutoStep(false);
  w.Tick();
  EXPECT_EQ(w.Position(), 4);
}

TEST_F(ProgressWnd, WaitForButton) {
  CProgressWnd w("Work");
  // Headless, nobody presses it: the wait ends at once.
  EXPECT_FALSE(w.WaitForButton());
  EXPECT_EQ(w.ButtonLabel(), "Ok");
  const plugins::Rect button = w.Layout().button;
  inputs = {Input::kEscape, Input(Input::kLeftButtonUp, button.left + 1, button.top + 1)};
  EXPECT_TRUE(w.WaitForButton());
  EXPECT_FALSE(w.Visible());
  const plugins::Painting p = w.Paint();
  EXPECT_EQ(p.texts.back().text, "Ok");
}

TEST_F(ProgressWnd, WithoutAWindowOnlyValuesAreKept) {
  CProgressWnd::RefuseCreation(true);
  CProgressWnd w("Work");
  EXPECT_FALSE(w.Exists());
  EXPECT_FALSE(w.GoModal("Work"));
  EXPECT_TRUE(plugins::MainWindow().enabled);
  w.SetText("ignored");
  EXPECT_EQ(w.Text(), "");
  w.SetRange(0, 4, 1);
  w.SetPos(2);
  EXPECT_EQ(w.Position(), 2);
  EXPECT_EQ(w.Upper(), 4);
  EXPECT_EQ(w.Caption(), "Work");
  EXPECT_FALSE(w.Visible());
  EXPECT_TRUE(w.Paint().rects.empty());
  w.DestroyWindow();
  int x = 0;
  CProgressWnd::RememberedPosition(&x, nullptr);
  EXPECT_EQ(x, -1);  // nothing to remember
}
