#include <machine/CqRailOutProgressBarClass.h>

CqRailOutProgressBarClass::CqRailOutProgressBarClass(platform::Dialog* /*parent*/)
    : platform::Dialog(kTemplateId, "Calculating and writing ALC report...") {
  AddControl(kProgressControl, "");
}

CqRailOutProgressBarClass::~CqRailOutProgressBarClass() = default;

bool CqRailOutProgressBarClass::Create() {
  if (visible_) return false;
  visible_ = true;
  return true;
}

void CqRailOutProgressBarClass::DestroyWindow() { visible_ = false; }

void CqRailOutProgressBarClass::SetRange(int lower, int upper) {
  lower_ = static_cast<uint16_t>(lower);
  upper_ = static_cast<uint16_t>(upper);
  if (position_ < lower_ || position_ > upper_) position_ = lower_;
}

void CqRailOutProgressBarClass::SetStep(int step) { step_ = step; }

int CqRailOutProgressBarClass::StepIt() {
  const int before = position_;
  position_ += step_;
  if (position_ > upper_) position_ = lower_;
  return before;
}
