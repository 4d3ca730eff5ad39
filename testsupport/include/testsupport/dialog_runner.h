#pragma once
// A scripted dialog runner for tests: while it lives it answers every modal
// dialog in place of the platform's default runner. It initialises the
// dialog, records what the dialog showed (template, caption and controls),
// then presses the next scripted button (OK when the script is empty).
#include <deque>
#include <string>
#include <vector>

#include <platform/dialog.h>

namespace testsupport {

class ScriptedDialogRunner {
 public:
  struct Shown {
    int templateId = 0;
    std::string caption;
    std::vector<platform::DialogControl> controls;
    int result = 0;
    // The text of a control as shown; empty when there is none.
    std::string Text(int id) const;
  };

  ScriptedDialogRunner();
  ~ScriptedDialogRunner();
  ScriptedDialogRunner(const ScriptedDialogRunner&) = delete;
  ScriptedDialogRunner& operator=(const ScriptedDialogRunner&) = delete;

  // Buttons to press, one per dialog: platform::kIdOk or kIdCancel.
  std::deque<int> answers;
  // Every dialog run, in order.
  std::vector<Shown> shown;

 private:
  int Run(platform::Dialog& dialog);
  platform::DialogRunner previous_;
};

}  // namespace testsupport
