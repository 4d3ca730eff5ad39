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
  dialog.ShowWindow(true);
  if (act) act(dialog);
  Shown seen;
  seen.templateId = dialog.TemplateId();
  seen.caption = dialog.Caption();
  seen.controls = dialog.Controls();
  int answer = platform::kIdOk;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  if (dialog.Ended()) {
    // The script ended the dialog itself (a key, a click): nothing more
    // is pressed.
  } else if (answer == platform::kIdCancel) {
    dialog.OnCancel();
  } else {
    dialog.OnCommand(answer);
    // A dialog that refuses its values, or a button that does not end it,
    // is cancelled, as nobody goes on.
    if (!dialog.Ended()) dialog.OnCancel();
  }
  seen.result = dialog.Result();
  shown.push_back(seen);
  return dialog.Result();
}

std::vector<unsigned> MessageRecorder::Numbers() const {
  std::vector<unsigned> numbers;
  for (const Received& r : received) numbers.push_back(r.message);
  return numbers;
}

platform::LRESULT MessageRecorder::WindowProc(unsigned message, platform::WPARAM wParam,
                                              platform::LPARAM lParam) {
  // A posted message was recorded when it was queued.
  if (!pumping_) received.push_back({message, wParam, lParam, false});
  return 0;
}

void MessageRecorder::OnMessagePosted(const platform::Message& message) {
  received.push_back({message.message, message.wParam, message.lParam, true});
  // The owner takes posted messages as soon as they come: nothing is left
  // for later pumping.
  pumping_ = true;
  PumpMessages();
  pumping_ = false;
}

}  // namespace testsupport
