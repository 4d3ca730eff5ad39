#pragma once
// Typed access to the payloads of the lists that hold one kind of object;
// not exported.
#include <new>

#include <base/DT_Nodeliste.h>

namespace basetypes_detail {

// The active payload as a T to out; step -1 then moves the cursor back, 1 on,
// any other value leaves it. 0 for a NULL out or a cursor off the list.
template <class T>
int GetAktivAs(DT_Nodeliste& list, T** out, int step) {
  if (!out) return 0;
  HovedObjekt* p = list.Aktiv();
  if (!p) return 0;
  *out = static_cast<T*>(p);
  if (step == -1)
    list.AktiverForrige();
  else if (step == 1)
    list.AktiverNeste();
  return 1;
}

// Cursor to index; the payload there as a T to out (untouched when none).
template <class T>
int GetIndexAs(DT_Nodeliste& list, T** out, int index) {
  if (!out) return 0;
  HovedObjekt* p = list.DT_Nodeliste::GetIndex(index);
  if (!p) return 0;
  *out = static_cast<T*>(p);
  return 1;
}

// Appends a new T made from value; the payload goes again when the list does
// not take it. 1, or 0 when nothing was appended.
template <class T, class Value>
int LeggTilNy(DT_Nodeliste& list, Value value) {
  T* p = new (std::nothrow) T(value);
  if (!p) return 0;
  if (!list.LeggTil(p)) {
    delete p;
    return 0;
  }
  return 1;
}

// The sort rule of the number lists: exchange when a > b (order != 0) or
// a < b (order 0); equal values never.
template <class Number>
int ExchangeByValue(Number a, Number b, int order) {
  return order ? (a > b ? 1 : 0) : (a < b ? 1 : 0);
}

}  // namespace basetypes_detail
