// The cant store: storing ranges and the cant at a profile.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <trackbase/CqRailwayAlignmentDataBase.h>

namespace {

constexpr double kNoCurve = 999999.0;

class Store : public CqRailwayAlignmentDataBase {
 public:
  Store() : CqRailwayAlignmentDataBase(nullptr, 0) {}
  using CqRailwayAlignmentDataBase::SkalEndringerLagres;

  void Add(double from, double to, double cant, double radius) {
    DT_Double c(cant), f(from), t(to), r(radius);
    ASSERT_EQ(LagreOverhoyde(&c, &f, &t, &r), 1);
  }
  std::vector<double> Starts() {
    std::vector<double> starts;
    for (int i = 0; i < m_elements.Antall(); ++i)
      starts.push_back(
          static_cast<CqRailwayAlignmentElement*>(m_elements.GetIndex(i))->FraProfil()->Get());
    return starts;
  }
  // The active range's start, or NaN off the list.
  double CursorStart() {
    HovedObjekt* active = m_elements.Aktiv();
    EXPECT_EQ(active, static_cast<HovedObjekt*>(m_cursor));
    return active ? static_cast<CqRailwayAlignmentElement*>(active)->FraProfil()->Get() : -1.0;
  }
  int Changed() const { return m_changed; }
  CqRailwayAlignmentDataList& Elements() { return m_elements; }
};

struct Lookup {
  int result;
  double cant;
  int error;
};

Lookup Exact(Store& s, double profile, DT_Double* radius = nullptr) {
  DT_Double cant(-5.0), p(profile);
  const int r = s.OverhoydeIProfil(&cant, &p, radius);
  return {r, cant.Get(), s.ErrorKode()};
}

Lookup Interpolated(Store& s, double profile) {
  DT_Double cant(-5.0), p(profile);
  const int r = s.InterpolerOverhoydeIProfil(&cant, &p);
  return {r, cant.Get(), s.ErrorKode()};
}

void Expect(const Lookup& got, int result, double cant, int error) {
  EXPECT_EQ(got.result, result);
  EXPECT_NEAR(got.cant, cant, 1e-9);
  EXPECT_EQ(got.error, error);
}

}  // namespace

TEST(CantStore, LookupsAlongRanges) {
  Store s;
  s.Add(0, 100, 80, 500);
  s.Add(100, 150, 80, kNoCurve);
  s.Add(150, 200, 100, 800);
  s.Add(200, 300, -1, 1200);
  s.Add(300, 400, 60, 1000);

  DT_Double radius(0.0);
  Expect(Exact(s, 50, &radius), 1, 80, 0);
  EXPECT_EQ(radius.Get(), 500.0);
  EXPECT_EQ(s.CursorStart(), 0.0);
  // A range's end belongs to the next range.
  Expect(Exact(s, 100, &radius), 1, 80, 0);
  // A range without a curve runs from its cant to its end cant (0).
  Expect(Exact(s, 125), 1, 40, 0);
  EXPECT_EQ(s.CursorStart(), 100.0);
  Expect(Exact(s, 150), 1, 100, 0);
  // An unknown cant is passed over: no later range holds the profile.
  Expect(Exact(s, 250, &radius), 0, 0, -1);
  EXPECT_EQ(radius.Get(), 1200.0);
  EXPECT_EQ(s.CursorStart(), -1.0);
  Expect(Interpolated(s, 250), 1, 100 + (60 - 100) * 0.5, 0);
  EXPECT_EQ(s.CursorStart(), 200.0);
  Expect(Exact(s, 399.999), 1, 60, 0);

  // Beyond the last range.
  Expect(Exact(s, 400), 0, 0, -1);
  Expect(Interpolated(s, 400), 0, 60, -1);
  EXPECT_EQ(s.CursorStart(), 300.0);
  Expect(Interpolated(s, -1), 0, 60, -1);
}

