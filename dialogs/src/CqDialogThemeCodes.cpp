/*
 * Edits four lists of feature codes (unplaced, left, centre and right) in a dialog whose list
 * boxes let items be dragged between them, along with two check boxes about external horizontal
 * alignment. The host hands in its integer lists, its text lists or both with InitLists before the
 * dialog opens. OnInitDialog copies those lists into the list controls, and the three "+" buttons
 * move a typed code from an edit into its list. OnOK empties the host's lists and refills them
 * from the controls, so nothing reaches the host unless OK is pressed. The check states are read
 * back through IsUseHorizontal and IsTurnHorizontal.
 */
#include <base/DT_Double.h>
#include <base/DT_IntListe.h>
#include <base/StrengListe.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <platform/numfmt.h>

#include <dialogs/CqDragListBox.h>

namespace {

using platform::ControlKind;
using platform::DialogUnitRect;

// The list controls in the order the dialog keeps their list boxes.
constexpr int kListIds[4] = {CqDialogThemeCodes::kUnplacedList, CqDialogThemeCodes::kRightList,
                             CqDialogThemeCodes::kLeftList, CqDialogThemeCodes::kCentreList};

// A typed code of "0" is no code.
constexpr const char* kNoCode = "0";

// Replaces a list control's contents with the host's codes and texts. Either list may be null and
// is then skipped, and a null control does nothing; codes are shown in decimal.
void FillFrom(platform::DialogControl* list, DT_IntListe* codes, StrengListe* texts) {
  if (!list) return;
  // A window made anew shows only what the lists hold now.
  list->items.clear();
  list->selection = -1;
  list->topIndex = 0;
  // Each list from position 0 without sorting: the texts therefore come
  // before the integer codes.
  if (codes) {
    for (int i = 0; i < codes->Antall(); ++i) {
      DT_Int* code = nullptr;
      // An entry that can't be fetched, or is null, is skipped, so the control may hold fewer
      // items than the host list.
      if (codes->GetIndex(&code, i) && code)
        list->InsertString(i, platform::FormatString("%d", code->Get()));
    }
  }
  if (texts) {
    for (int i = 0; i < texts->Antall(); ++i) {
      Streng* text = nullptr;
      if (texts->GetIndex(&text, i) && text) list->InsertString(i, text->Get());
    }
  }
}

// Replaces the host lists with the control's items. When both lists are given, each gets every
// item, so the integer and text lists end up with the same entries. Each code is a new DT_Int
// parsed from the item's text and handed to the list.
void WriteBack(platform::DialogControl* list, DT_IntListe* codes, StrengListe* texts) {
  if (!list) return;
  if (codes) {
    // Emptied first, so codes the user dragged away are not kept as well.
    codes->SlettAlleIListen(1);
    for (const std::string& item : list->items) {
      DT_Int* code = new DT_Int;
      code->Init(item.c_str());
      codes->LeggTil(code);
    }
  }
  if (texts) {
    texts->SlettAlleIListen(1);
    for (const std::string& item : list->items) texts->LeggTilStreng(item.c_str());
  }
}

}  // namespace

