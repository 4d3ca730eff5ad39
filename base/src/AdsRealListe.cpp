/*
 * A list of real numbers kept as DT_Double elements, with statistics over them: smallest and
 * largest element, sum, mean, and counts above or below a threshold. Every walk starts with
 * AktiverForste and steps with GetNeste, which moves the list's one shared cursor, so each
 * statistic leaves the cursor at the end rather than where the caller had it. Error results go
 * through ErrorKode, which stores the code and returns 0.
 */
#include <base/AdsRealListe.h>

#include "TypedList.h"

AdsRealListe::AdsRealListe(int autoSlett) : DT_DoubleListe(autoSlett) {}
AdsRealListe::~AdsRealListe() = default;

int AdsRealListe::LeggTilReal(double value) {
  return basetypes_detail::LeggTilNy<DT_Double>(*this, value);
}

// The comparisons are strict, so on ties the first element found is kept. A NaN value never
// compares and is passed over. The result tests the out pointers after the walk, so it is 1 only
// when both hold an element.
int AdsRealListe::EkstremalVerdier(DT_Double** smallest, DT_Double** largest) {
  if (Antall() == 0) return ErrorKode(-1);
  if (!smallest || !largest) return ErrorKode(-2);
  double lo = 1.7e308, hi = -1.7e308;
  AktiverForste();
  DT_Double* d = nullptr;
  while (GetNeste(&d)) {
    const double v = d->Get();
    if (v < lo) {
      lo = v;
      *smallest = d;
    }
    if (v > hi) {
      hi = v;
      *largest = d;
    }
  }
  return (*smallest && *largest) ? 1 : 0;
}

int AdsRealListe::Sum(DT_Double* sum) {
  if (Antall() == 0 || !sum) return 0;
  AktiverForste();
  DT_Double* d = nullptr;
  while (GetNeste(&d)) sum->InitRel(d->Get());
  return 1;
}

int AdsRealListe::Gjennomsnitt(DT_Double* mean) {
  // Example: the values 2, 4 and 9 sum to 15, and 15 / 3 gives a mean of 5.
  if (!mean || Antall() == 0) return 0;
  double s = 0.0;
  AktiverForste();
  DT_Double* d = nullptr;
  while (GetNeste(&d)) s += d->Get();
  mean->Init(s / Antall());
  return 1;
}

int AdsRealListe::AntallOver(double x) {
  int n = 0;
  AktiverForste();
  DT_Double* d = nullptr;
  while (GetNeste(&d))
    if (d->Get() > x) ++n;
  return n;
}

// NULL gives -1, which no count can be. AntallUnder does the same below.
int AdsRealListe::AntallOver(DT_Double* x) { return x ? AntallOver(x->Get()) : -1; }

int AdsRealListe::AntallUnder(double x) {
  int n = 0;
  AktiverForste();
  DT_Double* d = nullptr;
  while (GetNeste(&d))
    if (d->Get() < x) ++n;
  return n;
}

int AdsRealListe::AntallUnder(DT_Double* x) { return x ? AntallUnder(x->Get()) : -1; }

int AdsRealListe::GetNeste(DT_Double** out) { return basetypes_detail::GetAktivAs(*this, out, 1); }

int AdsRealListe::GetForrige(DT_Double** out) {
  return basetypes_detail::GetAktivAs(*this, out, -1);
}

int AdsRealListe::GetIndex(DT_Double** out, int index) {
  if (!out) return 0;
  *out = static_cast<DT_Double*>(DT_Nodeliste::GetIndex(index));
  return *out ? 1 : 0;
}
