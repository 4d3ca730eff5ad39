#pragma once
// Headless windows: a window is a model of what the user would see of it
// (whether it exists and is visible, its caption and place, focus and mouse
// capture, the cursor it asked for, how often it asked to be repainted) and
// of the messages it takes. Sending a message calls the window's procedure
// at once; posting queues it on the window until the window's queue is
// pumped, as the user-interface thread would do after the poster returns.
// Mouse input arrives as messages and reaches the handlers below. Drag and
// drop are model operations: a drag source hands its data to a replaceable
// drag runner (headless: nobody drops), which tests replace with a script
// that enters, moves over and drops on drop targets.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include <platform/export.h>

namespace platform {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Message numbers of the window system, as it numbers them.
constexpr unsigned kWmShowWindow = 0x0018;
constexpr unsigned kWmClose = 0x0010;
constexpr unsigned kWmKillFocus = 0x0008;
constexpr unsigned kWmKeyDown = 0x0100;
constexpr unsigned kWmChar = 0x0102;
constexpr unsigned kWmMouseMove = 0x0200;
constexpr unsigned kWmLButtonDown = 0x0201;
constexpr unsigned kWmLButtonUp = 0x0202;
constexpr unsigned kWmLButtonDblClk = 0x0203;
// The first number free for a program's own messages.
constexpr unsigned kWmUser = 0x0400;

// Virtual keys.
constexpr int kVkBack = 0x08;
constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr int kVkDelete = 0x2E;

// Key and button state of a mouse message or a drag.
constexpr unsigned kMkLButton = 0x0001;
constexpr unsigned kMkRButton = 0x0002;
constexpr unsigned kMkShift = 0x0004;
constexpr unsigned kMkControl = 0x0008;

// The frame of a window with a fixed (dialog) frame, in pixels.
constexpr int kFixedFrameWidth = 3;
constexpr int kFixedFrameHeight = 3;

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const Rect&) const = default;
};

// A point packed into an lParam as the window system does: x in the low
// word, y in the high word, both signed.
constexpr LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr Point PointOfParam(LPARAM l) {
  return {static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF),
          static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF)};
}

struct Message {
  unsigned message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

enum class Cursor { kArrow, kSizeAll };

class WindowWatch;

class PLATFORM_API Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window (modeless) under parent, at place (screen
  // coordinates), shown or not; false when it exists already.
  bool CreateWindow(Window* parent, const Rect& place, bool visible = true);
  void DestroyWindow();
  bool Exists() const { return exists_; }
  Window* Parent() const { return parent_; }

  // Visibility changes reach OnShowWindow, as the show message does.
  void ShowWindow(bool show);
  bool Visible() const { return exists_ && visible_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }

  const Rect& Place() const { return place_; }
  void MoveWindow(const Rect& place, bool repaint = true);
  // Client coordinates to screen coordinates: the client area starts at
  // the window's top left.
  Point ClientToScreen(Point p) const { return {p.x + place_.left, p.y + place_.top}; }

  // Drawing switched off leaves repaint requests uncounted.
  void SetRedraw(bool on) { redraw_ = on; }
  bool Redraw() const { return redraw_; }
  void Invalidate();
  int Repaints() const { return repaints_; }

  void SetFocus() { hasFocus_ = true; }
  void KillFocus();
  bool HasFocus() const { return hasFocus_; }
  void SetCapture() { capture_ = true; }
  void ReleaseCapture() { capture_ = false; }
  bool HasCapture() const { return capture_; }
  void SetCursor(Cursor cursor) { cursor_ = cursor; }
  Cursor CurrentCursor() const { return cursor_; }

  // The message bus.
  LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
  void PostMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Delivers the queued messages, those posted meanwhile included; the
  // number delivered. It stops when a message's handler deleted the window.
  int PumpMessages();
  const std::deque<Message>& Pending() const { return pending_; }
  // Drops the queued messages of one number before they are delivered; the
  // number dropped.
  int DiscardPosted(unsigned message);

 protected:
  // Every message, sent or pumped, goes through here; the default routes
  // the standard ones to the handlers below and answers 0.
  virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
  // Told of each message posted to this window as it is queued.
  virtual void OnMessagePosted(const Message& message);
  virtual void OnShowWindow(bool show);
  // The close request; the default destroys the window.
  virtual void OnClose();
  virtual void OnKillFocus();
  virtual void OnLButtonDown(unsigned flags, Point point);
  virtual void OnLButtonUp(unsigned flags, Point point);
  virtual void OnLButtonDblClk(unsigned flags, Point point);
  virtual void OnMouseMove(unsigned flags, Point point);

 private:
  friend class WindowWatch;
  // The watches of this window, newest first.
  WindowWatch* watches_ = nullptr;
  Window* parent_ = nullptr;
  std::string caption_;
  Rect place_;
  std::deque<Message> pending_;
  int repaints_ = 0;
  Cursor cursor_ = Cursor::kArrow;
  bool exists_ = false, visible_ = false, redraw_ = true;
  bool hasFocus_ = false, capture_ = false;
};

// Watches a window through a call that may delete it: an owner may delete a
// window from a message the window sent or was sent, and nothing of what the
// window was doing may run on after that. Made on the stack, around the call.
class PLATFORM_API WindowWatch {
 public:
  explicit WindowWatch(Window* window);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;
  // False once the window has been deleted.
  bool Alive() const { return window_ != nullptr; }

