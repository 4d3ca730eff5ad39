#pragma once
// The progress window of the transition-curve plug-in, as a model: a
// caption with the percentage done, a few lines of text, a progress bar and
// a Cancel button. The caller drives it step by step and lets it pump its
// pending input between its own work, so that the user can cancel; there is
// no second thread. Input arrives through a replaceable source (headless:
// none; tests post Escape, clicks or a quit request). The window's layout
// and placement are plain functions of the system look (progress_bar.h).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "progress_bar.h"

namespace plugins {

// Where the parts of the window lie (client coordinates) and how big the
// window is.
struct ProgressLayout {
  Rect text, bar, button;
  int clientWidth = 0, clientHeight = 0;
  int windowWidth = 0, windowHeight = 0;
};
// The layout for textLines lines of text and a button labelled label.
ProgressLayout LayOutProgressWindow(int textLines, const std::string& label);

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
// The window's top left: the remembered place when both values lie on the
// screen, else centred on it.
ScreenPoint PlaceProgressWindow(int rememberedX, int rememberedY, int width, int height);

// The application's main window, as far as a modal progress window
// concerns it.
struct MainWindowState {
  bool exists = true;
  bool enabled = true;
  int foregroundRequests = 0;
};
MainWindowState& MainWindow();

class CProgressWnd {
 public:
  // Window geometry at creation (pixels) and the layout margin.
  static constexpr int kInitialWidth = 390;
  static constexpr int kInitialHeight = 130;
  static constexpr int kMargin = 10;
  static constexpr int kTextLines = 4;
  // Child window ids.
  static constexpr int kCancelButtonId = 10;
  static constexpr int kTextId = 11;
  static constexpr int kBarId = 12;
  // The auto-step timer.
  static constexpr int kAutoStepTimer = 6;

  struct Input {
    enum Kind { kEscape, kCancelClick, kLeftButtonUp, kOther, kQuit };
    Input(Kind k, int px = 0, int py = 0) : kind(k), x(px), y(py) {}
    Kind kind;
    int x, y;  // client coordinates of a button release
  };
  // Called by the pump for the input waiting for the window; it returns the
  // inputs in the order they arrived.
  using InputSource = std::function<std::vector<Input>(CProgressWnd&)>;
  static InputSource SetInputSource(InputSource source);
  // Makes the creation of windows fail (true) or succeed again, for tests
  // of a window that could not be made.
  static void RefuseCreation(bool refuse);

  CProgressWnd(const char* title = "Progress", bool smooth = false, bool flatButton = false);
  ~CProgressWnd();
  CProgressWnd(const CProgressWnd&) = delete;
  CProgressWnd& operator=(const CProgressWnd&) = delete;

  bool Create(const char* title, bool smooth = false, bool flatButton = false);
  bool GoModal(const char* title = "Progress", bool smooth = false, bool flatButton = false);
  void SetRange(int lower, int upper, int step = 1);
  // Shows the text as it stands (never read as a format).
  void SetText(const char* text);
  // The bar's old position.
  int SetPos(int position);
  int OffsetPos(int offset);
  int StepIt();
  int SetStep(int step);
  void Clear();
  void Show();
  void Hide();
  // Handles the waiting input: Escape (with cancelOnEscape) or a click on
  // the Cancel button cancels; a quit request is handed on to the
  // application and ends the pumping.
  void PeekAndPump(bool cancelOnEscape = true);
  bool Cancelled() const { return cancelled_; }
  // What the Cancel button does.
  void Cancel();
  // Starts (replacing an earlier one) or stops the auto-step timer; Tick is
  // one beat of it.
  void SetAutoStep(bool on, int interval = 1000);
  int AutoStepTimer() const { return timerId_; }
  int AutoStepInterval() const { return timerInterval_; }
  void Tick();
  // Relabels the button "Ok" and pumps until it has been pressed; false
  // when nobody pressed it (no input waits, or the application quits).
  bool WaitForButton();
  void DestroyWindow();
  // The user drags the window.
  void Move(int left, int top);
  void SetRememberPosition(bool on) { rememberPosition_ = on; }

  bool Exists() const { return exists_; }
  bool Visible() const { return visible_; }
  bool Modal() const { return modal_; }
  bool HasFocus() const { return hasFocus_; }
  bool QuitPosted() const { return quitPosted_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Text() const { return text_; }
  const std::string& ButtonLabel() const { return buttonLabel_; }
  int Position() const { return position_; }
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Step() const { return step_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Repaints() const { return repaints_; }
  const ProgressLayout& Layout() const { return layout_; }
  CProgressCtrlX& Bar() { return bar_; }
  // One paint pass of the client area: background, text, bar and button.
  Painting Paint() const;
  // Where the window was left last (-1 when nothing is remembered).
  static void RememberedPosition(int* x, int* y);

 private:
  void UpdateCaption();
  bool FetchInput();
  std::string title_ = "Progress";
  std::string caption_;
  std::string text_;
  std::string cancelLabel_ = " Cancel ";
  std::string buttonLabel_;
  CProgressCtrlX bar_;
  ProgressLayout layout_;
  std::deque<Input> pending_;
  int lower_ = 0, upper_ = 100, step_ = 1, position_ = 0;
  int lastPercent_ = -1;
  int left_ = 0, top_ = 0;
  int timerId_ = 0, timerInterval_ = 0;
  int repaints_ = 0;
  bool exists_ = false, visible_ = false, modal_ = false, cancelled_ = false;
  bool hasFocus_ = false, quitPosted_ = false;
  bool rememberPosition_ = true;
  bool smooth_ = false, flatButton_ = false;
};

}  // namespace plugins