// The four drag list boxes are made here and deleted in the destructor. m_pictureSelector starts
// at 1, which OnInitDialog turns into the railway picture.
CqDialogThemeCodes::CqDialogThemeCodes(platform::Window* parent)
    : Dialog(kTemplateId, "Feature Codes - Organize your measured points as..."),
      m_captionText("Feature codes:"),
      m_pictureSelector(1) {
  // The parent only places the window; there is none to place here.
  (void)parent;
  for (CqDragListBox*& list : m_lists) list = new CqDragListBox;
  struct Item {
    int id;
    const char* text;
    ControlKind kind;
    platform::Rect place;
  } const items[] = {
      {kUnplacedList, "", ControlKind::kList, DialogUnitRect(12, 64, 72, 86)},
      {kPicture, "", ControlKind::kPicture, DialogUnitRect(141, 22, 133, 20)},
      {kLeftList, "", ControlKind::kList, DialogUnitRect(103, 65, 72, 65)},
      {kLeftEdit, "", ControlKind::kEdit, DialogUnitRect(103, 137, 58, 12)},
      {kLeftAdd, "+", ControlKind::kButton, DialogUnitRect(165, 137, 10, 12)},
      {kCentreList, "", ControlKind::kList, DialogUnitRect(180, 65, 72, 65)},
      {kCentreEdit, "", ControlKind::kEdit, DialogUnitRect(180, 137, 58, 12)},
      {kCentreAdd, "+", ControlKind::kButton, DialogUnitRect(242, 137, 10, 12)},
      {kRightList, "", ControlKind::kList, DialogUnitRect(257, 65, 72, 65)},
      {kRightEdit, "", ControlKind::kEdit, DialogUnitRect(257, 137, 58, 12)},
      {kRightAdd, "+", ControlKind::kButton, DialogUnitRect(319, 137, 10, 12)},
      {kUseHorizontalCheck, "Use external horizontal alignment to determine curve directions",
       ControlKind::kCheck, DialogUnitRect(7, 159, 337, 11)},
      {kTurnHorizontalCheck, "Turn direction of external horizontal alignment", ControlKind::kCheck,
       DialogUnitRect(7, 171, 337, 10)},
      {platform::kIdOk, "OK", ControlKind::kButton, DialogUnitRect(239, 182, 50, 14)},
      {platform::kIdCancel, "Cancel", ControlKind::kButton, DialogUnitRect(294, 182, 50, 14)},
  };
  for (const Item& item : items) {
    platform::DialogControl& control = AddControl(item.id, item.text, item.kind);
    control.place = item.place;
    control.sorted = item.kind == ControlKind::kList;
    // Edits take digits only, yet a long run of digits can still overflow an int, which
    // AddTypedCode checks.
    control.digitsOnly = item.kind == ControlKind::kEdit;
    control.defaultLook = item.id == platform::kIdOk;
  }
  // Sizes the window to 351 by 203 dialog units from the origin.
  MoveWindow(DialogUnitRect(0, 0, 351, 203), false);
}

CqDialogThemeCodes::~CqDialogThemeCodes() {
  for (CqDragListBox* list : m_lists) delete list;
}

// The pointers are kept, not owned, and must stay valid until OnOK writes back. A null pointer
// leaves that list empty on opening and untouched on OK, and both overloads may be used for the
// same dialog.
void CqDialogThemeCodes::InitLists(DT_IntListe* unplaced, DT_IntListe* left, DT_IntListe* centre,
                                   DT_IntListe* right) {
  m_intUnplaced = unplaced;
  m_intLeft = left;
  m_intCentre = centre;
  m_intRight = right;
}

void CqDialogThemeCodes::InitLists(StrengListe* unplaced, StrengListe* left, StrengListe* centre,
                                   StrengListe* right) {
  m_textUnplaced = unplaced;
  m_textLeft = left;
  m_textCentre = centre;
  m_textRight = right;
}

// Holds 0 or 1, set only by the check box handlers, which OnInitDialog also calls once.
int CqDialogThemeCodes::IsUseHorizontal() { return m_useHorizontal; }

int CqDialogThemeCodes::IsTurnHorizontal() { return m_turnHorizontal; }

// Finds a control's drag list box by its position in kListIds. Any other id, such as an edit's,
// gives null.
CqDragListBox* CqDialogThemeCodes::ListBox(int id) {
  for (int i = 0; i < 4; ++i)
    if (kListIds[i] == id) return m_lists[i];
  return nullptr;
}

void CqDialogThemeCodes::DoDataExchange(platform::DataExchange& exchange) {
  // Re-attached on every exchange, keeping each drag box tied to the control with the matching
  // kListIds entry.
  for (int i = 0; i < 4; ++i) m_lists[i]->Attach(this, kListIds[i]);
  exchange.Text(kCentreEdit, m_centreText);
  exchange.Text(kLeftEdit, m_leftText);
  exchange.Text(kRightEdit, m_rightText);
}

