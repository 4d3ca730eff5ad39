/*
 * Runs the vertical point dialog CqDialogModal and the reference point dialog CqDialogRef without
 * a user through testsupport::ScriptedDialogRunner. Its act callback edits the live dialog,
 * answers scripts the buttons pressed, and shown records each dialog as displayed. Values go in
 * with InitValues and a decimal count; GetValues returns the typed values only after an accepted
 * OK.
 */
#include <dialogs/CqDialogModal.h>
#include <gtest/gtest.h>
#include <testsupport/dialog_runner.h>

TEST(VerticalPointDialog, ValuesRoundThroughTheirTextAndComeBackAfterOk) {
  CqDialogModal d;
  // With 2 decimals the values are rounded as they are set, before any run: 1234.5678 reads back
  // as 1234.57 and 12.34567 as 12.35.
  d.InitValues(1234.5678, 12.34567, 800, 2);
  double station = 0, height = 0, radius = 0;
  d.GetValues(station, height, radius);
  EXPECT_EQ(station, 1234.57);
  EXPECT_EQ(height, 12.35);
  EXPECT_EQ(radius, 800);

  testsupport::ScriptedDialogRunner runner;
  // The radius typed here while the dialog is shown is what GetValues must return once OK ends the
  // run.
  runner.act = [](platform::Dialog& dialog) { dialog.SetText(CqDialogModal::kRadiusEdit, "1500"); };
  d.InitTitle("Vertical point 7");
  d.InitTexts("Km", "H", "R");
  EXPECT_EQ(d.DoModal(), platform::kIdOk);
  // shown[0] is the snapshot of the first dialog displayed: the station edit holds the rounded
  // text, and the labels hold the InitTexts strings in order.
  const auto& shown = runner.shown[0];
  EXPECT_EQ(shown.caption, "Vertical point 7");
  EXPECT_EQ(shown.Text(CqDialogModal::kStationEdit), "1234.57");
  EXPECT_EQ(shown.Text(CqDialogModal::kStationLabel), "Km");
  EXPECT_EQ(shown.Text(CqDialogModal::kHeightLabel), "H");
  EXPECT_EQ(shown.Text(CqDialogModal::kRadiusLabel), "R");
  d.GetValues(station, height, radius);
  EXPECT_EQ(radius, 1500);
}

TEST(VerticalPointDialog, HiddenAndDisabledFieldsByIndex) {
  struct Case {
    int hide, disable;
    int hiddenEdit, hiddenLabel, disabledEdit;
  } cases[] = {
      {2, 0, CqDialogModal::kRadiusEdit, CqDialogModal::kRadiusLabel, CqDialogModal::kStationEdit},
      {3, -1, 0, 0, 0},  // indices out of range do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hide);
    testsupport::ScriptedDialogRunner runner;
    CqDialogModal d;
    d.HideText(c.hide);
    d.DisableText(c.disable);
    d.DoModal();
    for (const platform::DialogControl& control : runner.shown[0].controls) {
      SCOPED_TRACE(control.id);
      const bool hidden = control.id == c.hiddenEdit || control.id == c.hiddenLabel;
      EXPECT_EQ(control.visible, !hidden);
      // Disabling index 0 disables control 1122 together with the station edit; a disabledEdit of
      // 0 marks the case where nothing may be disabled.
      const bool disabled =
          c.disabledEdit != 0 && (control.id == c.disabledEdit || control.id == 1122);
      EXPECT_EQ(control.enabled, !disabled);
    }
  }
  CqDialogModal d;
  platform::DialogControl* edit = nullptr;
  platform::DialogControl* label = nullptr;
  // For a valid index GetEditAndStatic fills both pointers and returns 1; index 1 is the height
  // pair. Index 3 is out of range and gives 0.
  ASSERT_EQ(d.GetEditAndStatic(1, edit, label), 1);
  EXPECT_EQ(edit->id, CqDialogModal::kHeightEdit);
  EXPECT_EQ(label->id, CqDialogModal::kHeightLabel);
  EXPECT_EQ(d.GetEditAndStatic(3, edit, label), 0);
}

