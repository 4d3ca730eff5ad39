#pragma once
// CqRailOutProgressBarClass: the progress window of the track machine
// writers, a small modeless window with one progress control that a writer
// creates, captions with its own progress text, steps once per step or per
// point and destroys when it ends. It has no Cancel button and handles no
// message of its own. The caption, the window's existence and visibility
// and the control's range, step and position are the window's own state
// (platform/window.h, platform/dialog.h).
#include <machine/trackout_export.h>
#include <platform/dialog.h>

class TRACKOUT_API CqRailOutProgressBarClass : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 131;
  static constexpr int kProgressControl = 1012;

  // The parent only owns the window; the writers pass none.
  explicit CqRailOutProgressBarClass(platform::Window* parent = nullptr);
  ~CqRailOutProgressBarClass() override;

  // Makes the modeless window under the parent and shows it; false when it
  // exists already. DestroyWindow takes it down.
  bool Create();

  // The range goes to the control as two 16-bit values, as the window
  // message carries it: a bound beyond 65535 wraps. A position outside the
  // new range moves to its nearer end.
  void SetRange(int lower, int upper);
  void SetStep(int step);
  // One step on; past the upper bound the position starts again from the
  // lower one, as the control does. Returns the position before the step.
  int StepIt();

 private:
  platform::Window* parent_;
};