 private:
  friend class Window;
  Window* window_;
  WindowWatch* next_ = nullptr;
};

// --- Drag and drop

// Drop effects.
constexpr int kDropNone = 0;
constexpr int kDropCopy = 1;
constexpr int kDropMove = 2;
constexpr int kDropScroll = static_cast<int>(0x80000000u);

// The data carried by a drag: a text.
class PLATFORM_API DataSource {
 public:
  virtual ~DataSource();
  void SetText(const std::string& text) {
    text_ = text;
    hasText_ = true;
  }
  void Empty() {
    text_.clear();
    hasText_ = false;
  }
  bool HasText() const { return hasText_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool hasText_ = false;
};

// A window's answers to a drag passing over it.
class PLATFORM_API DropTarget {
 public:
  // Distance from an edge within which a drag scrolls the window (pixels).
  static constexpr int kScrollInset = 11;

  virtual ~DropTarget();
  // Binds the target to its window; false when it is bound already.
  bool Register(Window* window);
  Window* Registered() const { return window_; }

  virtual int OnDragEnter(Window* window, DataSource& data, unsigned keyState, Point point);
  virtual int OnDragOver(Window* window, DataSource& data, unsigned keyState, Point point);
  virtual void OnDragLeave(Window* window);
  // True when the data was taken.
  virtual bool OnDrop(Window* window, DataSource& data, int effect, Point point);
  // Asked before each move over the window; kDropNone lets the move go on
  // to OnDragOver.
  virtual int OnDragScroll(Window* window, unsigned keyState, Point point);

 private:
  Window* window_ = nullptr;
};

// One drag as the window system runs it over target: enter, scroll check,
// over, then a drop when the effect is one the source allows (else leave).
// The effect of the drop, kDropNone when nothing was dropped.
PLATFORM_API int DragOnto(DropTarget& target, DataSource& data, int allowedEffects,
                          unsigned keyState, Point point);

// Runs a drag started by a source; returns the drop effect.
using DragRunner = std::function<int(DataSource& data, int allowedEffects)>;
// Installs a runner and returns the previous one; an empty runner returns
// to the default, with which nothing is dropped.
PLATFORM_API DragRunner SetDragRunner(DragRunner runner);
PLATFORM_API int DoDragDrop(DataSource& data, int allowedEffects);

}  // namespace platform