TEST(ReferencePointDialog, PickEndsWithFourAndKeepsTheEarlierValues) {
  // Station 10.0004 with 3 decimals is held as 10.0. Only OK takes the typed 99.5, while Pick,
  // which ends with kPickResult, and Cancel keep the earlier values.
  struct Case {
    const char* name;
    int press;
    int result;
    double station;
  } cases[] = {
      {"pick", CqDialogRef::kPickButton, CqDialogRef::kPickResult, 10.0},
      {"OK", CqDialogRef::kOkButton, platform::kIdOk, 99.5},
      {"Cancel", platform::kIdCancel, platform::kIdCancel, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedDialogRunner runner;
    runner.answers = {c.press};
    runner.act = [](platform::Dialog& dialog) {
      dialog.SetText(CqDialogRef::kStationEdit, "99.5");
    };
    CqDialogRef d;
    d.InitValues(10.0004, 20.0, 30.0, 3);
    EXPECT_EQ(d.DoModal(), c.result);
    double station = 0, east = 0, north = 0;
    d.GetValues(station, east, north);
    EXPECT_EQ(station, c.station);
    EXPECT_EQ(east, 20.0);
    EXPECT_EQ(north, 30.0);
  }
}

TEST(ReferencePointDialog, DefaultButtonLookAndFocus) {
  // pick 1 makes the Pick button the default and 0 the OK button. The default one has the focus
  // and the default look, and Return presses it.
  for (const int pick : {1, 0}) {
    SCOPED_TRACE(pick);
    testsupport::ScriptedDialogRunner runner;
    int focus = 0;
    runner.act = [&](platform::Dialog& dialog) {
      focus = dialog.FocusedControl();
      // Return presses whichever button looks like the default.
      dialog.KeyDown(platform::kVkReturn);
    };
    CqDialogRef d;
    d.SetDefaultButton(pick);
    const int chosen = pick ? CqDialogRef::kPickButton : CqDialogRef::kOkButton;
    const int other = pick ? CqDialogRef::kOkButton : CqDialogRef::kPickButton;
    EXPECT_EQ(d.DoModal(), pick ? CqDialogRef::kPickResult : platform::kIdOk);
    EXPECT_EQ(focus, chosen);
    EXPECT_TRUE(d.Control(chosen)->defaultLook);
    EXPECT_FALSE(d.Control(other)->defaultLook);
  }
}

// An OK refused for one field takes none of them: Cancel, or Pick, then
// gives the values from before the run.
TEST(VerticalPointDialog, ARefusedOkTakesNoField) {
  // The comma makes the station text no number, so OK is refused and the valid height and radius
  // typed before it are dropped too.
  testsupport::ScriptedDialogRunner runner;
  runner.act = [](platform::Dialog& dialog) {
    dialog.SetText(CqDialogModal::kHeightEdit, "55");
    dialog.SetText(CqDialogModal::kRadiusEdit, "7000");
    dialog.SetText(CqDialogModal::kStationEdit, "12,5");
  };
  CqDialogModal d;
  d.InitValues(100.0, 10.0, 5000.0, 3);
  EXPECT_EQ(d.DoModal(), platform::kIdCancel);  // OK refused: nobody goes on
  double station = 0, height = 0, radius = 0;
  d.GetValues(station, height, radius);
  EXPECT_EQ(station, 100.0);
  EXPECT_EQ(height, 10.0);
  EXPECT_EQ(radius, 5000.0);
}

TEST(ReferencePointDialog, ARefusedOkTakesNoField) {
  // An OK sent inside the run is refused for the comma station and leaves the dialog open. The
  // scripted Pick then ends it, and GetValues still gives the values from before the run.
  testsupport::ScriptedDialogRunner runner;
  runner.answers = {CqDialogRef::kPickButton};
  runner.act = [](platform::Dialog& dialog) {
    dialog.SetText(CqDialogRef::kNorthEdit, "66");
    dialog.SetText(CqDialogRef::kEastEdit, "55");
    dialog.SetText(CqDialogRef::kStationEdit, "12,5");
    dialog.OnCommand(CqDialogRef::kOkButton);
    EXPECT_FALSE(dialog.Ended());
  };
  CqDialogRef d;
  d.InitValues(10.0, 20.0, 30.0, 3);
  EXPECT_EQ(d.DoModal(), CqDialogRef::kPickResult);
  double station = 0, east = 0, north = 0;
  d.GetValues(station, east, north);
  EXPECT_EQ(station, 10.0);
  EXPECT_EQ(east, 20.0);
  EXPECT_EQ(north, 30.0);
}