// A derived class may empty and refill the range list, or change a range in
// place, between two lookups: the answers follow the list as it is.
TEST(CantStore, AnswersFollowTheListWhateverADerivedClassDoes) {
  class Refilling : public Store {
   public:
    // Reads the ranges anew: the old ones are gone.
    int ReadData() override {
      m_elements.SlettAlleIListen(1);
      auto* e = new CqRailwayAlignmentElement;
      DT_Double from(0.0), to(100.0), cant(40.0), radius(500.0);
      e->FraProfil(&from);
      e->TilProfil(&to);
      e->Overhoyde(&cant);
      e->Radius(&radius);
      m_elements.LeggTil(e);
      return 1;
    }
  };
  Refilling s;
  s.Add(0, 100, 80, 500);
  s.Add(100, 200, 60, 700);
  Expect(Exact(s, 50), 1, 80, 0);
  Expect(Interpolated(s, 150), 1, 60, 0);
  ASSERT_EQ(s.ReadData(), 1);
  Expect(Exact(s, 50), 1, 40, 0);
  Expect(Interpolated(s, 150), 0, 40, -1);
  // A start moved in place from 0 to 60.
  DT_Double moved(60.0);
  static_cast<CqRailwayAlignmentElement*>(s.Elements().Forste())->FraProfil(&moved);
  Expect(Exact(s, 50), 0, 0, -1);
  Expect(Exact(s, 70), 1, 40, 0);
  // Storing works on the list as it is now: the range from 30 keeps none.
  s.Add(30, 90, 25, 400);
  EXPECT_EQ(s.Starts(), std::vector<double>({30.0}));
  Expect(Exact(s, 50), 1, 25, 0);
}

TEST(CantStore, UnknownCants) {
  Store s;
  s.Add(0, 100, -1, 500);
  s.Add(100, 200, -1, 600);
  s.Add(200, 300, 90, 700);
  // The first range has no range before it.
  Expect(Exact(s, 50), 0, 0, -1);
  // Two neighbouring ranges of unknown cant.
  Expect(Exact(s, 150), 0, 0, -2);
  // Across unknown cants: 0 before the first, and an unknown cant before
  // counts as 0; the cant after is taken as stored.
  Expect(Interpolated(s, 50), 1, -0.5, 0);
  Expect(Interpolated(s, 150), 1, 45, 0);
}

TEST(CantStore, OverlapsGoToTheFirstRange) {
  Store s;
  s.Add(0, 100, 10, 500);
  s.Add(50, 300, 20, 500);
  s.Add(60, 70, -1, 500);
  s.Add(80, 90, 40, 500);
  Expect(Exact(s, 65), 1, 10, 0);
  Expect(Exact(s, 150), 1, 20, 0);
  EXPECT_EQ(s.CursorStart(), 50.0);
  Expect(Exact(s, 200), 1, 20, 0);
}

TEST(CantStore, StoringDropsLaterRanges) {
  Store s;
  EXPECT_EQ(s.Changed(), 0);
  s.Add(0, 50, 10, 500);
  s.Add(50, 120, 20, 500);
  s.Add(120, 200, 30, 500);
  EXPECT_EQ(s.Changed(), 1);
  s.Add(50, 80, 40, 500);
  EXPECT_EQ(s.Starts(), (std::vector<double>{0, 50}));
  EXPECT_EQ(s.CursorStart(), 50.0);
  Expect(Exact(s, 60), 1, 40, 0);
  s.Add(0, 10, 50, 500);
  EXPECT_EQ(s.Starts(), (std::vector<double>{0}));
  Expect(Exact(s, 5), 1, 50, 0);

  // Starts and ends are kept to the millimetre, rounded down; a start a
  // hair below a millimetre keeps that millimetre.
  s.Add(12.3456789, 20.9999, 1, 500);
  s.Add(29.999999999, 40, 2, 500);
  EXPECT_EQ(s.Starts(), (std::vector<double>{0, 12.345, 30}));
  Expect(Exact(s, 20.9995), 0, 0, -1);

  DT_Double x(1.0);
  EXPECT_EQ(s.LagreOverhoyde(nullptr, &x, &x), 0);
  EXPECT_EQ(s.LagreOverhoyde(&x, &x, nullptr), 0);
  EXPECT_EQ(s.Starts().size(), 3u);

  // Without a radius the range has radius 0.
  DT_Double cant(5.0), from(100.0), to(110.0), radius(-3.0);
  ASSERT_EQ(s.LagreOverhoyde(&cant, &from, &to), 1);
  Expect(Exact(s, 105, &radius), 1, 5, 0);
  EXPECT_EQ(radius.Get(), 0.0);
}

