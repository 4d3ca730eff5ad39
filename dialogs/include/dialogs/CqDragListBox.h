#pragma once
// A list box of a dialog between whose items the user moves texts by drag
// and drop: it may start drags (an item's text, moved), take drops (the
// text added at its sorted place) or both, and scrolls while a drag hovers
// near its top or bottom edge. Delete and Backspace delete the selected
// item. The list box is a window bound to one list control of its dialog;
// the items live in that control. The feature-code organiser
// (CqDialogThemeCodes::ListBox) hands its four list boxes to a front end,
// which sends them the mouse and runs drags onto their drop targets
// (platform::SetDragRunner, platform::DragOnto).
#include <dialogs/elemsheet_export.h>
#include <platform/dialog.h>
#include <platform/window.h>

#include <string>

class CqDragListBox;

// The drop side of a drag list box.
class ELEMSHEET_API CqDropTarget : public platform::DropTarget {
 public:
  explicit CqDropTarget(CqDragListBox* listBox) : listBox_(listBox) {}
  ~CqDropTarget() override;
  int OnDragEnter(platform::Window* window, platform::DataSource& data, unsigned keyState,
                  platform::Point point) override;
  int OnDragOver(platform::Window* window, platform::DataSource& data, unsigned keyState,
                 platform::Point point) override;
  void OnDragLeave(platform::Window* window) override;
  bool OnDrop(platform::Window* window, platform::DataSource& data, int effect,
              platform::Point point) override;
  int OnDragScroll(platform::Window* window, unsigned keyState, platform::Point point) override;
  bool InDrag() const { return inDrag_; }

 private:
  int Effect(unsigned keyState) const;
  CqDragListBox* listBox_;
  bool inDrag_ = false;
};

// The dragged item's text.
class ELEMSHEET_API CqDataSource : public platform::DataSource {
 public:
  ~CqDataSource() override;
};

class ELEMSHEET_API CqDragListBox : public platform::Window {
 public:
  // Registration flags.
  static constexpr int kMayDrag = 1;
  static constexpr int kTakesDrops = 2;
  // Answers of VKeyToItem: the key was handled, or the default follows.
  static constexpr int kKeyHandled = -2;
  static constexpr int kKeyDefault = -1;

  CqDragListBox();
  ~CqDragListBox() override;

  // Binds the window to list control id of dialog (made when the dialog
  // is initialised).
  void Attach(platform::Dialog* dialog, int id);
  // 1 when the list box and its drop target were registered; 0 when it
  // was registered already.
  int Register(int flags);
  // Delete or Backspace deletes the selected item.
  virtual int VKeyToItem(int virtualKey, int caretIndex);

  int Id() const { return id_; }
  platform::DialogControl* Items() const;
  int Flags() const { return flags_; }
  bool Dragging() const { return dragging_; }
  bool DroppedOnItself() const { return droppedOnItself_; }
  CqDropTarget& Target() { return target_; }
  // Takes the keyboard focus in its dialog.
  void TakeFocus();
  // Adds the text at its sorted place and selects it.
  void AddAndSelect(const std::string& text);
  void SetDroppedOnItself() { droppedOnItself_ = true; }

 protected:
  // Points are in the list box's own client coordinates.
  void OnLButtonDown(unsigned flags, platform::Point point) override;

 private:
  platform::Dialog* dialog_ = nullptr;
  int id_ = 0;
  bool registered_ = false;
  int flags_ = 0;
  bool dragging_ = false;
  bool droppedOnItself_ = false;
  CqDropTarget target_;
  CqDataSource source_;
};
