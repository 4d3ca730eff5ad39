/*
 * Runs CqDialogThemeCodes, whose four list boxes (unplaced, left, centre, right) are filled from
 * caller DT_IntListe codes and StrengListe texts handed over with the two InitLists overloads.
 * During each ScriptedDialogRunner run the tests drag items between the CqDragListBox controls,
 * type or paste codes, press keys and click check boxes. After OK the caller's lists are rewritten
 * from the boxes; after Cancel they stay as they were. DragItem drives a drag by installing a
 * platform drag runner for one left-button press.
 */
#include <base/DT_IntListe.h>
#include <base/StrengListe.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <gtest/gtest.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/dialog_runner.h>

#include <vector>

#include <dialogs/CqDragListBox.h>

namespace {

using Codes = CqDialogThemeCodes;
using Items = std::vector<std::string>;

// Copies the codes out in index order so a whole list compares with one EXPECT_EQ.
std::vector<int> Values(DT_IntListe& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Antall(); ++i) {
    DT_Int* v = nullptr;
    list.GetIndex(&v, i);
    out.push_back(v->Get());
  }
  return out;
}

Items Texts(StrengListe& list) {
  Items out;
  for (int i = 0; i < list.Antall(); ++i) {
    Streng* s = nullptr;
    list.GetIndex(&s, i);
    out.push_back(s->Get());
  }
  return out;
}

// The eight caller lists: unplaced 10, 20 and "A"; left 7.
struct Lists {
  DT_IntListe unplaced, left, centre, right;
  StrengListe unplacedText, leftText, centreText, rightText;
  Lists() {
    unplaced.LeggTil(new DT_Int(10));
    unplaced.LeggTil(new DT_Int(20));
    left.LeggTil(new DT_Int(7));
    unplacedText.LeggTilStreng("A");
  }
  // Integer lists and text lists go through separate InitLists overloads; both must be given for
  // the unplaced box to show "A" and the codes together.
  void HandTo(Codes& d) {
    d.InitLists(&unplaced, &left, &centre, &right);
    d.InitLists(&unplacedText, &leftText, &centreText, &rightText);
  }
};

// Presses the left button on item index of a list box, with a drag runner
// that carries the item onto target (keys held: keyState).
void DragItem(Codes& d, int fromList, int index, CqDragListBox* target, unsigned keyState = 0) {
  // When the pressed list box starts a drag, this runner drops the data on target's drop target at
  // (30, 30) with keyState as the held keys.
  auto previous = platform::SetDragRunner([&](platform::DataSource& data, int allowed) {
    return platform::DragOnto(target->Target(), data, allowed, keyState, {30, 30});
  });
  // The press point is made relative to the list box by subtracting its place, and lies 2 pixels
  // inside the item so it hits item index.
  const platform::Rect item = d.Control(fromList)->ItemRect(index);
  const platform::Rect box = d.Control(fromList)->place;
  d.ListBox(fromList)->SendMessage(
      platform::kWmLButtonDown, platform::kMkLButton,
      platform::MakePointParam(item.left - box.left + 2, item.top - box.top + 2));
  // Restoring the earlier runner keeps later drags from landing on this target.
  platform::SetDragRunner(previous);
}

}  // namespace

