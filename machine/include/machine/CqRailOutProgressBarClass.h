#pragma once
// CqRailOutProgressBarClass: the progress window of the track machine
// writers, a small modeless window with one progress control that a writer
// creates, captions with its own progress text, steps once per step or per
// point and destroys when it ends. It has no Cancel button.
//
// Until the platform's modeless window and progress control are there, this
// is a headless model of its own: the caption and the control by id (from
// the platform's dialog model) and the control's range, step and position,
// which a test reads. It moves onto the platform kit when that arrives.
#include <cstdint>

#include <machine/trackout_export.h>
#include <platform/dialog.h>

class TRACKOUT_API CqRailOutProgressBarClass : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 131;
  static constexpr int kProgressControl = 1012;

  // The parent only places the window; the writers pass none.
  explicit CqRailOutProgressBarClass(platform::Dialog* parent = nullptr);
  ~CqRailOutProgressBarClass() override;

  // Shows the window; false when it is shown already.
  bool Create();
  void DestroyWindow();
  bool IsVisible() const { return visible_; }

  // The range goes to the control as two 16-bit values, as the window
  // message carries it: a bound beyond 65535 wraps.
  void SetRange(int lower, int upper);
  void SetStep(int step);
  // One step on; past the upper bound the position starts again from the
  // lower one, as the control does. Returns the position before the step.
  int StepIt();

  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Step() const { return step_; }
  int Position() const { return position_; }

 private:
  bool visible_ = false;
  uint16_t lower_ = 0;
  uint16_t upper_ = 100;
  int step_ = 10;
  int position_ = 0;
};
