#pragma once
// A scripted dialog runner for tests: while it lives it answers every modal
// dialog in place of the platform's default runner. It initialises and
// shows the dialog, lets the script act on it (type, click, drag), records what the
// dialog showed (template, caption and controls), then presses the next
// scripted button (OK when the script is empty): OK, Cancel or any other
// button, which ends the dialog with its own result. A dialog that the
// script ended itself is left as it ended.
//
// MessageRecorder is an owner window for dialogs that report by messages:
// it records every message sent or posted to it, in order.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <platform/dialog.h>
#include <platform/window.h>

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

  // Buttons to press, one per dialog: platform::kIdOk, kIdCancel or the id
  // of another button.
  std::deque<int> answers;
  // Run on each dialog after its initialisation, before it is recorded.
  std::function<void(platform::Dialog&)> act;
  // Every dialog run, in order.
  std::vector<Shown> shown;

 private:
  int Run(platform::Dialog& dialog);
  platform::DialogRunner previous_;
};

class MessageRecorder : public platform::Window {
 public:
  struct Received {
    unsigned message = 0;
    platform::WPARAM wParam = 0;
    platform::LPARAM lParam = 0;
    bool posted = false;
    bool operator==(const Received&) const = default;
  };
  std::vector<Received> received;
  // The numbers received, in order.
  std::vector<unsigned> Numbers() const;

 protected:
  platform::LRESULT WindowProc(unsigned message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override;
  void OnMessagePosted(const platform::Message& message) override;

 private:
  bool pumping_ = false;
};

}  // namespace testsupport