bool CqDialogThemeCodes::OnInitDialog() {
  Dialog::OnInitDialog();
  if (platform::DialogControl* picture = Control(kPicture)) {
    // Any nonzero selector chooses the railway picture and its size, and 0 chooses the road one.
    const bool railway = m_pictureSelector != 0;
    picture->pictureId = railway ? kRailwayPicture : kRoadPicture;
    picture->pictureWidth = railway ? kRailwayPictureWidth : kRoadPictureWidth;
    picture->pictureHeight = railway ? kRailwayPictureHeight : kRoadPictureHeight;
  }
  for (CqDragListBox* list : m_lists)
    list->Register(CqDragListBox::kMayDrag | CqDragListBox::kTakesDrops);
  SetCaption(m_captionText.c_str());
  FillFrom(Control(kUnplacedList), m_intUnplaced, m_textUnplaced);
  FillFrom(Control(kLeftList), m_intLeft, m_textLeft);
  FillFrom(Control(kCentreList), m_intCentre, m_textCentre);
  FillFrom(Control(kRightList), m_intRight, m_textRight);
  // Reads the initial check state so that m_useHorizontal matches it and the turn check box is
  // enabled only while use-horizontal is checked.
  OnButtonCheckUseHoriz();
  return true;
}

void CqDialogThemeCodes::OnCommand(int id) {
  switch (id) {
    case kLeftAdd:
      return OnButtonLeft();
    case kCentreAdd:
      return OnButtonCenter();
    case kRightAdd:
      return OnButtonRight();
    case kUseHorizontalCheck:
      return OnButtonCheckUseHoriz();
    case kTurnHorizontalCheck:
      return OnButtonCheckTurnHoriz();
    default:
      return Dialog::OnCommand(id);
  }
}

// Shared by the three "+" buttons; text is the member exchanged with editId. Example: typing "42"
// in the left edit adds "42" to the left list, selects it and empties the edit. Typing "0", or
// nothing, adds nothing, and the edit keeps its text.
void CqDialogThemeCodes::AddTypedCode(std::string& text, int editId, int listId) {
  UpdateData(true);
  if (!text.empty() && text != kNoCode) {
    // The integer lists take the codes back as whole numbers: one that does
    // not fit is refused as the data exchange refuses it, and stays in its
    // edit to be corrected.
    platform::DataExchange whole(*this, true);
    int code = 0;
    whole.Text(editId, code);
    // Returning here skips UpdateData(false), so the refused text stays in the edit.
    if (whole.Failed()) return;
    if (CqDragListBox* list = ListBox(listId)) list->AddAndSelect(text);
    text.clear();
  }
  UpdateData(false);
}

void CqDialogThemeCodes::OnButtonLeft() { AddTypedCode(m_leftText, kLeftEdit, kLeftList); }

void CqDialogThemeCodes::OnButtonCenter() { AddTypedCode(m_centreText, kCentreEdit, kCentreList); }

void CqDialogThemeCodes::OnButtonRight() { AddTypedCode(m_rightText, kRightEdit, kRightList); }

void CqDialogThemeCodes::OnButtonCheckUseHoriz() {
  m_useHorizontal = Checked(kUseHorizontalCheck) ? 1 : 0;
  Enable(kTurnHorizontalCheck, m_useHorizontal != 0);
}

void CqDialogThemeCodes::OnButtonCheckTurnHoriz() {
  m_turnHorizontal = Checked(kTurnHorizontalCheck) ? 1 : 0;
}

void CqDialogThemeCodes::OnKeyDown(int virtualKey) {
  if (CqDragListBox* list = ListBox(FocusedControl())) {
    const platform::DialogControl* items = list->Items();
    // -1 when the list has no control to read a selection from.
    const int caret = items ? items->selection : -1;
    // Keys the list box handles go no further. Other keys, and keys pressed while no list has
    // focus, fall through to the base dialog.
    if (list->VKeyToItem(virtualKey, caret) == CqDragListBox::kKeyHandled) return;
  }
  Dialog::OnKeyDown(virtualKey);
}

// Only OK writes to the host lists; closing any other way leaves them as they were handed in. The
// edits' texts are read first but are not written to any list.
void CqDialogThemeCodes::OnOK() {
  UpdateData(true);
  WriteBack(Control(kUnplacedList), m_intUnplaced, m_textUnplaced);
  WriteBack(Control(kLeftList), m_intLeft, m_textLeft);
  WriteBack(Control(kCentreList), m_intCentre, m_textCentre);
  WriteBack(Control(kRightList), m_intRight, m_textRight);
  EndDialog(platform::kIdOk);
}
