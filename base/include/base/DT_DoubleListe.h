#pragma once
// A list of DT_Double payloads: Sorter orders by value, typed access to the
// active and an indexed element, and a search with tolerance.
#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/basetypes_export.h>

class BASETYPES_API DT_DoubleListe : public DT_Nodeliste {
 public:
  explicit DT_DoubleListe(int autoSlett = 1);
  ~DT_DoubleListe() override;

  // The active payload to out; step -1 then moves back, 1 on, any other
  // value leaves the cursor. 0 for a NULL out or a cursor off the list.
  int GetAktiv(DT_Double** out, int step = 0);
  // Cursor to index; the payload there to out (untouched when none).
  int GetIndex(DT_Double** out, int index);
  using DT_Nodeliste::GetIndex;

  // The first element within the tolerance of value (strict bounds): its
  // 0-based position to position (when given), 1. None: code -1, 0. A NULL
  // value: code -2, 0. A cursor that was on a node is put back on it.
  int Exist(DT_Double* value, int* position, double tolerance);

 private:
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override;
};
