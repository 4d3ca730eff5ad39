#include "DT_IntListe.h"

DT_IntListe::DT_IntListe(int autoSlett) : DT_Nodeliste(autoSlett) {}
DT_IntListe::~DT_IntListe() = default;

int DT_IntListe::SorterObj(HovedObjekt* a, HovedObjekt* b, int order) {
  const int va = static_cast<DT_Int*>(a)->Get();
  const int vb = static_cast<DT_Int*>(b)->Get();
  return order ? (va > vb ? 1 : 0) : (va < vb ? 1 : 0);
}

int DT_IntListe::GetAktiv(DT_Int** out, int step) {
  if (!out) return 0;
  HovedObjekt* p = Aktiv();
  if (!p) return 0;
  *out = static_cast<DT_Int*>(p);
  if (step == -1) AktiverForrige();
  else if (step == 1) AktiverNeste();
  return 1;
}

int DT_IntListe::GetIndex(DT_Int** out, int index) {
  if (!out) return 0;
  HovedObjekt* p = DT_Nodeliste::GetIndex(index);
  if (!p) return 0;
  *out = static_cast<DT_Int*>(p);
  return 1;
}
