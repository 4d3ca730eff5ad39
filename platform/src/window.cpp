/*
 * Models a window in-process. SendMessage calls WindowProc at once, while PostMessage queues a
 * message that PumpMessages later hands to WindowProc in order. WindowProc routes the known
 * messages to virtual handlers, which do nothing by default except OnClose, which destroys the
 * window. A WindowWatch links itself into its window's list, so a window deleted by a handler
 * clears its watches. Drag and drop is either one scripted pass over a DropTarget or a call to a
 * replaceable DragRunner.
 */
#include <platform/window.h>

namespace platform {
namespace {

DragRunner& CurrentDragRunner() {
  static DragRunner runner;
  return runner;
}

}  // namespace

// --- Window

Window::Window() = default;

// Clears each watch's window pointer so that their destructors skip unlinking from the list that
// goes away here.
Window::~Window() {
  for (WindowWatch* watch = watches_; watch; watch = watch->next_) watch->window_ = nullptr;
}

// Only once per existence; showing goes through ShowWindow, so a visible window has had
// kWmShowWindow 1 sent before this returns true.
bool Window::CreateWindow(Window* parent, const Rect& place, bool visible) {
  if (exists_) return false;
  parent_ = parent;
  place_ = place;
  exists_ = true;
  if (visible) ShowWindow(true);
  return true;
}

void Window::DestroyWindow() {
  if (!exists_) return;
  // Hidden before exists_ is cleared, since ShowWindow ignores a window that does not exist;
  // posted messages not yet pumped are dropped.
  ShowWindow(false);
  exists_ = false;
  hasFocus_ = false;
  capture_ = false;
  pending_.clear();
}

void Window::ShowWindow(bool show) {
  if (!exists_ || visible_ == show) return;
  visible_ = show;
  SendMessage(kWmShowWindow, show ? 1 : 0, 0);
}

void Window::MoveWindow(const Rect& place, bool repaint) {
  place_ = place;
  if (repaint) Invalidate();
}

// Only counts; no message is sent, and nothing is counted while redraw_ is off.
void Window::Invalidate() {
  if (redraw_) ++repaints_;
}

void Window::KillFocus() {
  if (!hasFocus_) return;
  hasFocus_ = false;
  SendMessage(kWmKillFocus, 0, 0);
}

LRESULT Window::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

void Window::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  // The hook sees the message once it is queued at the back.
  pending_.push_back({message, wParam, lParam});
  OnMessagePosted(pending_.back());
}

int Window::PumpMessages() {
  // A handler may delete the window: its queue is gone with it.
  const WindowWatch watch(this);
  int delivered = 0;
  while (watch.Alive() && !pending_.empty()) {
    // Copied and popped before dispatch, so a handler may post, discard or destroy without
    // invalidating it; the watch is checked before each message.
    const Message next = pending_.front();
    pending_.pop_front();
    WindowProc(next.message, next.wParam, next.lParam);
    ++delivered;
  }
  return delivered;
}

// Removes every queued copy of message and returns how many there were.
int Window::DiscardPosted(unsigned message) {
  const size_t before = pending_.size();
  std::erase_if(pending_, [message](const Message& queued) { return queued.message == message; });
  return static_cast<int>(before - pending_.size());
}

LRESULT Window::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
  // For the mouse messages wParam carries key flags and lParam the point; other messages ignore
  // both, and the result is always 0.
  const unsigned flags = static_cast<unsigned>(wParam);
  switch (message) {
    case kWmShowWindow:
      OnShowWindow(wParam != 0);
      break;
    case kWmClose:
      OnClose();
      break;
    case kWmKillFocus:
      OnKillFocus();
      break;
    case kWmLButtonDown:
      OnLButtonDown(flags, PointOfParam(lParam));
      break;
    case kWmLButtonUp:
      OnLButtonUp(flags, PointOfParam(lParam));
      break;
    case kWmLButtonDblClk:
      OnLButtonDblClk(flags, PointOfParam(lParam));
      break;
    case kWmMouseMove:
      OnMouseMove(flags, PointOfParam(lParam));
      break;
    default:
      break;
  }
  return 0;
}

void Window::OnMessagePosted(const Message&) {}
void Window::OnShowWindow(bool) {}
void Window::OnClose() { DestroyWindow(); }
void Window::OnKillFocus() {}
void Window::OnLButtonDown(unsigned, Point) {}
void Window::OnLButtonUp(unsigned, Point) {}
void Window::OnLButtonDblClk(unsigned, Point) {}
void Window::OnMouseMove(unsigned, Point) {}

// --- WindowWatch

WindowWatch::WindowWatch(Window* window) : window_(window) {
  // A null window is not linked; a new watch goes to the head of the list.
  if (!window_) return;
  next_ = window_->watches_;
  window_->watches_ = this;
}

WindowWatch::~WindowWatch() {
  if (!window_) return;
  // Usually the newest watch; unlinked wherever it stands.
  for (WindowWatch** link = &window_->watches_; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

// --- Drag and drop

DataSource::~DataSource() = default;
DropTarget::~DropTarget() = default;

bool DropTarget::Register(Window* window) {
  // One window per target; a second call, or a null window, fails.
  if (window_ || !window) return false;
  window_ = window;
  return true;
}

int DropTarget::OnDragEnter(Window*, DataSource&, unsigned, Point) { return kDropNone; }
int DropTarget::OnDragOver(Window*, DataSource&, unsigned, Point) { return kDropNone; }
void DropTarget::OnDragLeave(Window*) {}
bool DropTarget::OnDrop(Window*, DataSource&, int, Point) { return false; }
int DropTarget::OnDragScroll(Window*, unsigned, Point) { return kDropNone; }

int DragOnto(DropTarget& target, DataSource& data, int allowedEffects, unsigned keyState,
             Point point) {
  Window* window = target.Registered();
  if (!window) return kDropNone;
  // The enter effect is always replaced: by the scroll effect when that is not none, else by
  // OnDragOver's.
  int effect = target.OnDragEnter(window, data, keyState, point);
  const int scrolled = target.OnDragScroll(window, keyState, point);
  if (scrolled != kDropNone)
    effect = scrolled;
  else
    effect = target.OnDragOver(window, data, keyState, point);
  // The window system drops only with an effect the source allows.
  const int dropEffect = effect & allowedEffects & (kDropCopy | kDropMove);
  if (dropEffect == kDropNone) {
    target.OnDragLeave(window);
    return kDropNone;
  }
  // A refused drop reports none; OnDragLeave is not called after OnDrop.
  return target.OnDrop(window, data, dropEffect, point) ? dropEffect : kDropNone;
}

DragRunner SetDragRunner(DragRunner runner) {
  DragRunner previous = CurrentDragRunner();
  CurrentDragRunner() = std::move(runner);
  return previous;
}

int DoDragDrop(DataSource& data, int allowedEffects) {
  // With no runner set, nothing is dragged.
  if (!CurrentDragRunner()) return kDropNone;
  return CurrentDragRunner()(data, allowedEffects);
}

}  // namespace platform
