#include "DT_DoubleListe.h"

DT_DoubleListe::DT_DoubleListe(int autoSlett) : DT_Nodeliste(autoSlett) {}
DT_DoubleListe::~DT_DoubleListe() = default;

int DT_DoubleListe::SorterObj(HovedObjekt* a, HovedObjekt* b, int order) {
  const double va = static_cast<DT_Double*>(a)->Get();
  const double vb = static_cast<DT_Double*>(b)->Get();
  return order ? (va > vb ? 1 : 0) : (va < vb ? 1 : 0);
}

int DT_DoubleListe::GetAktiv(DT_Double** out, int step) {
  if (!out) return 0;
  HovedObjekt* p = Aktiv();
  if (!p) return 0;
  *out = static_cast<DT_Double*>(p);
  if (step == -1) AktiverForrige();
  else if (step == 1) AktiverNeste();
  return 1;
}

int DT_DoubleListe::GetIndex(DT_Double** out, int index) {
  if (!out) return 0;
  HovedObjekt* p = DT_Nodeliste::GetIndex(index);
  if (!p) return 0;
  *out = static_cast<DT_Double*>(p);
  return 1;
}

int DT_DoubleListe::Exist(DT_Double* value, int* position, double tolerance) {
  if (!value) return ErrCode(-2);
  DT_Node* kept = static_cast<DT_Node*>(Aktiv(1));
  int found = -1;
  int pos = 0;
  for (HovedObjekt* p = AktiverForste(); p; p = AktiverNeste(), ++pos) {
    if (static_cast<DT_Double*>(p)->Lik(value, tolerance)) {
      found = pos;
      break;
    }
  }
  if (kept) Aktiver(kept);
  if (found < 0) return ErrCode(-1);
  if (position) *position = found;
  return 1;
}
