#include "progress_window.h"

#include <platform/numfmt.h>
#include <platform/registry.h>

#include <cstdint>

namespace plugins {
namespace {

// The plug-in's application profile, section "Settings".
constexpr const char* kProfileKey = "Software\\Tessmar\\TransFitPlug\\Settings";
constexpr const char* kLeftValue = "X";
constexpr const char* kTopValue = "Y";
constexpr int kNotRemembered = -1;

CProgressWnd::InputSource& Source() {
  static CProgressWnd::InputSource source;
  return source;
}

int ReadProfileInt(const char* name) {
  uint32_t value = 0;
  if (!platform::Registry::GetDword(platform::Hive::CurrentUser, kProfileKey, name, value))
    return kNotRemembered;
  return static_cast<int32_t>(value);
}

}  // namespace

CProgressWnd::InputSource CProgressWnd::SetInputSource(InputSource source) {
  InputSource previous = Source();
  Source() = std::move(source);
  return previous;
}

void CProgressWnd::RememberedPosition(int* x, int* y) {
  if (x) *x = ReadProfileInt(kLeftValue);
  if (y) *y = ReadProfileInt(kTopValue);
}

CProgressWnd::CProgressWnd(const char* title, bool smooth, bool flatButton) {
  Create(title, smooth, flatButton);
}

CProgressWnd::~CProgressWnd() { DestroyWindow(); }

bool CProgressWnd::Create(const char* title, bool, bool) {
  title_ = title ? title : "Progress";
  caption_ = title_;
  exists_ = true;
  Place();
  visible_ = true;
  return true;
}

void CProgressWnd::Place() {
  int x = kNotRemembered, y = kNotRemembered;
  if (rememberPosition_) RememberedPosition(&x, &y);
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
    left_ = x;
    top_ = y;
  } else {
    left_ = (kScreenWidth - kInitialWidth) / 2;
    top_ = (kScreenHeight - kInitialHeight) / 2;
  }
}

bool CProgressWnd::GoModal(const char* title, bool smooth, bool flatButton) {
  if (!exists_ && !Create(title, smooth, flatButton)) return false;
  modal_ = true;
  return true;
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
  lower_ = lower;
  upper_ = upper;
  step_ = step;
}

void CProgressWnd::SetText(const char* text) {
  if (exists_) text_ = text ? text : "";
}

int CProgressWnd::SetStep(int step) {
  const int old = step_;
  step_ = step;
  return old;
}

int CProgressWnd::SetPos(int position) {
  const int old = position_;
  if (exists_ && !visible_) Show();
  position_ = position;
  UpdateCaption();
  return old;
}

void CProgressWnd::UpdateCaption() {
  const long long span = static_cast<long long>(upper_) - lower_;
  const int percent = span > 0 ? static_cast<int>(position_ * 100LL / span) : 0;
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  caption_ = platform::FormatString("%s [%d%%]", title_.c_str(), percent);
}

void CProgressWnd::Clear() {
  text_.clear();
  position_ = 0;
  cancelled_ = false;
  lastPercent_ = -1;
  caption_ = title_;
}

void CProgressWnd::PeekAndPump(bool cancelOnEscape) {
  if (!Source() || cancelled_) return;
  for (Input input : Source()(*this)) {
    if (cancelled_) break;
    if (input == Input::kQuit) break;
    if (input == Input::kEscape && cancelOnEscape) Cancel();
    if (input == Input::kCancelClick) Cancel();
  }
}

void CProgressWnd::Cancel() {
  cancelled_ = true;
  Hide();
  if (modal_) DestroyWindow();
}

void CProgressWnd::DestroyWindow() {
  if (!exists_) return;
  if (rememberPosition_) {
    platform::Registry::SetDword(platform::Hive::CurrentUser, kProfileKey, kLeftValue,
                                 static_cast<uint32_t>(left_));
    platform::Registry::SetDword(platform::Hive::CurrentUser, kProfileKey, kTopValue,
                                 static_cast<uint32_t>(top_));
  }
  exists_ = false;
  visible_ = false;
  modal_ = false;
}

}  // namespace plugins
