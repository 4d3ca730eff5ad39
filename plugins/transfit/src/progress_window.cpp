/*
 * Models the progress window without a window system. LayOutProgressWindow and PlaceProgressWindow
 * fix its geometry at Create, the setters keep bar, position and caption in step, and PeekAndPump
 * drains input from one process-wide source so that the user can cancel. Most setters do nothing
 * unless exists_ is set, which Create sets and DestroyWindow clears; DestroyWindow saves the
 * position under the current user's profile for the next Create to read back.
 */
#include "progress_window.h"

#include <platform/numfmt.h>
#include <platform/registry.h>

#include <algorithm>
#include <cstdint>

namespace plugins {
namespace {

// The plug-in's application profile, section "Settings".
constexpr const char* kProfileKey = "Software\\Tessmar\\TransFitPlug\\Settings";
constexpr const char* kLeftValue = "X";
constexpr const char* kTopValue = "Y";
constexpr int kNotRemembered = -1;
constexpr const char* kDefaultTitle = "Progress";
constexpr const char* kOkLabel = "Ok";
// The letter whose height is the height of a text line.
constexpr const char* kLineMeasure = "M";
// The button is as wide as its label and two blanks more.
constexpr const char* kButtonPadding = "  ";

// A function-local static shared by all windows; while it holds an empty function, no input ever
// arrives.
CProgressWnd::InputSource& Source() {
  static CProgressWnd::InputSource source;
  return source;
}

bool& CreationRefused() {
  static bool refused = false;
  return refused;
}

// position + offset, held to the int range.
int Moved(int position, int offset) {
  // Summed in 64 bits so the sum cannot overflow before the clamp: INT32_MAX plus 1 gives
  // INT32_MAX, not a wrapped negative.
  const long long moved = static_cast<long long>(position) + offset;
  return static_cast<int>(std::clamp<long long>(moved, INT32_MIN, INT32_MAX));
}

int ReadProfileInt(const char* name) {
  uint32_t value = 0;
  if (!platform::Registry::GetDword(platform::Hive::CurrentUser, kProfileKey, name, value))
    return kNotRemembered;
  // The stored DWORD is read back as signed, so a negative position saved by DestroyWindow comes
  // back negative, and PlaceProgressWindow then centres the window.
  return static_cast<int32_t>(value);
}

}  // namespace

ProgressLayout LayOutProgressWindow(int textLines, const std::string& label) {
  const SystemLook& look = System();
  const int margin = CProgressWnd::kMargin;
  ProgressLayout l;
  l.windowWidth = CProgressWnd::kInitialWidth;
  l.clientWidth = l.windowWidth - 2 * look.frameWidth;
  l.text = {margin, margin, l.clientWidth - margin,
            margin + textLines * TextExtent(kLineMeasure).height};
  const Extent e = TextExtent(label + kButtonPadding);
  const int buttonWidth = e.width + 4 * look.edgeWidth;
  const int buttonHeight = e.height + 3 * look.edgeHeight;
  // The button sits one margin below the text, flush with the right margin; the bar fills the same
  // row to its left, inset by one edge height above and below.
  l.button = {l.clientWidth - margin - buttonWidth, l.text.bottom + margin, l.clientWidth - margin,
              l.text.bottom + margin + buttonHeight};
  l.bar = {margin, l.button.top + look.edgeHeight, l.button.left - margin,
           l.button.bottom - look.edgeHeight};
  l.clientHeight = l.button.bottom + margin;
  l.windowHeight = l.clientHeight + look.captionHeight + 2 * look.frameHeight;
  return l;
}

ScreenPoint PlaceProgressWindow(int x, int y, int width, int height) {
  const SystemLook& look = System();
  // Only the top left corner is tested against the screen. Otherwise, and always when either value
  // is -1, a 1920 by 1080 screen and a 390 by 130 window give (765, 475).
  if (x >= 0 && x < look.screenWidth && y >= 0 && y < look.screenHeight) return {x, y};
  return {(look.screenWidth - width) / 2, (look.screenHeight - height) / 2};
}

MainWindowState& MainWindow() {
  static MainWindowState state;
  return state;
}

CProgressWnd::InputSource CProgressWnd::SetInputSource(InputSource source) {
  InputSource previous = Source();
  Source() = std::move(source);
  return previous;
}

void CProgressWnd::RefuseCreation(bool refuse) { CreationRefused() = refuse; }

void CProgressWnd::RememberedPosition(int* x, int* y) {
  if (x) *x = ReadProfileInt(kLeftValue);
  if (y) *y = ReadProfileInt(kTopValue);
}

CProgressWnd::CProgressWnd(const char* title, bool smooth, bool flatButton) {
  title_ = title ? title : kDefaultTitle;
  caption_ = title_;
  Create(title, smooth, flatButton);
}

CProgressWnd::~CProgressWnd() { DestroyWindow(); }

bool CProgressWnd::Create(const char* title, bool smooth, bool flatButton) {
  // A refused creation changes no field, so exists_ stays false and every later setter does
  // nothing.
  if (CreationRefused()) return false;
  title_ = title ? title : kDefaultTitle;
  caption_ = title_;
  smooth_ = smooth;
  flatButton_ = flatButton;
  buttonLabel_ = cancelLabel_;
  layout_ = LayOutProgressWindow(kTextLines, buttonLabel_);
  bar_.SetSize(layout_.bar.Width(), layout_.bar.Height());
  bar_.SetRange32(lower_, upper_);
  bar_.SetStep(step_);
  int x = kNotRemembered, y = kNotRemembered;
  if (rememberPosition_) RememberedPosition(&x, &y);
  const ScreenPoint at = PlaceProgressWindow(x, y, layout_.windowWidth, layout_.windowHeight);
  left_ = at.x;
  top_ = at.y;
  exists_ = true;
  Show();
  return true;
}

bool CProgressWnd::GoModal(const char* title, bool smooth, bool flatButton) {
  if (!exists_ && !Create(title, smooth, flatButton)) return false;
  MainWindow().enabled = false;
  modal_ = true;
  return true;
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
  if (exists_) bar_.SetRange32(lower, upper);
  lower_ = lower;
  upper_ = upper;
  SetStep(step);
}

void CProgressWnd::SetText(const char* text) {
  if (!exists_) return;
  text_ = text ? text : "";
  ++repaints_;
}

int CProgressWnd::SetStep(int step) {
  const int old = step_;
  step_ = step;
  if (exists_) bar_.SetStep(step);
  return old;
}

int CProgressWnd::SetPos(int position) {
  if (exists_ && !visible_) Show();
  // The old position comes from the bar while the window exists and from position_ otherwise;
  // position_ is updated in both cases and the caption follows it.
  const int answer = exists_ ? bar_.SetPos(position) : position_;
  position_ = position;
  UpdateCaption();
  return answer;
}

int CProgressWnd::StepIt() {
  // A snake-style bar steps itself and the caption is left as it was; any other bar moves by step_
  // from position_, held to the int range.
  if (exists_ && (bar_.Style() & kStyleSnake)) return bar_.StepIt();
  return SetPos(Moved(position_, step_));
}

int CProgressWnd::OffsetPos(int offset) { return SetPos(Moved(position_, offset)); }

void CProgressWnd::UpdateCaption() {
  if (!exists_) return;
  const long long span = static_cast<long long>(upper_) - lower_;
  // With a range of 0 to 200 and position 50 this is 25; an empty or reversed range reads as 0%.
  // The caption is rebuilt only when the percentage changes, and a snake bar keeps the bare title.
  const int percent = span > 0 ? static_cast<int>(position_ * 100LL / span) : 0;
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  caption_ = (bar_.Style() & kStyleSnake)
                 ? title_
                 : platform::FormatString("%s [%d%%]", title_.c_str(), percent);
}

void CProgressWnd::Clear() {
  if (!exists_) return;
  text_.clear();
  position_ = 0;
  bar_.SetPos(0);
  cancelled_ = false;
  lastPercent_ = -1;
  caption_ = title_;
  ++repaints_;
}

void CProgressWnd::Show() {
  if (!exists_ || visible_) return;
  // Shown without taking the activation, then frame and contents repainted.
  visible_ = true;
  ++repaints_;
}

void CProgressWnd::Hide() { visible_ = false; }

bool CProgressWnd::FetchInput() {
  // The source is asked only when the queue is empty, so inputs left by an earlier pump are
  // handled first.
  if (pending_.empty() && Source())
    for (const Input& input : Source()(*this)) pending_.push_back(input);
  return !pending_.empty();
}

void CProgressWnd::PeekAndPump(bool cancelOnEscape) {
  if (modal_ && !hasFocus_) hasFocus_ = true;
  // The input waiting now is handled; what arrives meanwhile waits for the
  // next pump.
  FetchInput();
  // A cancel ends the loop, and any input behind it stays queued for the next pump.
  while (!cancelled_ && !pending_.empty()) {
    const Input input = pending_.front();
    pending_.pop_front();
    if (input.kind == Input::kQuit) {
      // The application is quitting: the request goes on to its own loop.
      quitPosted_ = true;
      break;
    }
    if (input.kind == Input::kEscape && cancelOnEscape) {
      Cancel();
      continue;
    }
    // A modal window sees the release on its button itself; otherwise the
    // pumped release presses the button, which cancels just the same.
    if (input.kind == Input::kLeftButtonUp && exists_ &&
        layout_.button.Contains(input.x, input.y)) {
      Cancel();
      continue;
    }
    // A kOther input, and Escape when cancelOnEscape is false, is consumed without effect.
    if (input.kind == Input::kCancelClick && exists_) Cancel();
  }
}

void CProgressWnd::Cancel() {
  cancelled_ = true;
  Hide();
  // Only a modal window is destroyed here; a modeless one still exists, but hidden. The request
  // count asks for the main window to be brought forward.
  if (modal_) DestroyWindow();
  if (MainWindow().exists) ++MainWindow().foregroundRequests;
}

void CProgressWnd::SetAutoStep(bool on, int interval) {
  if (on && exists_) {
    timerId_ = kAutoStepTimer;
    timerInterval_ = interval;
  } else {
    timerId_ = 0;
    timerInterval_ = 0;
  }
}

void CProgressWnd::Tick() {
  if (timerId_ != 0 && exists_) StepIt();
}

bool CProgressWnd::WaitForButton() {
  if (!exists_) return false;
  buttonLabel_ = kOkLabel;
  ++repaints_;
  // Both flags are reset so that a cancel or quit from before the wait does not end it at once.
  cancelled_ = false;
  quitPosted_ = false;
  // Only input can press the button: with none waiting nobody will.
  while (!cancelled_ && !quitPosted_ && FetchInput()) PeekAndPump(false);
  return cancelled_;
}

void CProgressWnd::Move(int left, int top) {
  if (!exists_) return;
  left_ = left;
  top_ = top;
}

void CProgressWnd::DestroyWindow() {
  if (!exists_) return;
  // The position is stored as unsigned DWORDs, which ReadProfileInt turns back into signed values.
  if (rememberPosition_) {
    platform::Registry::SetDword(platform::Hive::CurrentUser, kProfileKey, kLeftValue,
                                 static_cast<uint32_t>(left_));
    platform::Registry::SetDword(platform::Hive::CurrentUser, kProfileKey, kTopValue,
                                 static_cast<uint32_t>(top_));
  }
  if (modal_) MainWindow().enabled = true;
  exists_ = false;
  visible_ = false;
  modal_ = false;
  hasFocus_ = false;
  timerId_ = 0;
}

Painting CProgressWnd::Paint() const {
  Painting painting;
  if (!exists_) return painting;
  const SystemLook& look = System();
  painting.rects.push_back({{0, 0, layout_.clientWidth, layout_.clientHeight}, look.buttonFace});
  if (!text_.empty())
    painting.texts.push_back({text_, layout_.text, layout_.text, look.buttonText, 0});
  const Painting bar = bar_.Paint();
  for (const PaintedRect& r : bar.rects)
    painting.rects.push_back({r.rect.Offset(layout_.bar.left, layout_.bar.top), r.colour});
  for (PaintedText t : bar.texts) {
    t.box = t.box.Offset(layout_.bar.left, layout_.bar.top);
    t.clip = t.clip.Offset(layout_.bar.left, layout_.bar.top);
    painting.texts.push_back(t);
  }
  const Extent e = TextExtent(buttonLabel_);
  // The label is centred in the button: a 40-pixel label in an 80-pixel button starts 20 pixels
  // in, and integer division drops any half pixel.
  const Rect label{layout_.button.left + (layout_.button.Width() - e.width) / 2,
                   layout_.button.top + (layout_.button.Height() - e.height) / 2, 0, 0};
  const Rect box{label.left, label.top, label.left + e.width, label.top + e.height};
  painting.texts.push_back({buttonLabel_, box, box, look.buttonText, 0});
  return painting;
}

}  // namespace plugins
