/*
 * Keeps DT_Int values in the owning DT_Nodeliste, ordered by value through SorterObj, with typed
 * helpers for access by cursor step or by index.
 */
#include <base/DT_IntListe.h>

#include "TypedList.h"

DT_IntListe::DT_IntListe(int autoSlett) : DT_Nodeliste(autoSlett) {}
DT_IntListe::~DT_IntListe() = default;

// A nonzero result makes Sorter place b before a.
int DT_IntListe::SorterObj(HovedObjekt* a, HovedObjekt* b, int order) {
  return basetypes_detail::ExchangeByValue(static_cast<DT_Int*>(a)->Get(),
                                           static_cast<DT_Int*>(b)->Get(), order);
}

int DT_IntListe::GetAktiv(DT_Int** out, int step) {
  return basetypes_detail::GetAktivAs(*this, out, step);
}

int DT_IntListe::GetIndex(DT_Int** out, int index) {
  return basetypes_detail::GetIndexAs(*this, out, index);
}
