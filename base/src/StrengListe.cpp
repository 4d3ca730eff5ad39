/*
 * Keeps Streng payloads in a DT_Nodeliste and adds printing, a case-blind sort rule, appending
 * from text, typed cursor access and a text search. SkrivUtObj and Finnes walk the list with its
 * own cursor from the first node, so a caller's active position is not kept across them.
 */
#include <base/StrengListe.h>

#include <string>
#include <vector>

#include "TypedList.h"

StrengListe::StrengListe(int autoSlett) : DT_Nodeliste(autoSlett) {}
StrengListe::~StrengListe() = default;

int StrengListe::SkrivUtObj() {
  for (HovedObjekt* p = AktiverForste(); p; p = AktiverNeste()) p->SkrivUtObj();
  return 1;
}

// Returns 1 to ask for an exchange: when a > b if order is nonzero, when a < b if order is 0. Only
// the common prefix is compared, upper-cased and as signed char, so "ab" and "ABC" count as equal
// and are never exchanged.
int StrengListe::SorterObj(HovedObjekt* a, HovedObjekt* b, int order) {
  Streng* sa = static_cast<Streng*>(a);
  Streng* sb = static_cast<Streng*>(b);
  const int n = std::min(sa->Lengde(), sb->Lengde());
  const char* ta = sa->Get();
  const char* tb = sb->Get();
  int cmp = 0;
  for (int i = 0; i < n && cmp == 0; ++i) {
    const signed char ca = static_cast<signed char>(Streng::UpChr(ta[i]));
    const signed char cb = static_cast<signed char>(Streng::UpChr(tb[i]));
    if (ca != cb) cmp = ca > cb ? 1 : -1;
  }
  return order ? (cmp > 0 ? 1 : 0) : (cmp < 0 ? 1 : 0);
}

int StrengListe::LeggTilStreng(const char* text) {
  if (!text) return 0;
  return basetypes_detail::LeggTilNy<Streng>(*this, text);
}

int StrengListe::GetAktiv(Streng** out, int step) {
  return basetypes_detail::GetAktivAs(*this, out, step);
}

int StrengListe::GetIndex(Streng** out, int index) {
  return basetypes_detail::GetIndexAs(*this, out, index);
}

// Returns the number of matches, or 1 at the first match when all is 0. first gets the first match
// and index the position of the last match counted; without case, upper-cased copies of both texts
// are compared.
int StrengListe::Finnes(const Streng* omDenneFinnes, int caseSensitive, int all, Streng** first,
                        int* index) {
  if (!omDenneFinnes) return Error1("%s", "Argument 'omDenneFinnes'=NULL");
  AktiverForste();
  Streng key(omDenneFinnes);
  if (!caseSensitive) key.UpStr();
  int count = 0;
  int pos = 0;
  Streng* s = nullptr;
  while (GetAktiv(&s, 1)) {
    int match;
    if (caseSensitive) {
      match = key.Lik(s->Get());
    } else {
      Streng upper(s);
      upper.UpStr();
      match = key.Lik(upper.Get());
    }
    if (match) {
      if (first && count == 0) *first = s;
      ++count;
      if (index) *index = pos;
      if (!all) return 1;
    }
    ++pos;
  }
  return count;
}
