// Number lists: stable sorting both ways, typed access, search with
// tolerance and the statistics of AdsRealListe.
#include <gtest/gtest.h>

#include <vector>

#include <base/AdsRealListe.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_IntListe.h>
#include <base/WinQds.h>

namespace {

// Same read-only query as SisteKode: passing -9999 reads the stored code without changing it.
int LastError() { return WINQDS00_ErrCode(-9999); }

// Walks with the list's own cursor, so the cursor is moved.
std::vector<DT_Double*> Payloads(DT_DoubleListe& l) {
  std::vector<DT_Double*> v;
  for (HovedObjekt* p = l.AktiverForste(); p; p = l.AktiverNeste())
    v.push_back(static_cast<DT_Double*>(p));
  return v;
}

TEST(Lists, SortIsStableInBothOrders) {
  DT_DoubleListe l;
  DT_Double* three = new DT_Double(3.0);
  DT_Double* oneA = new DT_Double(1.0);
  DT_Double* two = new DT_Double(2.0);
  DT_Double* oneB = new DT_Double(1.0);
  for (DT_Double* d : {three, oneA, two, oneB}) l.LeggTil(d);
  // 1 sorts ascending and 0 descending. Both are stable: the two 1.0 payloads keep the order oneA,
  // oneB, and the check compares pointers, not values.
  EXPECT_EQ(l.Sorter(1), 1);
  EXPECT_EQ(Payloads(l), (std::vector<DT_Double*>{oneA, oneB, two, three}));
  EXPECT_EQ(l.Sorter(0), 1);
  EXPECT_EQ(Payloads(l), (std::vector<DT_Double*>{three, two, oneA, oneB}));

  DT_IntListe il;
  for (int v : {5, -3, 7, -3, 0}) il.LeggTil(new DT_Int(v));
  il.Sorter(1);
  std::vector<int> got;
  DT_Int* p = nullptr;
  il.AktiverForste();
  while (il.GetAktiv(&p, 1)) got.push_back(p->Get());
  EXPECT_EQ(got, (std::vector<int>{-3, -3, 0, 5, 7}));
  il.Sorter(0);
  // After the descending sort, index 0 holds the largest value, 7.
  EXPECT_EQ(il.GetIndex(&p, 0), 1);
  EXPECT_EQ(p->Get(), 7);
}

TEST(Lists, TypedAccess) {
  DT_DoubleListe l;
  for (double v : {1.0, 2.0, 3.0}) l.LeggTil(new DT_Double(v));
  DT_Double* d = nullptr;
  l.GetIndex(&d, 2);
  EXPECT_EQ(l.GetAktiv(&d, 1), 1);  // the last one, then off the list
  EXPECT_EQ(d->Get(), 3.0);
  EXPECT_EQ(l.Aktiv(), nullptr);
  // With the cursor off the list, GetAktiv fails. A null out pointer fails too.
  EXPECT_EQ(l.GetAktiv(&d, 0), 0);
  EXPECT_EQ(l.GetAktiv(nullptr, 0), 0);
  d = nullptr;
  EXPECT_EQ(l.GetIndex(&d, 9), 0);
  EXPECT_EQ(d, nullptr);  // untouched
  EXPECT_EQ(l.GetIndex(&d, 1), 1);
  // Step -1 hands out the element at index 1 (2.0) and moves back to index 0.
  EXPECT_EQ(l.GetAktiv(&d, -1), 1);
  EXPECT_EQ(d->Get(), 2.0);
  EXPECT_EQ(l.Index(), 0);
}

TEST(Lists, ExistWithTolerance) {
  DT_DoubleListe l;
  for (double v : {1.0, 2.0, 3.0}) l.LeggTil(new DT_Double(v));
  l.GetIndex(2);
  HovedObjekt* before = l.Aktiv();
  DT_Double near(2.0000000001), far(2.1);
  int pos = -1;
  // |2.0000000001 - 2| = 1e-10 is within 1e-9, so the value is found at position 1. The cursor
  // returns to index 2. 2.1 is not found (code -1), and a null value gives code -2.
  EXPECT_EQ(l.Exist(&near, &pos, 1e-9), 1);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(l.Aktiv(), before);  // the cursor is back on its node
  EXPECT_EQ(l.Index(), 2);
  EXPECT_EQ(l.Exist(&far, &pos, 1e-9), 0);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(l.Exist(nullptr, &pos, 1e-9), 0);
  EXPECT_EQ(LastError(), -2);
  // A cursor that was off the list stays on the match.
  l.AktiverSiste();
  l.AktiverNeste();
  EXPECT_EQ(l.Exist(&near, nullptr, 1e-9), 1);
  EXPECT_EQ(l.Index(), 1);
}

TEST(Lists, AdsRealListeStatistics) {
  AdsRealListe l;
  DT_Double* lo = nullptr;
  DT_Double* hi = nullptr;
  // On an empty list EkstremalVerdier gives code -1, Gjennomsnitt returns 0 and leaves mean at 7,
  // and AntallOver counts 0.
  EXPECT_EQ(l.EkstremalVerdier(&lo, &hi), 0);
  EXPECT_EQ(LastError(), -1);
  DT_Double mean(7.0);
  EXPECT_EQ(l.Gjennomsnitt(&mean), 0);
  EXPECT_EQ(mean.Get(), 7.0);
  EXPECT_EQ(l.AntallOver(0.0), 0);

  for (double v : {2.0, 5.0, 1.0, 5.0, 1.0}) EXPECT_EQ(l.LeggTilReal(v), 1);
  EXPECT_EQ(l.EkstremalVerdier(&lo, nullptr), 0);
  EXPECT_EQ(LastError(), -2);
  DT_Double* third = nullptr;
  DT_Double* second = nullptr;
  l.GetIndex(&third, 2);
  l.GetIndex(&second, 1);
  // The values are 2, 5, 1, 5, 1. The minimum 1 is first met at index 2 and the maximum 5 at index
  // 1. The cursor is left off the list.
  EXPECT_EQ(l.EkstremalVerdier(&lo, &hi), 1);
  EXPECT_EQ(lo, third);  // of equal values the first
  EXPECT_EQ(hi, second);
  EXPECT_EQ(l.Aktiv(), nullptr);

  DT_Double sum(10.0);
  // Sum adds into the value passed in: it starts at 10 and the elements total 14, so 24 is
  // expected. Gjennomsnitt instead gives 14/5.
  EXPECT_EQ(l.Sum(&sum), 1);
  EXPECT_EQ(sum.Get(), 24.0);
  EXPECT_EQ(l.Sum(nullptr), 0);
  EXPECT_EQ(l.Gjennomsnitt(&mean), 1);
  EXPECT_DOUBLE_EQ(mean.Get(), 14.0 / 5.0);
  // Above 2 are the two 5s and below 2 the two 1s. The value 2 itself counts for neither. A null
  // limit gives -1.
  EXPECT_EQ(l.AntallOver(2.0), 2);
  EXPECT_EQ(l.AntallUnder(2.0), 2);
  DT_Double two(2.0);
  EXPECT_EQ(l.AntallOver(&two), 2);
  EXPECT_EQ(l.AntallUnder(&two), 2);
  EXPECT_EQ(l.AntallOver(static_cast<DT_Double*>(nullptr)), -1);
  EXPECT_EQ(l.AntallUnder(static_cast<DT_Double*>(nullptr)), -1);

  // A walk with GetNeste; GetIndex outside writes NULL.
  int n = 0;
  DT_Double* d = nullptr;
  l.AktiverForste();
  while (l.GetNeste(&d)) ++n;
  EXPECT_EQ(n, 5);
  l.AktiverSiste();
  // From the last element, GetForrige hands it out (1.0) and then steps back to index 3.
  EXPECT_EQ(l.GetForrige(&d), 1);
  EXPECT_EQ(d->Get(), 1.0);
  EXPECT_EQ(l.Index(), 3);
  // Unlike DT_DoubleListe's GetIndex, this one writes nullptr when the index is out of range.
  EXPECT_EQ(l.GetIndex(&d, 9), 0);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(l.GetNeste(nullptr), 0);

  AdsRealListe two12;
  two12.LeggTilReal(1.0);
  two12.LeggTilReal(2.0);
  EXPECT_EQ(two12.Gjennomsnitt(&mean), 1);
  EXPECT_EQ(mean.Get(), 1.5);
}

}  // namespace