TEST(CantStore, EmptyStoreAndNullArguments) {
  testsupport::CaptureMessageBox boxes;
  Store s;
  Expect(Exact(s, 10), 0, -5, -1);
  Expect(Interpolated(s, 10), 0, -5, -1);
  DT_Double cant(3.0), p(1.0);
  s.ErrCode(-7);
  EXPECT_EQ(s.OverhoydeIProfil(nullptr, &p), 0);
  EXPECT_EQ(s.ErrorKode(), 0);
  EXPECT_EQ(s.InterpolerOverhoydeIProfil(&cant, nullptr), 0);
  EXPECT_EQ(s.SkalEndringerLagres(), 0);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(s.WriteData(0), 0);
  EXPECT_EQ(s.ReadData(), 0);
}

TEST(CantStore, AsksBeforeChangesAreLost) {
  testsupport::CapturingHost host;
  host.texts[180754] = "Save the changes?";
  testsupport::CaptureMessageBox boxes;
  Store s;
  s.Add(0, 10, 1, 500);
  boxes.Answer({platform::IDYES, platform::IDNO});
  EXPECT_EQ(s.SkalEndringerLagres(), 1);
  EXPECT_EQ(s.SkalEndringerLagres(), 0);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().caption, "Lagre endringer");
  EXPECT_EQ(boxes.Last().text, "Save the changes?");
  EXPECT_EQ(boxes.Last().flags & platform::MB_TYPEMASK, unsigned{platform::MB_YESNO});
}

TEST(CantStore, RangeListAndElements) {
  CqRailwayAlignmentDataList list;
  for (double from : {30.0, 10.0, 20.0, 10.0}) {
    auto* e = new CqRailwayAlignmentElement;
    DT_Double f(from), t(from + 5);
    e->FraProfil(&f);
    e->TilProfil(&t);
    list.LeggTil(e);
  }
  list.Sorter(1);
  std::vector<double> starts;
  CqRailwayAlignmentElement* e = nullptr;
  list.AktiverForste();
  while (list.GetAktivtElement(&e, 1)) starts.push_back(e->FraProfil()->Get());
  EXPECT_EQ(starts, (std::vector<double>{10, 10, 20, 30}));
  EXPECT_EQ(list.GetAktivtElement(&e, 1), 0);
  EXPECT_EQ(list.GetAktivtElement(nullptr, 1), 0);
  list.Sorter(0);
  list.AktiverForste();
  ASSERT_EQ(list.GetAktivtElement(&e, 0), 1);
  EXPECT_EQ(e->FraProfil()->Get(), 30.0);
  EXPECT_EQ(e->Lengde()->Get(), 5.0);
  EXPECT_EQ(list.SkrivUt(), 1);

  CqRailwayAlignmentElement copy(*e);
  EXPECT_EQ(copy.TilProfil()->Get(), 35.0);
  EXPECT_EQ(copy.Radius()->Get(), 0.0);
}

