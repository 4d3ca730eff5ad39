#include <platform/dialog.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

namespace platform {
namespace {

DialogRunner& Runner() {
  static DialogRunner runner;
  return runner;
}

int DefaultRun(Dialog& dialog) {
  dialog.OnInitDialog();
  dialog.OnOK();
  if (!dialog.Ended()) dialog.OnCancel();
  return dialog.Result();
}

// The messages the original framework showed for a field it refused.
constexpr const char* kNotANumber = "Please enter a number.";
constexpr const char* kNotAnInteger = "Please enter an integer.";

bool ParseWhole(const std::string& text, double* value) {
  const char* end = nullptr;
  *value = ParseDouble(text.c_str(), &end);
  if (end == text.c_str()) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

}  // namespace

DialogRunner SetDialogRunner(DialogRunner runner) {
  DialogRunner previous = Runner();
  Runner() = std::move(runner);
  return previous;
}

// --- DataExchange

void DataExchange::Fail(const std::string& message) {
  if (failed_) return;
  failed_ = true;
  failedControl_ = lastControl_;
  MessageBox(message.c_str(), dialog_.Caption().c_str(), 0);
}

void DataExchange::Text(int id, double& value) {
  lastControl_ = id;
  DialogControl* control = dialog_.Control(id);
  if (!control || failed_) return;
  if (!save_) {
    control->text = FormatString("%.*g", 15, value);
    return;
  }
  double parsed;
  if (!ParseWhole(control->text, &parsed)) return Fail(kNotANumber);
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
  if (end == control->text.c_str() || (end && *end) || parsed > 2147483647L ||
      parsed < -2147483647L - 1)
    return Fail(kNotAnInteger);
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

// --- Dialog

Dialog::Dialog(int templateId, const char* caption)
    : templateId_(templateId), caption_(caption ? caption : "") {}

Dialog::~Dialog() = default;

DialogControl& Dialog::AddControl(int id, const char* text) {
  DialogControl control;
  control.id = id;
  control.text = text ? text : "";
  controls_.push_back(control);
  return controls_.back();
}

DialogControl* Dialog::Control(int id) {
  for (DialogControl& control : controls_)
    if (control.id == id) return &control;
  return nullptr;
}

int Dialog::DoModal() {
  ended_ = false;
  result_ = 0;
  if (Runner()) return Runner()(*this);
  return DefaultRun(*this);
}

void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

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

}  // namespace platform