TEST(ThemeCodes, ShowsTextsBeforeCodesAndRefillsEveryListOnOk) {
  testsupport::ScriptedDialogRunner runner;
  Items shown;
  runner.act = [&](platform::Dialog& d) { shown = d.Control(Codes::kUnplacedList)->items; };
  Lists lists;
  Codes d;
  lists.HandTo(d);
  EXPECT_EQ(d.DoModal(), platform::kIdOk);
  EXPECT_EQ(shown, (Items{"A", "10", "20"}));
  EXPECT_EQ(runner.shown[0].templateId, Codes::kTemplateId);
  EXPECT_EQ(runner.shown[0].caption, "Feature codes:");
  // On OK each group's text list holds every item of its box, and its integer list holds a value
  // for each. The text "A" has no code and is written as 0, and code 7 gets the text "7".
  EXPECT_EQ(Texts(lists.unplacedText), (Items{"A", "10", "20"}));
  EXPECT_EQ(Values(lists.unplaced), (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(Values(lists.left), (std::vector<int>{7}));
  EXPECT_EQ(Texts(lists.leftText), (Items{"7"}));
}

TEST(ThemeCodes, DraggedCodesMoveBetweenGroups) {
  struct Case {
    const char* name;
    int target;
    unsigned keys;
    Items unplaced, left;
  } cases[] = {
      {"moved to the left group", Codes::kLeftList, 0, {"A", "20"}, {"10", "7"}},
      {"dropped on its own box", Codes::kUnplacedList, 0, {"A", "10", "20"}, {"7"}},
      // A copy asked for with Control is no move: the drag allows none.
      {"Control held", Codes::kLeftList, platform::kMkControl, {"A", "10", "20"}, {"7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedDialogRunner runner;
    runner.act = [&](platform::Dialog& dialog) {
      Codes& d = static_cast<Codes&>(dialog);
      // Item index 1 is "10", because "A" comes first. In the left box it lands before "7", since
      // items are kept in text order.
      DragItem(d, Codes::kUnplacedList, 1, d.ListBox(c.target), c.keys);
      EXPECT_EQ(d.Control(Codes::kUnplacedList)->items, c.unplaced);
      EXPECT_EQ(d.Control(Codes::kLeftList)->items, c.left);
      EXPECT_FALSE(d.ListBox(Codes::kUnplacedList)->Dragging());
    };
    Lists lists;
    Codes d;
    lists.HandTo(d);
    d.DoModal();
    EXPECT_EQ(Texts(lists.leftText), c.left);
  }
  // After OK the integer lists follow the boxes.
  testsupport::ScriptedDialogRunner runner;
  runner.act = [&](platform::Dialog& dialog) {
    Codes& d = static_cast<Codes&>(dialog);
    DragItem(d, Codes::kUnplacedList, 0, d.ListBox(Codes::kLeftList));
  };
  Lists lists;
  // With the only text removed, index 0 is "10", so code 10 moves and OK writes left as 10 then 7.
  lists.unplacedText.SlettAlleIListen(1);
  Codes d;
  lists.HandTo(d);
  d.DoModal();
  EXPECT_EQ(Values(lists.left), (std::vector<int>{10, 7}));
  EXPECT_EQ(Values(lists.unplaced), (std::vector<int>{20}));
}

TEST(ThemeCodes, DragScrollsNearTheEdgesOnly) {
  testsupport::ScriptedDialogRunner runner;
  runner.act = [&](platform::Dialog& dialog) {
    Codes& d = static_cast<Codes&>(dialog);
    CqDragListBox* left = d.ListBox(Codes::kLeftList);
    for (int i = 0; i < 20; ++i) d.Control(Codes::kLeftList)->AddString(std::to_string(i));
    platform::DataSource data;
    data.SetText("5");
    const int height = d.Control(Codes::kLeftList)->place.Height();
    CqDropTarget& target = left->Target();
    target.OnDragEnter(left, data, 0, {30, 30});
    // Two pixels above the bottom edge the box scrolls down one row and offers a move. Near the
    // top with Control held it scrolls back and offers a copy.
    EXPECT_EQ(target.OnDragScroll(left, 0, {30, height - 2}),
              platform::kDropScroll | platform::kDropMove);
    EXPECT_EQ(d.Control(Codes::kLeftList)->topIndex, 1);
    EXPECT_EQ(target.OnDragScroll(left, platform::kMkControl, {30, 2}),
              platform::kDropScroll | platform::kDropCopy);
    EXPECT_EQ(d.Control(Codes::kLeftList)->topIndex, 0);
    // In the middle of the box, or outside it, there is no scroll and no effect.
    EXPECT_EQ(target.OnDragScroll(left, 0, {30, 30}), platform::kDropNone);
    EXPECT_EQ(target.OnDragScroll(left, 0, {-5, 30}), platform::kDropNone);
  };
  Codes d;
  d.DoModal();
}

TEST(ThemeCodes, TypedCodesSortAsTextAndZeroIsNoCode) {
  testsupport::ScriptedDialogRunner runner;
  runner.act = [&](platform::Dialog& d) {
    // A typed "0" adds nothing. "00" is added and empties the edit, and is written as typed,
    // before "7".
    d.TypeText(Codes::kLeftEdit, "0");
    d.Click(Codes::kLeftAdd);
    EXPECT_EQ(d.Control(Codes::kLeftList)->items, (Items{"7"}));
    d.ReplaceText(Codes::kLeftEdit, "00");
    d.Click(Codes::kLeftAdd);
    EXPECT_EQ(d.Text(Codes::kLeftEdit), "");
    d.TypeText(Codes::kCentreEdit, "2x0");  // digits only
    d.Click(Codes::kCentreAdd);
    d.TypeText(Codes::kCentreEdit, "100");
    d.Click(Codes::kCentreAdd);
    d.TypeText(Codes::kRightEdit, "5");
    d.Click(Codes::kRightAdd);
    d.TypeText(Codes::kRightEdit, "5");
    d.Click(Codes::kRightAdd);  // once more
    // Centre codes are in text order, "100" before "20", with the selection on "100", the one
    // added last; the right box keeps the duplicate 5.
    EXPECT_EQ(d.Control(Codes::kCentreList)->items, (Items{"100", "20"}));
    EXPECT_EQ(d.Control(Codes::kCentreList)->selection, 0);
  };
  Lists lists;
  Codes d;
  lists.HandTo(d);
  d.DoModal();
  EXPECT_EQ(Texts(lists.leftText), (Items{"00", "7"}));
  EXPECT_EQ(Values(lists.centre), (std::vector<int>{100, 20}));
  EXPECT_EQ(Values(lists.right), (std::vector<int>{5, 5}));
}

TEST(ThemeCodes, CheckBoxesSetTheFlags) {
  testsupport::ScriptedDialogRunner runner;
  runner.act = [&](platform::Dialog& dialog) {
    Codes& d = static_cast<Codes&>(dialog);
    // The turn check box stays disabled, and clicks on it do nothing, until the use box is ticked.
    // Unticking use disables turn again but keeps its value, so afterwards use is 0 and turn 1.
    EXPECT_FALSE(d.Enabled(Codes::kTurnHorizontalCheck));
    EXPECT_FALSE(d.Click(Codes::kTurnHorizontalCheck));
    EXPECT_EQ(d.IsUseHorizontal(), 0);
    d.Click(Codes::kUseHorizontalCheck);
    EXPECT_TRUE(d.Enabled(Codes::kTurnHorizontalCheck));
    d.Click(Codes::kTurnHorizontalCheck);
    d.Click(Codes::kUseHorizontalCheck);  // off again: the turn flag stays
    EXPECT_FALSE(d.Enabled(Codes::kTurnHorizontalCheck));
  };
  Codes d;
  // The caption comes from m_captionText, and picture selector 0 picks the road picture at 199 by
  // 33.
  d.m_captionText = "Codes of the survey";
  d.m_pictureSelector = 0;
  d.DoModal();
  EXPECT_EQ(d.IsUseHorizontal(), 0);
  EXPECT_EQ(d.IsTurnHorizontal(), 1);
  EXPECT_EQ(runner.shown[0].caption, "Codes of the survey");
  const platform::DialogControl* picture = d.Control(Codes::kPicture);
  EXPECT_EQ(picture->pictureId, Codes::kRoadPicture);
  EXPECT_EQ(picture->pictureWidth, 199);
  EXPECT_EQ(picture->pictureHeight, 33);
}

TEST(ThemeCodes, CancelLeavesTheListsAndDeleteRemovesACode) {
  testsupport::ScriptedDialogRunner runner;
  runner.answers = {platform::kIdCancel};
  runner.act = [&](platform::Dialog& dialog) {
    Codes& d = static_cast<Codes&>(dialog);
    DragItem(d, Codes::kUnplacedList, 0, d.ListBox(Codes::kRightList));
    // Delete in the focused list removes its selected code from every group.
    d.ListBox(Codes::kLeftList)
        ->SendMessage(platform::kWmLButtonDown, platform::kMkLButton,
                      platform::MakePointParam(3, 3));
    // The press at (3, 3) focuses the left box and selects its first item, "7", which Delete then
    // removes.
    EXPECT_EQ(d.FocusedControl(), Codes::kLeftList);
    d.KeyDown(platform::kVkDelete);
    EXPECT_TRUE(d.Control(Codes::kLeftList)->items.empty());
    // This press selects "10", the first unplaced item once "A" has moved, and Backspace removes
    // it as Delete does.
    d.ListBox(Codes::kUnplacedList)
        ->SendMessage(platform::kWmLButtonDown, 0, platform::MakePointParam(3, 3));
    d.KeyDown(platform::kVkBack);
    EXPECT_EQ(d.Control(Codes::kUnplacedList)->items, (Items{"20"}));
    // Nothing selected: nothing goes.
    d.KeyDown(platform::kVkDelete);
    EXPECT_EQ(d.Control(Codes::kUnplacedList)->items, (Items{"20"}));
  };
  Lists lists;
  Codes d;
  lists.HandTo(d);
  // Cancel discards the drag and both deletions, so every caller list keeps its contents from
  // before the run.
  EXPECT_EQ(d.DoModal(), platform::kIdCancel);
  EXPECT_EQ(Values(lists.unplaced), (std::vector<int>{10, 20}));
  EXPECT_EQ(Texts(lists.unplacedText), (Items{"A"}));
  EXPECT_EQ(Values(lists.left), (std::vector<int>{7}));
  EXPECT_EQ(lists.right.Antall() + lists.rightText.Antall() + lists.leftText.Antall() +
                lists.centre.Antall() + lists.centreText.Antall(),
            0);
}

TEST(ThemeCodes, NullListsAreSkippedBothWays) {
  StrengListe right;
  right.LeggTilStreng("R1");
  Codes d;
  // A null list leaves its box empty at the start and is not written on OK. Only the right texts
  // are given here, so the "9" added to the unplaced box reaches no caller list.
  d.InitLists(nullptr, nullptr, nullptr, &right);
  testsupport::ScriptedDialogRunner runner;
  runner.act = [&](platform::Dialog& dialog) {
    EXPECT_EQ(dialog.Control(Codes::kRightList)->items, (Items{"R1"}));
    dialog.Control(Codes::kUnplacedList)->AddString("9");
  };
  EXPECT_EQ(d.DoModal(), platform::kIdOk);
  EXPECT_EQ(Texts(right), (Items{"R1"}));
}

// The "+" edits take digits only: a pasted text that is not all digits is
// refused as it is pasted, and a code too large for a whole number is
// refused with the integer message when it is added.
TEST(ThemeCodes, PastedCodesMustBeDigitsThatFit) {
  struct Case {
    const char* pasted;
    const char* edit;  // what the edit holds after the paste
    Items added;
    size_t messages;
  } const cases[] = {
      {"abc", "", {"7"}, 0},
      {"12a", "", {"7"}, 0},
      {"99999999999", "99999999999", {"7"}, 1},
      {"2147483647", "", {"2147483647", "7"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    testsupport::CaptureMessageBox boxes;
    testsupport::ScriptedDialogRunner runner;
    runner.act = [&](platform::Dialog& d) {
      // 2147483647, the largest int, is added before "7" in text order and clears the edit.
      // 99999999999 is above it and stays in the edit with one message.
      d.ReplaceText(Codes::kLeftEdit, c.pasted);
      d.Click(Codes::kLeftAdd);
      EXPECT_EQ(d.Text(Codes::kLeftEdit), c.edit);
      EXPECT_EQ(d.Control(Codes::kLeftList)->items, c.added);
    };
    Lists lists;
    Codes d;
    lists.HandTo(d);
    d.DoModal();
    ASSERT_EQ(boxes.Boxes().size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(boxes.Boxes()[0].text, "Please enter an integer.");
    }
    EXPECT_EQ(Texts(lists.leftText), c.added);
    EXPECT_EQ(lists.left.Antall(), static_cast<int>(c.added.size()));
  }
}
