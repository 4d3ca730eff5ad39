#pragma once
// A caller's list keeps its cursor: the writers walk the lists they are
// handed (to copy or check them) and put the cursor back where the caller
// had it, on its node or off the list at the same end.
#include <base/DT_Nodeliste.h>

namespace machine {

class KeepCursor {
 public:
  explicit KeepCursor(DT_Nodeliste* list)
      : list_(list),
        node_(list != nullptr ? list->Aktiv(1) : nullptr),
        index_(list != nullptr ? list->Index() : 0) {}
  ~KeepCursor() {
    if (list_ == nullptr || list_->Antall() == 0) return;
    if (node_ != nullptr) {
      if (list_->GetIndex(index_, 1) != node_) list_->Aktiver(static_cast<DT_Node*>(node_));
    } else if (index_ >= list_->Antall() - 1) {
      // Off the list past its last node.
      list_->AktiverSiste();
      list_->AktiverNeste();
    } else {
      list_->AktiverForste();
      list_->AktiverForrige();
    }
  }
  KeepCursor(const KeepCursor&) = delete;
  KeepCursor& operator=(const KeepCursor&) = delete;

 private:
  DT_Nodeliste* list_;
  HovedObjekt* node_;
  int index_;
};

}  // namespace machine
