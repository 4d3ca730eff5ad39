/*
 * Checks platform::Dialog's data exchange. LengthDialog ties a double, an int and a check box to
 * three control ids. A Typing runner, installed with SetDialogRunner, stands in for the user by
 * setting control texts and pressing a button. A refused field shows one message box and records
 * the control that failed.
 */
#include <platform/dialog.h>

#include <gtest/gtest.h>
#include <testsupport/capture_msgbox.h>

namespace {

constexpr int kLengthEdit = 1000;
constexpr int kCountEdit = 1001;
constexpr int kSwitchCheck = 1002;

class LengthDialog : public platform::Dialog {
 public:
  LengthDialog() : Dialog(1000, "Lengths") {
    // Registers each id so that Control(id) and the exchange calls find it.
    AddControl(kLengthEdit);
    AddControl(kCountEdit);
    AddControl(kSwitchCheck);
  }
  double length = 2.5;
  int count = 3;
  int on = 1;

 protected:
  void DoDataExchange(platform::DataExchange& dx) override {
    // Each Text is followed by the MinMax for the same id, so the range rule sees the value just
    // parsed. A text that does not parse leaves the member unchanged.
    dx.Text(kLengthEdit, length);
    dx.MinMax(kLengthEdit, length, 0.001, 100000.0);
    dx.Text(kCountEdit, count);
    dx.MinMax(kCountEdit, count, 1, 1000);
    dx.Check(kSwitchCheck, on);
  }
};

// A runner that types into the dialog, then presses a button.
struct Typing {
  std::vector<std::pair<int, std::string>> texts;
  int button = platform::kIdOk;
  int operator()(platform::Dialog& d) const {
    // OnInitDialog first fills the controls from the members; the typed texts then overwrite them.
    // If the button did not end the dialog (a refused OK), OnCancel ends it, so Result is
    // kIdCancel.
    d.OnInitDialog();
    for (const auto& [id, text] : texts) d.Control(id)->text = text;
    d.OnCommand(button);
    if (!d.Ended()) d.OnCancel();
    return d.Result();
  }
};

}  // namespace

TEST(Dialog, DefaultRunnerShowsAndAcceptsTheValues) {
  LengthDialog d;
  // The default runner presses OK without typing, so the controls show the members' own values.
  EXPECT_EQ(d.DoModal(), platform::kIdOk);
  EXPECT_EQ(d.Control(kLengthEdit)->text, "2.5");
  EXPECT_EQ(d.Control(kCountEdit)->text, "3");
  EXPECT_EQ(d.length, 2.5);
}

// As in the original framework, a field that parses is stored before its
// range rule refuses it; the dialog stays open on that field.
TEST(Dialog, RangeAndParseRulesRefuseOk) {
  struct Case {
    const char* name;
    std::string length, count;
    int result;
    double expectedLength;
    int failedControl;
  } cases[] = {
      {"within", "0.001", "1000", platform::kIdOk, 0.001, 0},
      {"upper bound", "100000", "1", platform::kIdOk, 100000.0, 0},
      {"too small", "0.0005", "5", platform::kIdCancel, 0.0005, kLengthEdit},
      {"too large", "200000", "5", platform::kIdCancel, 200000.0, kLengthEdit},
      {"count too large", "5", "1001", platform::kIdCancel, 5.0, kCountEdit},
      {"not a number", "abc", "5", platform::kIdCancel, 2.5, kLengthEdit},
      {"trailing text", "5m", "5", platform::kIdCancel, 2.5, kLengthEdit},
      {"too large for a double", "1e999", "5", platform::kIdCancel, 2.5, kLengthEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::CaptureMessageBox boxes;
    // The runner returned is put back at 639, so later tests get the default runner again.
    auto previous =
        platform::SetDialogRunner(Typing{{{kLengthEdit, c.length}, {kCountEdit, c.count}}});
    LengthDialog d;
    EXPECT_EQ(d.DoModal(), c.result);
    EXPECT_EQ(d.FailedControl(), c.failedControl);
    // "too small" stores 0.0005 before its range rule refuses it. "1e999" overflows a double and
    // does not parse, so 2.5 stays.
    EXPECT_EQ(d.length, c.expectedLength);
    EXPECT_EQ(boxes.Boxes().size(), c.result == platform::kIdOk ? 0u : 1u);
    platform::SetDialogRunner(previous);
  }
}

TEST(Dialog, CancelKeepsTheMembers) {
  // Cancel runs no exchange, so the typed "7" never reaches length.
  auto previous = platform::SetDialogRunner(Typing{{{kLengthEdit, "7"}}, platform::kIdCancel});
  LengthDialog d;
  EXPECT_EQ(d.DoModal(), platform::kIdCancel);
  EXPECT_EQ(d.length, 2.5);
  platform::SetDialogRunner(previous);
}
