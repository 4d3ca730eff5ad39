#pragma once
// Headless dialogs: a dialog is a window (platform/window.h) holding a model
// of its controls (by id, with text, check state, enabled and visible flags,
// and what each kind of control keeps: list items, edit selection, spin and
// progress ranges, a picture), its data exchange with member values and
// their range rules, and its handlers. A modal dialog is run by a
// replaceable runner, as message boxes are by their handler: the default
// runner initialises the dialog and presses its default button (OK), so a
// dialog shown without anybody to answer it keeps and accepts its values.
// Tests install a runner that clicks, types and presses what they want.
//
// What the user does reaches a dialog through the input operations (Click,
// TypeText, KeyDown, SpinClick): key and character messages pass
// PreTranslateMessage before any handler, typing ends in a text-update
// notice, a spin arrow reports a signed change. Colour requests answer what
// would be drawn (text colour, bold or not) as data.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <platform/export.h>
#include <platform/window.h>

namespace platform {

// The ids of the two standard buttons and the results of a modal run; a
// dialog may end with any other button's id.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The messages with which the data exchange refuses a field that holds no
// number, or no whole number (the original framework's texts); a dialog that
// refuses a value for the same reason shows the same.
constexpr const char* kNotANumberText = "Please enter a number.";
constexpr const char* kNotAnIntegerText = "Please enter an integer.";

enum class ControlKind {
  kEdit,
  kStatic,
  kButton,
  kCheck,
  kRadio,
  kList,
  kSpin,
  kProgress,
  kPicture
};

// A colour as the display takes it: 0x00BBGGRR.
constexpr uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         (static_cast<uint32_t>(b & 0xFF) << 16);
}
constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kRed = Rgb(255, 0, 0);
// The weight of a bold font.
constexpr int kBoldWeight = 700;

// The answer to a colour request: how the control's text would be drawn
// (the brush is always the dialog's default one).
struct ControlColour {
  uint32_t text = kBlack;
  bool bold = false;
  bool operator==(const ControlColour&) const = default;
};
enum class ColourRequest { kEdit, kStatic };

// The range a spin button has until one is set: minimum 100, maximum 0,
// so its upper arrow counts down.
constexpr int kSpinDefaultMinimum = 100;
constexpr int kSpinDefaultMaximum = 0;
// The height of one list-box item in pixels.
constexpr int kListItemHeight = 13;

// A place given in dialog units (x, y, width, height) in pixels, for the
// dialog font the templates use (8-point sans serif: 6 x 13 pixels a
// character, a dialog unit a quarter of its width and an eighth of its
// height).
constexpr Rect DialogUnitRect(int x, int y, int width, int height) {
  return {x * 6 / 4, y * 13 / 8, (x + width) * 6 / 4, (y + height) * 13 / 8};
}

struct PLATFORM_API DialogControl {
  int id = 0;
  std::string text;
  int check = 0;
  bool enabled = true;
  bool visible = true;
  ControlKind kind = ControlKind::kEdit;
  // Where the control lies (dialog client pixels).
  Rect place;
  // Edit: the selection (start, end) and how often the caret was scrolled
  // into view.
  int selStart = 0, selEnd = 0;
  int caretScrolls = 0;
  // Edit: typing takes digits only.
  bool digitsOnly = false;
  // Button: drawn as the default button.
  bool defaultLook = false;
  // List box: its items, the selected one (-1 none), the first one shown,
  // and whether added items are sorted as text.
  std::vector<std::string> items;
  int selection = -1;
  int topIndex = 0;
  bool sorted = false;
  // Spin button: its range.
  int spinMinimum = kSpinDefaultMinimum, spinMaximum = kSpinDefaultMaximum;
  // Progress bar: range, step and position.
  int progressLower = 0, progressUpper = 100, progressStep = 10, progressPosition = 0;
  // Picture: the image shown (0 none) and its size in pixels.
  int pictureId = 0, pictureWidth = 0, pictureHeight = 0;

  // List box operations, each answering as the window system does: the
  // index of the item, or -1.
  int AddString(const std::string& item);                // at its sorted place when sorted
  int InsertString(int index, const std::string& item);  // -1: at the end
  int DeleteString(int index);                           // the items left, or -1
  int Count() const { return static_cast<int>(items.size()); }
  // The item under a point (dialog client pixels), -1 for none.
  int ItemAt(Point point) const;
  Rect ItemRect(int index) const;

  // Progress operations; each returns the old position.
  int SetProgressPosition(int position);
  int OffsetProgress(int delta);
  int StepProgress();  // past the upper end it starts again at the lower
};

class Dialog;

// Moves values between a dialog's controls and its members. While saving,
// the first field that does not parse or lies outside its range stops the
// exchange: the failure's message is shown through the message handler and
// that control is named as the one to correct.
class PLATFORM_API DataExchange {
 public:
  DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}
  bool Saving() const { return save_; }
  bool Failed() const { return failed_; }
  int FailedControl() const { return failedControl_; }
  void Text(int id, double& value);
  void Text(int id, int& value);
  void Text(int id, std::string& value);
  void Check(int id, int& value);
  // The range rule of a field (only while saving); control names the field
  // to correct when the rule refuses the value.
  void MinMax(int control, double value, double low, double high);
  void MinMax(int control, int value, int low, int high);

 private:
  void Fail(const std::string& message);
  Dialog& dialog_;
  bool save_;
  bool failed_ = false;
  int lastControl_ = 0;
  int failedControl_ = 0;
};

