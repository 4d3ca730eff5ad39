#pragma once
// The progress window of the transition-curve plug-in, as a model: a
// caption with the percentage done, a few lines of text, a progress bar and
// a Cancel button. The caller drives it step by step and lets it pump its
// pending input between its own work, so that the user can cancel; there is
// no second thread. Input arrives through a replaceable source (headless:
// none; tests post Escape or a Cancel click).
#include <functional>
#include <string>
#include <vector>

namespace plugins {

class CProgressWnd {
 public:
  // Window geometry at creation (pixels) and the layout margin.
  static constexpr int kInitialWidth = 390;
  static constexpr int kInitialHeight = 130;
  static constexpr int kMargin = 10;
  static constexpr int kTextLines = 4;
  // The headless screen the remembered position is checked against.
  static constexpr int kScreenWidth = 1024;
  static constexpr int kScreenHeight = 768;

  enum class Input { kEscape, kCancelClick, kQuit };
  // Called by PeekAndPump for the input waiting for the window; it returns
  // the inputs in the order they arrived.
  using InputSource = std::function<std::vector<Input>(CProgressWnd&)>;
  static InputSource SetInputSource(InputSource source);

  CProgressWnd(const char* title = "Progress", bool smooth = false, bool flatButton = false);
  ~CProgressWnd();
  CProgressWnd(const CProgressWnd&) = delete;
  CProgressWnd& operator=(const CProgressWnd&) = delete;

  bool Create(const char* title, bool smooth = false, bool flatButton = false);
  bool GoModal(const char* title = "Progress", bool smooth = false, bool flatButton = false);
  void SetRange(int lower, int upper, int step = 1);
  // Shows the text as it stands (never read as a format).
  void SetText(const char* text);
  int SetPos(int position);
  int OffsetPos(int offset) { return SetPos(position_ + offset); }
  int StepIt() { return SetPos(position_ + step_); }
  int SetStep(int step);
  void Clear();
  void Show() { visible_ = exists_; }
  void Hide() { visible_ = false; }
  // Handles the waiting input: Escape (with cancelOnEscape) or a Cancel
  // click cancels; a quit request ends the pumping.
  void PeekAndPump(bool cancelOnEscape = true);
  bool Cancelled() const { return cancelled_; }
  void Cancel();
  void DestroyWindow();

  bool Exists() const { return exists_; }
  bool Visible() const { return visible_; }
  bool Modal() const { return modal_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Text() const { return text_; }
  int Position() const { return position_; }
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  // Where the window was left last (-1 when nothing is remembered).
  static void RememberedPosition(int* x, int* y);

 private:
  void UpdateCaption();
  void Place();
  std::string title_;
  std::string caption_;
  std::string text_;
  int lower_ = 0, upper_ = 100, step_ = 1, position_ = 0;
  int lastPercent_ = -1;
  int left_ = 0, top_ = 0;
  bool exists_ = false, visible_ = false, modal_ = false, cancelled_ = false;
  bool rememberPosition_ = true;
};

}  // namespace plugins
