/*
 * Models dialogs in memory: controls are plain records in a vector, and Click, TypeText,
 * ReplaceText, KeyDown and SpinClick simulate user input and pass it to overridable handlers.
 * DoModal creates the window and hands the dialog to a runner that a host or test can install;
 * without one, the default runner initialises, shows and presses OK, cancelling when that did not
 * end the dialog. UpdateData runs a DataExchange through DoDataExchange to move values between
 * fields and controls; its first failure shows a message and stops the rest of the exchange. A
 * PropertySheet keeps pages it does not own, one of them active, and creates each page's window
 * only when it is first activated.
 */
#include <platform/dialog.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

DialogRunner& Runner() {
  // Empty until SetDialogRunner installs one; DoModal then uses DefaultRun.
  static DialogRunner runner;
  return runner;
}

int DefaultRun(Dialog& dialog) {
  dialog.OnInitDialog();
  dialog.ShowWindow(true);
  // OnOK ends the dialog only when every field reads back; otherwise OnCancel ends it, so DoModal
  // always returns a result.
  dialog.OnOK();
  if (!dialog.Ended()) dialog.OnCancel();
  return dialog.Result();
}

// A number too large for a double is refused too: an infinite value would
// reach every computation made from the field.
bool ParseWhole(const std::string& text, double* value) {
  // A string with nothing parsed leaves end at its start and is refused; trailing spaces and tabs
  // are allowed, so "2.5 " passes and "2.5x" is refused.
  const char* end = nullptr;
  *value = ParseDouble(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(*value)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

// Whether the user can reach a control at all.
bool TakesInput(const DialogControl* control) {
  // A null control, an unknown id, counts as unreachable.
  return control && control->enabled && control->visible;
}

bool AllDigits(const std::string& text) {
  // Empty text counts as all digits.
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Checks a radio button and clears the others of its group: the radio
// buttons next to it, as the window system's automatic radio buttons do.
void CheckInItsGroup(std::vector<DialogControl>& controls, const DialogControl* clicked) {
  auto isRadio = [](const DialogControl& control) { return control.kind == ControlKind::kRadio; };
  // clicked must point into controls; its position is found by pointer difference.
  const auto at = controls.begin() + (clicked - controls.data());
  auto first = at;
  while (first != controls.begin() && isRadio(*(first - 1))) --first;
  for (auto radio = first; radio != controls.end() && isRadio(*radio); ++radio)
    radio->check = radio == at ? 1 : 0;
}

// List boxes sort their items as text without regard to case.
bool SortsBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared after UpperCase1252, and a prefix sorts first: "ab" before "ABC".
    const unsigned char x = static_cast<unsigned char>(UpperCase1252(a[i]));
    const unsigned char y = static_cast<unsigned char>(UpperCase1252(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace

DialogRunner SetDialogRunner(DialogRunner runner) {
  // The previous runner is returned so a test can put it back.
  DialogRunner previous = Runner();
  Runner() = std::move(runner);
  return previous;
}

// --- DataExchange

void DataExchange::Fail(const std::string& message) {
  // Only the first failure shows a message; every exchange call checks failed_ afterwards and does
  // nothing.
  if (failed_) return;
  failed_ = true;
  // The failing control is the id given to the last Text, Check or MinMax call.
  failedControl_ = lastControl_;
  MessageBox(message.c_str(), dialog_.Caption().c_str(), 0);
}

void DataExchange::Text(int id, double& value) {
  lastControl_ = id;
  DialogControl* control = dialog_.Control(id);
  if (!control || failed_) return;
  if (!save_) {
    // Fifteen significant digits: 0.1 shows as "0.1", 1e20 as "1e+20".
    control->text = FormatString("%.*g", 15, value);
    return;
  }
  double parsed;
  // On a refused text the field keeps its old value.
  if (!ParseWhole(control->text, &parsed)) return Fail(kNotANumberText);
  value = parsed;
}

void DataExchange::Text(int id, int& value) {
  lastControl_ = id;
  DialogControl* control = dialog_.Control(id);
  if (!control || failed_) return;
  if (!save_) {
    control->text = FormatString("%d", value);
    return;
  }
  const char* end = nullptr;
  const long parsed = ParseLong(control->text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // The range is checked against 32-bit int whatever long holds: "3000000000" is refused; trailing
  // spaces and tabs are allowed, other trailing characters are not.
  if (end == control->text.c_str() || (end && *end) || parsed > 2147483647L ||
      parsed < -2147483647L - 1)
    return Fail(kNotAnIntegerText);
  value = static_cast<int>(parsed);
}

void DataExchange::Text(int id, std::string& value) {
  lastControl_ = id;
  DialogControl* control = dialog_.Control(id);
  if (!control || failed_) return;
  if (save_)
    value = control->text;
  else
    control->text = value;
}

void DataExchange::Check(int id, int& value) {
  lastControl_ = id;
  DialogControl* control = dialog_.Control(id);
  if (!control || failed_) return;
  if (save_)
    value = control->check;
  else
    control->check = value;
}

void DataExchange::MinMax(int control, double value, double low, double high) {
  // Runs only when saving, after the field's Text call; it sets lastControl_ so a failure names
  // this control. Both bounds are inclusive.
  if (!save_ || failed_) return;
  lastControl_ = control;
  if (value < low || value > high)
    Fail(FormatString("Enter a number between %.*g and %.*g.", 15, low, 15, high));
}

void DataExchange::MinMax(int control, int value, int low, int high) {
  if (!save_ || failed_) return;
  lastControl_ = control;
  if (value < low || value > high)
    Fail(FormatString("Enter an integer between %d and %d.", low, high));
}

// --- DialogControl

int DialogControl::AddString(const std::string& item) {
  int index = Count();
  // upper_bound places the item after those equal to it ignoring case: adding "b" to "A", "B", "c"
  // gives index 2.
  if (sorted) {
    // After the items that sort before it or equal it.
    index = static_cast<int>(std::upper_bound(items.begin(), items.end(), item, SortsBefore) -
                             items.begin());
  }
  items.insert(items.begin() + index, item);
  // The selection stays on the same item: selected 2, inserted at 1, becomes 3; no selection (-1)
  // stays -1.
  if (selection >= index) ++selection;
  return index;
}

int DialogControl::InsertString(int index, const std::string& item) {
  // -1 appends; any other index out of range answers -1 and changes nothing.
  if (index < -1 || index > Count()) return -1;
  if (index == -1) index = Count();
  items.insert(items.begin() + index, item);
  if (selection >= index) ++selection;
  return index;
}

int DialogControl::DeleteString(int index) {
  if (index < 0 || index >= Count()) return -1;
  items.erase(items.begin() + index);
  // Deleting the selected item clears the selection; a later selection shifts down by one.
  if (selection == index)
    selection = -1;
  else if (selection > index)
    --selection;
  // topIndex stays on an existing item, or 0 once the list is empty.
  if (topIndex >= Count()) topIndex = std::max(0, Count() - 1);
  return Count();
}

int DialogControl::ItemAt(Point point) const {
  if (!place.Contains(point)) return -1;
  // Integer division picks the row: a point 2.5 item heights below the top with topIndex 3 is item
  // 5.
  const int index = topIndex + (point.y - place.top) / kListItemHeight;
  return index < Count() ? index : -1;
}

Rect DialogControl::ItemRect(int index) const {
  // Items above topIndex get rectangles above the control; nothing is clipped.
  const int top = place.top + (index - topIndex) * kListItemHeight;
  return {place.left, top, place.right, top + kListItemHeight};
}

int DialogControl::SetProgressPosition(int position) {
  const int old = progressPosition;
  // The range may be given either way round: lower 100 and upper 0 clamp to 0 through 100.
  progressPosition = std::clamp(position, std::min(progressLower, progressUpper),
                                std::max(progressLower, progressUpper));
  return old;
}

int DialogControl::OffsetProgress(int delta) {
  return SetProgressPosition(progressPosition + delta);
}

int DialogControl::StepProgress() {
  const int old = progressPosition;
  // In 64 bits: a step near the int range would overflow; the position is
  // held within the range in any case.
  int64_t next = static_cast<int64_t>(progressPosition) + progressStep;
  // Passing upper wraps to lower by the overshoot: lower 0, upper 100, position 95, step 10 gives
  // 105, then 5.
  if (next > progressUpper) next = progressLower + (next - progressUpper);
  SetProgressPosition(static_cast<int>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
  return old;
}

// --- Dialog

Dialog::Dialog(int templateId, const char* caption) : templateId_(templateId) {
  // A null caption becomes "".
  SetCaption(caption ? caption : "");
}

Dialog::~Dialog() = default;

DialogControl& Dialog::AddControl(int id, const char* text, ControlKind kind) {
  DialogControl control;
  control.id = id;
  control.text = text ? text : "";
  control.kind = kind;
  controls_.push_back(control);
  // The reference is to a vector element: a later AddControl may reallocate and invalidate it,
  // along with any pointer from Control.
  return controls_.back();
}

std::string Dialog::Text(int id) {
  DialogControl* control = Control(id);
  return control ? control->text : std::string();
}

void Dialog::SetText(int id, const std::string& text) {
  if (DialogControl* control = Control(id)) control->text = text;
}

int Dialog::Checked(int id) {
  DialogControl* control = Control(id);
  return control ? control->check : 0;
}

void Dialog::SetCheck(int id, int check) {
  if (DialogControl* control = Control(id)) control->check = check;
}

bool Dialog::Enabled(int id) {
  DialogControl* control = Control(id);
  return control && control->enabled;
}

void Dialog::Enable(int id, bool enable) {
  if (DialogControl* control = Control(id)) control->enabled = enable;
}

bool Dialog::Shown(int id) {
  DialogControl* control = Control(id);
  return control && control->visible;
}

void Dialog::Show(int id, bool show) {
  if (DialogControl* control = Control(id)) control->visible = show;
}

void Dialog::SetSel(int id, int start, int end) {
  DialogControl* control = Control(id);
  if (!control) return;
  const int length = static_cast<int>(control->text.size());
  control->selStart = std::clamp(start, 0, length);
  // A negative end selects through the end of the text, so SetSel(id, 0, -1) selects all.
  control->selEnd = end < 0 ? length : std::clamp(end, 0, length);
}

void Dialog::ScrollCaret(int id) {
  // Only counts the calls.
  if (DialogControl* control = Control(id)) ++control->caretScrolls;
}

void Dialog::SetDefaultLook(int id, bool on) {
  if (DialogControl* control = Control(id)) control->defaultLook = on;
}

int Dialog::SetFocusTo(int id) {
  const int previous = focus_;
  // The focus id need not name an existing control.
  focus_ = id;
  return previous;
}

bool Dialog::Create(Window* parent) {
  if (!CreateWindow(parent, Place(), false)) return false;
  OnInitDialog();
  ShowWindow(true);
  return true;
}

bool Dialog::Click(int id) {
  DialogControl* control = Control(id);
  // A disabled, hidden or unknown control ignores the click and false is returned.
  if (!TakesInput(control)) return false;
  // A check box toggles between 0 and 1; any nonzero state becomes 0.
  if (control->kind == ControlKind::kCheck) control->check = control->check ? 0 : 1;
  if (control->kind == ControlKind::kRadio) CheckInItsGroup(controls_, control);
  OnCommand(id);
  return true;
}

void Dialog::TypeText(int id, const std::string& text) {
  if (!TakesInput(Control(id))) return;
  SetFocusTo(id);
  for (const char ch : text) {
    // Each character goes to PreTranslateMessage first and is dropped when it answers true; the
    // control is looked up again by focus_ for each character, so a handler may move the focus
    // mid-text.
    if (PreTranslateMessage({kWmChar, static_cast<unsigned char>(ch), 0})) continue;
    DialogControl* control = Control(focus_);
    if (!control) continue;
    if (control->digitsOnly && (ch < '0' || ch > '9')) continue;
    const int length = static_cast<int>(control->text.size());
    const int start = std::clamp(std::min(control->selStart, control->selEnd), 0, length);
    const int end = std::clamp(std::max(control->selStart, control->selEnd), 0, length);
    // The selection is replaced by the character and the caret put after it: "abcd" with 1 to 3
    // selected and 'x' typed gives "axd", caret at 2.
    control->text.replace(start, end - start, 1, ch);
    control->selStart = control->selEnd = start + 1;
    OnTextUpdate(focus_);
  }
}

void Dialog::ReplaceText(int id, const std::string& text) {
  DialogControl* control = Control(id);
  if (!TakesInput(control)) return;
  SetFocusTo(id);
  // A digits-only control refuses the whole text when any byte is not a digit, though the focus
  // has already moved.
  if (control->digitsOnly && !AllDigits(text)) return;
  control->text = text;
  control->selStart = control->selEnd = static_cast<int>(text.size());
  OnTextUpdate(id);
}

void Dialog::KeyDown(int virtualKey) {
  if (PreTranslateMessage({kWmKeyDown, static_cast<WPARAM>(virtualKey), 0})) return;
  OnKeyDown(virtualKey);
}

LRESULT Dialog::SpinClick(int id, bool upperArrow) {
  DialogControl* control = Control(id);
  if (!TakesInput(control)) return 0;
  // The upper arrow moves towards the maximum, wherever that lies.
  const bool countsUp = control->spinMaximum >= control->spinMinimum;
  // With the range reversed (minimum 100, maximum 0) the upper arrow gives -1.
  const int delta = (upperArrow == countsUp) ? 1 : -1;
  return OnSpinDelta(id, delta);
}

ControlColour Dialog::ColourOf(int id) {
  DialogControl* control = Control(id);
  const bool edit = control && control->kind == ControlKind::kEdit;
  // Unknown ids and every non-edit control ask for the static colour.
  return OnCtlColor(id, edit ? ColourRequest::kEdit : ColourRequest::kStatic);
}

bool Dialog::PreTranslateMessage(const Message&) { return false; }

void Dialog::OnKeyDown(int virtualKey) {
  // Escape cancels; Return presses the last control marked with the default look, or kIdOk when
  // none is.
  if (virtualKey == kVkEscape) return OnCommand(kIdCancel);
  if (virtualKey != kVkReturn) return;
  int button = kIdOk;
  for (const DialogControl& control : controls_)
    if (control.defaultLook) button = control.id;
  const DialogControl* pressed = Control(button);
  // An id with no control is still dispatched; only a known, disabled button blocks the press.
  if (!pressed || pressed->enabled) OnCommand(button);
}

void Dialog::OnTextUpdate(int) {}

LRESULT Dialog::OnSpinDelta(int, int) { return 0; }

ControlColour Dialog::OnCtlColor(int, ColourRequest) { return {}; }

DialogControl* Dialog::Control(int id) {
  // The first control with the id wins.
  for (DialogControl& control : controls_)
    if (control.id == id) return &control;
  return nullptr;
}

int Dialog::DoModal() {
  ended_ = false;
  result_ = 0;
  // The window lives while the dialog runs; the runner initialises and
  // shows it.
  const bool made = CreateWindow(nullptr, Place(), false);
  // The runner runs even when the window could not be made; only a made window is destroyed.
  const int result = Runner() ? Runner()(*this) : DefaultRun(*this);
  if (made) DestroyWindow();
  return result;
}

void Dialog::EndDialog(int result) {
  // Only records the result; the runner checks Ended to stop.
  ended_ = true;
  result_ = result;
}

// Fills the controls from the fields; false when an exchange failed.
bool Dialog::OnInitDialog() { return UpdateData(false); }

void Dialog::OnCommand(int id) {
  if (id == kIdOk) OnOK();
  if (id == kIdCancel) OnCancel();
}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

bool Dialog::UpdateData(bool save) {
  DataExchange exchange(*this, save);
  DoDataExchange(exchange);
  failedControl_ = exchange.FailedControl();
  return !exchange.Failed();
}

void Dialog::DoDataExchange(DataExchange&) {}

// --- PropertyPage, PropertySheet

PropertyPage::PropertyPage(int templateId, const char* title) : Dialog(templateId, title) {}
PropertyPage::~PropertyPage() = default;

PropertySheet::PropertySheet(const char* caption, Window* parent, int selectedPage)
    : owner_(parent), selected_(selectedPage) {
  SetCaption(caption ? caption : "");
}

PropertySheet::~PropertySheet() {
  // Pages are not owned: the sheet only detaches them.
  for (PropertyPage* page : pages_) page->sheet_ = nullptr;
}

void PropertySheet::AddPage(PropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
  // The first page added to a created sheet with no active page becomes active.
  if (Exists() && active_ < 0) SetActivePage(0);
}

void PropertySheet::RemovePage(int index) {
  if (index < 0 || index >= PageCount()) return;
  PropertyPage* page = pages_[index];
  const bool wasActive = index == active_;
  page->DestroyWindow();
  page->sheet_ = nullptr;
  pages_.erase(pages_.begin() + index);
  if (wasActive) {
    active_ = -1;
    // The page that moved into the removed one's place becomes active, or the new last page.
    if (!pages_.empty()) SetActivePage(std::min(index, PageCount() - 1));
  } else if (active_ > index) {
    // The active index shifts so it keeps naming the same page.
    --active_;
  }
}

PropertyPage* PropertySheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[index] : nullptr;
}

bool PropertySheet::SetActivePage(int index) {
  PropertyPage* page = Page(index);
  if (!page) return false;
  if (PropertyPage* previous = ActivePage(); previous && previous != page)
    previous->ShowWindow(false);
  active_ = index;
  // Before the sheet exists only the index is recorded; Create shows that page later.
  if (!Exists()) return true;
  if (!page->Exists())
    page->Create(this);
  else
    page->ShowWindow(true);
  return true;
}

bool PropertySheet::Create(Window* parent) {
  owner_ = parent;
  if (!CreateWindow(parent, Place(), true)) return false;
  // The selected page from the constructor is clamped: 5 with three pages gives 2; the emptiness
  // check keeps the clamp range valid.
  if (!pages_.empty()) SetActivePage(std::clamp(selected_, 0, PageCount() - 1));
  return true;
}

}  // namespace platform
