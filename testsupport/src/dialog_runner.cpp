#include <testsupport/dialog_runner.h>

namespace testsupport {

std::string ScriptedDialogRunner::Shown::Text(int id) const {
  for (const platform::DialogControl& c : controls)
    if (c.id == id) return c.text;
  return std::string();
}

ScriptedDialogRunner::ScriptedDialogRunner()
    : previous_(platform::SetDialogRunner([this](platform::Dialog& d) { return Run(d); })) {}

ScriptedDialogRunner::~ScriptedDialogRunner() { platform::SetDialogRunner(previous_); }

int ScriptedDialogRunner::Run(platform::Dialog& dialog) {
  dialog.OnInitDialog();
  Shown seen;
  seen.templateId = dialog.TemplateId();
  seen.caption = dialog.Caption();
  seen.controls = dialog.Controls();
  int answer = platform::kIdOk;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  if (answer == platform::kIdOk) {
    dialog.OnOK();
    // A dialog that refuses its values is cancelled, as nobody corrects them.
    if (!dialog.Ended()) dialog.OnCancel();
  } else {
    dialog.OnCancel();
  }
  seen.result = dialog.Result();
  shown.push_back(seen);
  return dialog.Result();
}

}  // namespace testsupport