class PLATFORM_API Dialog : public Window {
 public:
  Dialog(int templateId, const char* caption);
  ~Dialog() override;

  int TemplateId() const { return templateId_; }
  // A new control; the reference holds until the next control is added.
  DialogControl& AddControl(int id, const char* text = "", ControlKind kind = ControlKind::kEdit);
  // NULL when the dialog has no such control.
  DialogControl* Control(int id);
  const std::vector<DialogControl>& Controls() const { return controls_; }

  // Control state by id; a missing control reads as empty, 0 or false.
  std::string Text(int id);
  void SetText(int id, const std::string& text);
  int Checked(int id);
  void SetCheck(int id, int check);
  bool Enabled(int id);
  void Enable(int id, bool enable);
  bool Shown(int id);
  void Show(int id, bool show);
  // Selects characters start..end of an edit (-1: to the end of its text).
  void SetSel(int id, int start, int end);
  void ScrollCaret(int id);
  void SetDefaultLook(int id, bool on);
  // The control with the keyboard focus (0 none); the previous one.
  int SetFocusTo(int id);
  int FocusedControl() const { return focus_; }

  // Makes the window modeless under parent: initialised, then shown.
  bool Create(Window* parent);

  // Runs the dialog through the installed runner: kIdOk, kIdCancel or the
  // result of another button that ended it. The window exists while the
  // runner runs; a runner initialises the dialog, then shows it.
  int DoModal();
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void EndDialog(int result);

  // The steps a runner drives.
  virtual bool OnInitDialog();     // controls from the members
  virtual void OnCommand(int id);  // a button or check box clicked
  virtual void OnOK();             // members from the controls; ends when valid
  virtual void OnCancel();         // ends with kIdCancel
  // save false: members to controls; true: controls to members. False when
  // a value failed its parse or range rule.
  bool UpdateData(bool save);
  int FailedControl() const { return failedControl_; }

  // Input of the user, which reaches only a control that is there, enabled
  // and shown. Click: a button, check box or radio button is pressed (a
  // check box toggles, a radio button checks and clears the other radio
  // buttons of its group, those next to it in the order the controls were
  // added); false when it could not be. TypeText: the focus goes to the
  // control and each character replaces the selection, after passing
  // PreTranslateMessage, with a text-update notice per character.
  // ReplaceText: the whole text at once (a paste or a cut), one notice; a
  // digits-only edit refuses a text that is not all digits. KeyDown: a key
  // pressed in the focused control. SpinClick: an arrow of a spin button,
  // which reports its signed change; the handler's answer (0 when the spin
  // button takes no input).
  bool Click(int id);
  void TypeText(int id, const std::string& text);
  void ReplaceText(int id, const std::string& text);
  void KeyDown(int virtualKey);
  LRESULT SpinClick(int id, bool upperArrow);
  // What a colour request for the control answers.
  ControlColour ColourOf(int id);

  // Key and character messages of the dialog and its controls, before any
  // handler; true when the message was handled and goes no further.
  virtual bool PreTranslateMessage(const Message& message);

 protected:
  virtual void DoDataExchange(DataExchange& exchange);
  // A key that PreTranslateMessage let through: Return presses the default
  // button (OK when none looks like one), Escape Cancel.
  virtual void OnKeyDown(int virtualKey);
  // The text of an edit changed by the user.
  virtual void OnTextUpdate(int id);
  // A spin button's change; the answer of the notice.
  virtual LRESULT OnSpinDelta(int id, int delta);
  virtual ControlColour OnCtlColor(int id, ColourRequest request);

 private:
  int templateId_;
  std::vector<DialogControl> controls_;
  int focus_ = 0;
  bool ended_ = false;
  int result_ = 0;
  int failedControl_ = 0;
};

class PropertySheet;

// A page of a property sheet: a dialog made when the sheet first shows it.
class PLATFORM_API PropertyPage : public Dialog {
 public:
  PropertyPage(int templateId, const char* title);
  ~PropertyPage() override;
  PropertySheet* Sheet() const { return sheet_; }

 private:
  friend class PropertySheet;
  PropertySheet* sheet_ = nullptr;
};

// A modeless sheet of pages, one of them active (shown) at a time. The
// sheet does not own its pages.
class PLATFORM_API PropertySheet : public Window {
 public:
  PropertySheet(const char* caption, Window* parent, int selectedPage);
  ~PropertySheet() override;

  void AddPage(PropertyPage* page);
  // Removes the page at index; its window is destroyed, and when it was
  // the active page the page now at its place (or the last) becomes active.
  void RemovePage(int index);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* Page(int index) const;
  int ActiveIndex() const { return active_; }
  PropertyPage* ActivePage() const { return Page(active_); }
  // Hides the active page and shows the one at index (making it first).
  bool SetActivePage(int index);
  // The modeless window with the selected page active; false when it exists.
  bool Create(Window* parent);
  Window* Owner() const { return owner_; }
  void HideApplyButton(bool hide) { applyHidden_ = hide; }
  bool ApplyButtonHidden() const { return applyHidden_; }

 private:
  std::vector<PropertyPage*> pages_;
  Window* owner_;
  int selected_;
  int active_ = -1;
  bool applyHidden_ = false;
};

// A runner gets the dialog after construction and returns its result.
using DialogRunner = std::function<int(Dialog&)>;
// Installs a runner and returns the previous one; an empty runner returns
// to the default (initialise, then OK; a dialog that refuses OK is cancelled).
PLATFORM_API DialogRunner SetDialogRunner(DialogRunner runner);

}  // namespace platform
