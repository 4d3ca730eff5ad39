/*
 * A list box whose items can be dragged out as text and which takes dropped text as new items.
 * CqDragListBox finds its items through the dialog and control id given to Attach, and owns a drop
 * target and a data source. Register must run before any drop arrives, and its flags decide
 * whether drops are taken and items may be dragged out. Pressing the mouse on an item selects it
 * and may start a drag of its text; a move that lands elsewhere removes the item. The drop target
 * adds and selects dropped text, scrolls the list near its top or bottom edge, and leaves a drop
 * back onto the same list as no change.
 */
#include <dialogs/CqDragListBox.h>

// --- CqDropTarget

CqDropTarget::~CqDropTarget() = default;

int CqDropTarget::Effect(unsigned keyState) const {
  // Outside an accepted drag every query answers no drop; inside one, the Control key turns the
  // move into a copy.
  if (!inDrag_) return platform::kDropNone;
  return (keyState & platform::kMkControl) ? platform::kDropCopy : platform::kDropMove;
}

int CqDropTarget::OnDragEnter(platform::Window*, platform::DataSource& data, unsigned keyState,
                              platform::Point) {
  // Only text can become an item, so a drag without text is refused for its whole length.
  inDrag_ = (listBox_->Flags() & CqDragListBox::kTakesDrops) && data.HasText();
  if (!inDrag_) return platform::kDropNone;
  listBox_->TakeFocus();
  return Effect(keyState);
}

int CqDropTarget::OnDragOver(platform::Window*, platform::DataSource&, unsigned keyState,
                             platform::Point) {
  return Effect(keyState);
}

void CqDropTarget::OnDragLeave(platform::Window*) { inDrag_ = false; }

bool CqDropTarget::OnDrop(platform::Window*, platform::DataSource& data, int, platform::Point) {
  const bool accepted = inDrag_;
  inDrag_ = false;
  // A drop back onto the list box it came from leaves the item in place.
  if (listBox_->Dragging()) {
    // The dragging list box sees this flag after DoDragDrop returns and then keeps the item even
    // when the effect is a move.
    listBox_->SetDroppedOnItself();
    return false;
  }
  if (!accepted) return false;
  listBox_->AddAndSelect(data.Text());
  return true;
}

int CqDropTarget::OnDragScroll(platform::Window* window, unsigned keyState, platform::Point point) {
  platform::DialogControl* items = listBox_->Items();
  if (!items || !window) return platform::kDropNone;
  const int width = items->place.Width(), height = items->place.Height();
  const platform::Rect client{0, 0, width, height};
  // Points outside the control's own rectangle do not scroll, so the edge bands are measured from
  // the control's top-left corner.
  if (!client.Contains(point)) return platform::kDropNone;
  const bool nearTop = point.y < kScrollInset;
  const bool nearBottom = point.y >= height - kScrollInset;
  const bool nearSide = point.x < kScrollInset || point.x >= width - kScrollInset;
  // Near a side edge only the scroll flag is returned; the top index does not move.
  if (!nearTop && !nearBottom && !nearSide) return platform::kDropNone;
  // Vertically before horizontally; the list has no horizontal extent to
  // scroll through.
  if (nearTop) {
    if (items->topIndex > 0) --items->topIndex;
  } else if (nearBottom) {
    // The top index stops at the last item, so the list never scrolls past its end.
    if (items->topIndex + 1 < items->Count()) ++items->topIndex;
  }
  return platform::kDropScroll | Effect(keyState);
}

// --- CqDataSource

CqDataSource::~CqDataSource() = default;

// --- CqDragListBox

CqDragListBox::CqDragListBox() : target_(this) {}

CqDragListBox::~CqDragListBox() = default;

void CqDragListBox::Attach(platform::Dialog* dialog, int id) {
  dialog_ = dialog;
  id_ = id;
  platform::DialogControl* items = Items();
  // A window is created only once, and only when the dialog holds the control with the given id.
  if (!Exists() && items) CreateWindow(dialog, items->place, true);
}

platform::DialogControl* CqDragListBox::Items() const {
  return dialog_ ? dialog_->Control(id_) : nullptr;
}

int CqDragListBox::Register(int flags) {
  // A second call keeps the first flags and answers 0.
  if (registered_) return 0;
  flags_ = flags;
  registered_ = target_.Register(this);
  return registered_ ? 1 : 0;
}

int CqDragListBox::VKeyToItem(int virtualKey, int) {
  platform::DialogControl* items = Items();
  if (!items || (virtualKey != platform::kVkDelete && virtualKey != platform::kVkBack))
    return kKeyDefault;
  // Delete and Backspace remove the selected item; with no selection the key is still reported as
  // handled.
  if (items->selection >= 0) items->DeleteString(items->selection);
  return kKeyHandled;
}

void CqDragListBox::TakeFocus() {
  if (dialog_) dialog_->SetFocusTo(id_);
}

void CqDragListBox::AddAndSelect(const std::string& text) {
  platform::DialogControl* items = Items();
  if (!items) return;
  items->selection = items->AddString(text);
}

void CqDragListBox::OnLButtonDown(unsigned, platform::Point point) {
  platform::DialogControl* items = Items();
  if (!items) return;
  // The mouse point is relative to the list, while ItemAt takes dialog coordinates, so the
  // control's offset is added.
  const platform::Point inDialog{point.x + items->place.left, point.y + items->place.top};
  const int index = items->ItemAt(inDialog);
  // The ordinary handling: focus, and the item under the mouse selected.
  TakeFocus();
  if (index >= 0) items->selection = index;
  if (!(flags_ & kMayDrag) || index < 0) return;
  source_.SetText(items->items[index]);
  dragging_ = true;
  droppedOnItself_ = false;
  // The drag runs to its end inside this call, so dragging_ is true exactly while a drop onto this
  // list can happen.
  const int effect = platform::DoDragDrop(source_, platform::kDropMove);
  dragging_ = false;
  source_.Empty();
  // The item moved away: it leaves this list.
  if (effect == platform::kDropMove && !droppedOnItself_) {
    // The control is looked up again and the index is checked against the count, because items may
    // have changed during the drag.
    items = Items();
    if (items && index < items->Count()) items->DeleteString(index);
  }
}