namespace {

// The lookups as a walk from the first range, for comparison.
struct Walked {
  int result;
  double cant;
  int error;
  double cursorStart;  // -1 off the list
};

Walked WalkExact(Store& s, double p);

Walked WalkInterpolated(Store& s, double p) {
  CqRailwayAlignmentDataList& list = s.Elements();
  const int n = list.Antall();
  auto at = [&](int i) { return static_cast<CqRailwayAlignmentElement*>(list.GetIndex(i)); };
  for (int i = 0; i < n; ++i) {
    CqRailwayAlignmentElement* e = at(i);
    const double from = e->FraProfil()->Get(), to = e->TilProfil()->Get();
    if (!(from <= p && p < to)) continue;
    double cant = e->Overhoyde()->Get();
    auto line = [&](double c1, double c2) {
      return from == to ? c1 : c1 + (p - from) * (c2 - c1) / (to - from);
    };
    if (e->Radius()->Get() == kNoCurve) {
      cant = line(cant, e->OverhoydeSlutt()->Get());
    } else if (cant == -1.0) {
      const double before =
          i > 0 && at(i - 1)->Overhoyde()->Get() != -1.0 ? at(i - 1)->Overhoyde()->Get() : 0.0;
      const double after = i + 1 < n ? at(i + 1)->Overhoyde()->Get() : 0.0;
      cant = line(before, after);
    }
    return {1, cant, 0, from};
  }
  return {0, at(n - 1)->Overhoyde()->Get(), -1, at(n - 1)->FraProfil()->Get()};
}

Walked WalkExact(Store& s, double p) {
  CqRailwayAlignmentDataList& list = s.Elements();
  const int n = list.Antall();
  auto at = [&](int i) { return static_cast<CqRailwayAlignmentElement*>(list.GetIndex(i)); };
  for (int i = 0; i < n; ++i) {
    CqRailwayAlignmentElement* e = at(i);
    if (!(e->FraProfil()->Get() <= p && p < e->TilProfil()->Get())) continue;
    if (e->Radius()->Get() == kNoCurve) return WalkInterpolated(s, p);
    if (e->Overhoyde()->Get() != -1.0) return {1, e->Overhoyde()->Get(), 0, e->FraProfil()->Get()};
    if (i > 0 && at(i - 1)->Overhoyde()->Get() == -1.0) return {0, 0.0, -2, e->FraProfil()->Get()};
  }
  return {0, 0.0, -1, -1.0};
}

}  // namespace

TEST(CantStore, LookupsMatchAWalkFromTheFirstRange) {
  std::mt19937 rng(14);
  std::uniform_real_distribution<double> step(0.0, 30.0), reach(-10.0, 80.0), profile(-20, 900);
  const double cants[] = {-1.0, 0.0, 35.0, 80.0, 120.0};
  const double radii[] = {kNoCurve, 0.0, 500.0, -1200.0};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // A derived store and a plain one, which keeps its index from call to
    // call, with the same ranges.
    Store s;
    CqRailwayAlignmentDataBase plain(nullptr, 0);
    double from = 0.0;
    for (int i = 0; i < 40; ++i) {
      // Gaps, overlaps and ranges that end before they start.
      from += step(rng) + 0.001;
      // Now and then a range again from an earlier profile.
      if (rng() % 8 == 0) from -= 3.0 * step(rng);
      const double to = from + reach(rng), cant = cants[rng() % 5], radius = radii[rng() % 4];
      s.Add(from, to, cant, radius);
      DT_Double c(cant), f(from), t(to), r(radius);
      ASSERT_EQ(plain.LagreOverhoyde(&c, &f, &t, &r), 1);
    }
    for (int k = 0; k < 300; ++k) {
      const std::vector<double> starts = s.Starts();
      const double p = k % 50 == 0 ? starts[rng() % starts.size()] : profile(rng);
      SCOPED_TRACE(p);
      const Walked want = WalkExact(s, p);
      const Lookup got = Exact(s, p);
      EXPECT_EQ(got.result, want.result);
      EXPECT_NEAR(got.cant, want.cant, 1e-9);
      EXPECT_EQ(got.error, want.error);
      EXPECT_EQ(s.CursorStart(), want.cursorStart);
      const Walked wantI = WalkInterpolated(s, p);
      const Lookup gotI = Interpolated(s, p);
      EXPECT_EQ(gotI.result, wantI.result);
      EXPECT_NEAR(gotI.cant, wantI.cant, 1e-9);
      EXPECT_EQ(gotI.error, wantI.error);
      EXPECT_EQ(s.CursorStart(), wantI.cursorStart);
      DT_Double cant(-5.0), at(p);
      EXPECT_EQ(plain.OverhoydeIProfil(&cant, &at), want.result);
      EXPECT_NEAR(cant.Get(), want.cant, 1e-9);
      EXPECT_EQ(plain.ErrorKode(), want.error);
      EXPECT_EQ(plain.InterpolerOverhoydeIProfil(&cant, &at), wantI.result);
      EXPECT_NEAR(cant.Get(), wantI.cant, 1e-9);
      EXPECT_EQ(plain.ErrorKode(), wantI.error);
    }
  }
}
