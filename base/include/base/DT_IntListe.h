#pragma once
// A list of DT_Int payloads: Sorter orders by value (signed), typed access
// to the active and an indexed element.
#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/basetypes_export.h>

class BASETYPES_API DT_IntListe : public DT_Nodeliste {
 public:
  explicit DT_IntListe(int autoSlett = 1);
  ~DT_IntListe() override;

  // The active payload to out; step -1 then moves back, 1 on, any other
  // value leaves the cursor. 0 for a NULL out or a cursor off the list.
  int GetAktiv(DT_Int** out, int step = 0);
  // Cursor to index; the payload there to out (untouched when none).
  int GetIndex(DT_Int** out, int index);
  using DT_Nodeliste::GetIndex;

 private:
  // Exchange when a > b (order != 0) or a < b (order 0); equal never.
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override;
};
