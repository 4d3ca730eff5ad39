/*
 * Shows a single progress bar that fills a small dialog window while the ALC report is calculated
 * and written. The constructor adds the bar and sizes the window to it, and Create opens the
 * window under the parent kept from the constructor. SetRange, SetStep and StepIt each look the
 * bar up by its control id and forward to it.
 */
#include <machine/CqRailOutProgressBarClass.h>

#include <cstdint>

namespace {

// The window's size in dialog units; the bar fills it.
constexpr platform::Rect kWindowPlace = platform::DialogUnitRect(0, 0, 186, 12);

// The window's progress control; the constructor adds it and nothing
// removes it.
platform::DialogControl& Bar(platform::Dialog& window) {
  return *window.Control(CqRailOutProgressBarClass::kProgressControl);
}

}  // namespace

CqRailOutProgressBarClass::CqRailOutProgressBarClass(platform::Window* parent)
    : platform::Dialog(kTemplateId, "Calculating and writing ALC report..."), parent_(parent) {
  AddControl(kProgressControl, "", platform::ControlKind::kProgress).place = kWindowPlace;
  MoveWindow(kWindowPlace, false);
}

CqRailOutProgressBarClass::~CqRailOutProgressBarClass() = default;

bool CqRailOutProgressBarClass::Create() { return platform::Dialog::Create(parent_); }

void CqRailOutProgressBarClass::SetRange(int lower, int upper) {
  platform::DialogControl& bar = Bar(*this);
  bar.progressLower = static_cast<uint16_t>(lower);
  bar.progressUpper = static_cast<uint16_t>(upper);
  // Re-applies the current position so that it is taken against the new bounds, which are held as
  // 16-bit unsigned values.
  bar.SetProgressPosition(bar.progressPosition);
}

void CqRailOutProgressBarClass::SetStep(int step) { Bar(*this).progressStep = step; }

int CqRailOutProgressBarClass::StepIt() { return Bar(*this).StepProgress(); }
