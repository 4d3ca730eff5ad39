// Continuous chosen cant, points sampled along elements, and the
// requirement evaluation against a recording stand-in for the design rules
// and once against the rules themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <base/DT_Punkt.h>
#include <survey/CqMiscSporop.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPoint.h>
#include <survey/RequirementRules.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/tempdir.h>

#include "element_fixtures.h"

namespace {

using survey_test::Cants;
using survey_test::MakeElement;

// Activates element i and views it as a tier-table element; From gives nullptr for a plain
// CqPolyElement, so only indices that hold tier-table elements may be dereferenced.
TierTabElementSporop* At(CqSporopElementList& list, int i) {
  return TierTabElementSporop::From(list.ActivateIndex(i, 1));
}

// Straight, transition, arc, transition, straight with the calculated cants.
void Curve(CqSporopElementList& list, double t1s, double t1e, double arc, double t2s, double t2e) {
  // The starts run 0, 50, 90, 190 and 230, each the previous start plus its length (50, 40, 100,
  // 40), so the five elements join without gaps; the last two arguments are the calculated start
  // and end cants.
  list.AddElement(Cants(0, 0, 50, 0, 0, 0));
  list.AddElement(Cants(0, 600, 40, 50, t1s, t1e));
  list.AddElement(Cants(600, 600, 100, 90, arc, arc));
  list.AddElement(Cants(600, 0, 40, 190, t2s, t2e));
  list.AddElement(Cants(0, 0, 50, 230, 0, 0));
}

// The chosen (startCant, endCant) pair of one element, compared exactly against the expected
// values.
struct Chosen {
  double start, end;
};

// Reads both chosen cants of every element in list order; every element must be a tier-table one,
// or At returns nullptr.
std::vector<Chosen> ChosenCants(CqSporopElementList& list) {
  std::vector<Chosen> out;
  for (int i = 0; i < list.GetCount(); ++i)
    out.push_back({At(list, i)->startCant.Get(), At(list, i)->endCant.Get()});
  return out;
}

TEST(ContinuousCant, ChainTakesItsSmallestCalculatedCant) {
  struct Case {
    const char* name;
    double t1s, t1e, arc, t2s, t2e;
    std::vector<Chosen> expected;
  };
  // The chain takes its smallest calculated cant. With 120 on the arc, the entry transition's 110
  // wins. A 0.5 mm value does not count toward the minimum, so 80 is taken. When every value is
  // under 1 mm, nothing is written and the fresh zeros stay.
  const std::vector<Case> cases = {
      {"110 chain", 0, 110, 110, 110, 0, {{0, 0}, {0, 110}, {110, 110}, {110, 0}, {0, 0}}},
      {"120 arc", 0, 110, 120, 120, 0, {{0, 0}, {0, 110}, {110, 110}, {110, 0}, {0, 0}}},
      {"0.5 mm truncated", 0, 0.5, 80, 80, 0, {{0, 0}, {0, 80}, {80, 80}, {80, 0}, {0, 0}}},
      // Nothing of at least 1 mm: the chain keeps its chosen cants.
      {"below 1 mm", 0, 0.5, 0.7, 0.9, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case, so cants written by one case cannot leak into the next.
    CqSporopElementList list(1);
    Curve(list, c.t1s, c.t1e, c.arc, c.t2s, c.t2e);
    // Mode 1 reports success with 1.
    EXPECT_EQ(list.CreateContCants(1), 1);
    const std::vector<Chosen> got = ChosenCants(list);
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      // Exact comparison: the chosen cants are whole millimetres copied from the calculated ones,
      // not computed.
      EXPECT_EQ(got[i].start, c.expected[i].start);
      EXPECT_EQ(got[i].end, c.expected[i].end);
    }
  }
}

TEST(ContinuousCant, LockModeFourNoArcsAndForeignElements) {
  CqSporopElementList locked(1);
  Curve(locked, 0, 110, 130, 120, 0);
  // A locked element blocks every write at or after it in the chain, though its 130 still takes
  // part in the minimum.
  At(locked, 2)->locked.Init(1);
  locked.CreateContCants(1);
  // The arc is locked: nothing forward of it is written; the minimum walk
  // still sees the whole chain.
  EXPECT_EQ(At(locked, 2)->startCant.Get(), 0.0);
  EXPECT_EQ(At(locked, 3)->startCant.Get(), 0.0);
  EXPECT_EQ(At(locked, 1)->endCant.Get(), 110.0);

  CqSporopElementList traced(1);
  Curve(traced, 0, 110, 110, 110, 0);
  // In mode 4 the arc must not end up with a nonzero chosen cant.
  traced.CreateContCants(4);
  EXPECT_FALSE(traced.HasCantValues() && At(traced, 2)->startCant.Get() != 0.0);

  CqSporopElementList straights(1);
  // A lone straight with calculated cants of 10 is given no chosen cant.
  straights.AddElement(Cants(0, 0, 50, 0, 10, 10));
  CqMiscSporop misc;
  // The CqMiscSporop wrapper passes the list on and returns 1 for a list, 0 for nullptr.
  EXPECT_EQ(misc.CreateContCants(&straights, 1), 1);
  EXPECT_EQ(At(straights, 0)->startCant.Get(), 0.0);
  EXPECT_EQ(misc.CreateContCants(nullptr, 1), 0);

  // A plain element inside the chain ends it like a calculated cant of 0.
  CqSporopElementList mixed(1);
  mixed.AddElement(Cants(0, 600, 40, 0, 50, 50));
  // A plain CqPolyElement has no cant fields, so it splits the run into the transition before it
  // and the arc after it.
  mixed.AddElement(MakeElement<CqPolyElement>(40, 0, 50, 0, 600, 600, 10, 40));
  mixed.AddElement(Cants(600, 600, 100, 50, 90, 90));
  mixed.CreateContCants(1);
  // The arc starts a chain of its own and keeps its 90. The transition's chain ends at the plain
  // element, whose cant counts as 0, so its end stays 0.
  EXPECT_EQ(At(mixed, 2)->startCant.Get(), 90.0);
  EXPECT_EQ(At(mixed, 0)->endCant.Get(), 0.0);
}

TEST(ContinuousCant, PointsEveryFiveMetresExchangeXAndY) {
  CqSporopElementList list(1);
  // A 12 m element; points are sampled every 5 m along it.
  list.AddElement(MakeElement(0, 100, 12, 100, 0, 0, 12, 100));
  DT_Nodeliste points(1);
  CqMiscSporop misc;
  // Returns 1 when points were made; the third argument may be nullptr.
  EXPECT_EQ(misc.CreatePointsFromElements(&points, &list, nullptr), 1);
  // Samples at 0, 5 and 10 m give three points, with none added at the 12 m end.
  ASSERT_EQ(points.Antall(), 3);
  // Each point's first coordinate is 100 and its second the distance along, so the element's x and
  // y appear exchanged; the height is 0.
  const double expected[3][3] = {{100, 0, 0}, {100, 5, 0}, {100, 10, 0}};
  int i = 0;
  for (HovedObjekt* o = points.AktiverForste(); o; o = points.AktiverNeste(), ++i) {
    auto* p = static_cast<CqSporopPoint*>(o);
    EXPECT_NEAR((*p)[0], expected[i][0], 1e-9);
    EXPECT_NEAR((*p)[1], expected[i][1], 1e-9);
    EXPECT_NEAR((*p)[2], expected[i][2], 1e-9);
  }
  // A null point list gives 0 with error code -1, and an empty element list gives 0 with -2.
  EXPECT_EQ(misc.CreatePointsFromElements(nullptr, &list, nullptr), 0);
  EXPECT_EQ(misc.ErrorKode(), -1);
  CqSporopElementList empty(1);
  EXPECT_EQ(misc.CreatePointsFromElements(&points, &empty, nullptr), 0);
  EXPECT_EQ(misc.ErrorKode(), -2);
}

// --- requirement evaluation

TEST(RequirementIntervals, CompletedAndSorted) {
  DT_Nodeliste intervals(1);
  // Two intervals given out of order as (from, to, type); 3 is the type for every gap.
  intervals.LeggTil(new DT_Punkt(800, 1000, 2));
  intervals.LeggTil(new DT_Punkt(0, 500, 1));
  CqSporopElementList::CompleteRequirementIntervals(&intervals, 3);
  // Sorted, with the gap 500 to 800 and both open ends (±1e15) filled with the default type 3, so
  // every station lies in some interval.
  const double expected[5][3] = {
      {-1e15, 0, 3}, {0, 500, 1}, {500, 800, 3}, {800, 1000, 2}, {1000, 1e15, 3}};
  ASSERT_EQ(intervals.Antall(), 5);
  int i = 0;
  for (HovedObjekt* o = intervals.AktiverForste(); o; o = intervals.AktiverNeste(), ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ((*static_cast<DT_Punkt*>(o))[k], expected[i][k]);

  DT_Nodeliste empty(1);
  CqSporopElementList::CompleteRequirementIntervals(&empty, 7);
  // An empty list becomes a single interval of the default type.
  ASSERT_EQ(empty.Antall(), 1);
  EXPECT_EQ((*static_cast<DT_Punkt*>(empty.Forste()))[2], 7.0);
}

// A stand-in for the design rules: records every call and answers from the
// requirement type in force (speed 100 × type, cant 117 for arcs).
struct Recorder {
  // One Hor call: the values as they arrived, before Hor overwrote the markers, plus the type then
  // in force.
  struct Call {
    int k, h1, h2;
    double r1, r2, a, l, v, base, eq;
    int type;
  };
  // Static, because the rules table holds plain function pointers with no object to reach; the
  // constructor resets them for each test.
  static inline std::vector<Call> calls;
  static inline std::vector<int> types;
  static inline std::string file, section;
  // The type last handed to Read; Hor's speed answer depends on it.
  static inline int type = 0;
  // Returned by Rounding; 5 makes the results round down to steps of 5, and 0 (set in a later
  // test) to steps of 1.
  static inline int rounding = 5;

  static int SetFile(char* f, char* s) {
    file = f;
    section = s;
    return 1;
  }
  // Records every type read, so a test can check which intervals were consulted and in what order.
  static int Read(int* t) {
    type = *t;
    types.push_back(*t);
    return 1;
  }
  // Each argument is a pointer, so the answers come back by overwriting the caller's values.
  static int Hor(int* k, int* h1, int* h2, double* r1, double* r2, double* a, double* l, double* v,
                 double* base, double* eq) {
    calls.push_back({*k, *h1, *h2, *r1, *r2, *a, *l, *v, *base, *eq, type});
    // 999 marks a cant to be solved. The answer is 0 on kind 1 (a straight) and 117 / 112
    // otherwise.
    if (*h1 == 999) *h1 = *k == 1 ? 0 : 117;
    if (*h2 == 999) *h2 = *k == 1 ? 0 : 112;
    // 999999 marks a speed to be solved. The extra 0.7 shows the result is floored: type 2 gives
    // 200.7, stored as 200.
    if (*v == 999999.0) *v = 100.0 * type + 0.7;
    return 1;
  }
  static int Rounding() { return rounding; }

  Recorder() {
    calls.clear();
    types.clear();
    rounding = 5;
    // Aggregate initialisation, so the order must match the member order of
    // survey::RequirementRules.
    const survey::RequirementRules rules = {SetFile, Read, Hor, Rounding};
    survey::SetRequirementRules(&rules);
  }
  // Uninstalls the table when the test ends, so later tests use the rules themselves.
  ~Recorder() { survey::SetRequirementRules(nullptr); }
};

TEST(EvaluateRequirements, MarkersBaseAndConstantReachTheRules) {
  Recorder rec;
  CqSporopElementList list(1);
  list.AddElement(Cants(0, 0, 50, 0, 0, 0));
  list.AddElement(Cants(0, 600, 40, 50, 0, 0));
  list.AddElement(Cants(600, 600, 100, 90, 0, 0));
  list.cantBase = 1.435;
  list.equilibriumConstant = 11.0;
  list.SetRequirementFile("custom.req", "Section");
  // No intervals, type 2 for the whole line, mode 1.
  list.EvaluateRequirements(nullptr, 2, 1);
  EXPECT_EQ(Recorder::file, "custom.req");
  EXPECT_EQ(Recorder::section, "Section");
  // Two calls per element (the solve and the speed pass).
  ASSERT_EQ(Recorder::calls.size(), 6u);
  const Recorder::Call& straight = Recorder::calls[0];
  EXPECT_EQ(straight.k, 1);
  EXPECT_EQ(straight.h1, 0);
  EXPECT_EQ(straight.a, 0.0);
  EXPECT_EQ(straight.v, 999999.0);
  // The list's cantBase and equilibriumConstant reach the rules unchanged on every call.
  EXPECT_EQ(straight.base, 1.435);
  EXPECT_EQ(straight.eq, 11.0);
  const Recorder::Call& transition = Recorder::calls[2];
  EXPECT_EQ(transition.k, 3);
  EXPECT_EQ(transition.h1, 999);
  EXPECT_EQ(transition.r2, 600.0);
  EXPECT_EQ(transition.a, -999999.0);
  // The speed pass after a straight: 999998 as the sixth value, and the
  // equal given cants (0, 0) stay 0 (nothing to lower).
  EXPECT_EQ(Recorder::calls[3].a, 999998.0);
  const Recorder::Call& arc = Recorder::calls[4];
  EXPECT_EQ(arc.k, 2);
  EXPECT_EQ(arc.r2, -999999.0);
  EXPECT_EQ(arc.a, -999999.0);
  EXPECT_EQ(Recorder::calls[5].a, -999999.0);  // a transition before the arc

  // Rounded down to the step 5: 117 becomes 115 (the arc takes the larger
  // of its two cants); the speed is floored.
  EXPECT_EQ(At(list, 2)->calcStartCant.Get(), 115.0);
  EXPECT_EQ(At(list, 2)->calcEndCant.Get(), 115.0);
  // The transition's end gets 112 from the recorder, rounded down to 110.
  EXPECT_EQ(At(list, 1)->calcEndCant.Get(), 110.0);
  // The solved 200.7 is floored to 200. Mode 1 writes it both as calculated and as chosen speed.
  EXPECT_EQ(At(list, 2)->calcSpeed.Get(), 200);
  EXPECT_EQ(At(list, 2)->speed.Get(), 200);
}

TEST(EvaluateRequirements, LowerSpeedIntervalWinsAndBoundaryIsNotUsed) {
  Recorder rec;
  CqSporopElementList list(1);
  // Stations 450 to 550: it overlaps type 3 (speed 300.7) and type 1 (100.7).
  list.AddElement(Cants(600, 600, 100, 450, 0, 0));   // spans (0, 500) and (500, 1000)
  list.AddElement(Cants(600, 600, 100, 1000, 0, 0));  // starts on the boundary 1000
  DT_Nodeliste intervals(1);
  intervals.LeggTil(new DT_Punkt(0, 500, 3));
  intervals.LeggTil(new DT_Punkt(500, 1000, 1));
  intervals.LeggTil(new DT_Punkt(1000, 2000, 2));
  list.EvaluateRequirements(&intervals, 4, 1);
  EXPECT_EQ(intervals.Antall(), 3);  // the caller's list stays
  // Where an element overlaps several intervals, the lowest speed wins: 100.
  EXPECT_EQ(At(list, 0)->calcSpeed.Get(), 100);
  // From 1000 it touches (500, 1000) only at its end, so only type 2 counts: 200.
  EXPECT_EQ(At(list, 1)->calcSpeed.Get(), 200);
  // Each given interval is read once, in order; the default type 4 is never read here.
  EXPECT_EQ(Recorder::types, (std::vector<int>{3, 1, 2}));
}

TEST(EvaluateRequirements, ModesLocksRoundingAndUnmetElements) {
  Recorder rec;
  CqSporopElementList list(1);
  // The seventh argument is the given speed, used as v in mode 2.
  TierTabElementSporop* arc = Cants(600, 600, 100, 0, 0, 0, 80);
  list.AddElement(arc);
  TierTabElementSporop* lockedArc = Cants(600, 600, 100, 100, 0, 0, 90);
  lockedArc->locked.Init(1);
  // A chosen cant that mode 2 must leave alone because the element is locked.
  lockedArc->startCant.Init(33);
  list.AddElement(lockedArc);
  TierTabElementSporop* transition = Cants(0, 600, 40, 200, 0, 0);
  transition->startCant.Init(70);
  transition->endCant.Init(70);
  list.AddElement(transition);
  // No length on the boundary 0 of the only interval: meets nothing.
  TierTabElementSporop* point = Cants(600, 600, 0, -5, 0, 0, 55);
  // The end station is set to the start -5, so the element has no length and lies on the
  // interval's lower boundary.
  DT_Double zero(-5.0);
  point->EndSTA(&zero);
  // Markers that must survive every mode, since this element meets no interval.
  point->calcStartCant.Init(12);
  list.AddElement(point);
  DT_Nodeliste intervals(1);
  intervals.LeggTil(new DT_Punkt(-5, 1000, 1));

  // Mode 2: the given speed, chosen cants, locks respected.
  list.EvaluateRequirements(&intervals, 1, 2);
  EXPECT_EQ(Recorder::calls[0].v, 80.0);
  // 117 rounded down to the step 5 is written as chosen cant. The calculated cant stays 0 in this
  // mode.
  EXPECT_EQ(At(list, 0)->startCant.Get(), 115.0);
  EXPECT_EQ(At(list, 1)->startCant.Get(), 33.0);
  EXPECT_EQ(At(list, 0)->calcStartCant.Get(), 0.0);

  // Mode 3: the chosen cants handed over, the speed solved.
  Recorder::calls.clear();
  list.EvaluateRequirements(&intervals, 1, 3);
  // Mode 3 passes the chosen 115 in as h1 instead of the 999 marker.
  EXPECT_EQ(Recorder::calls[0].h1, 115);
  EXPECT_EQ(At(list, 0)->speed.Get(), 100);
  // The locked arc keeps its given speed of 90.
  EXPECT_EQ(At(list, 1)->speed.Get(), 90);

  // Mode 4 with rounding 0 (step 1): the calculated values written even on
  // the locked element; the transition's equal cants lowered by 1 mm.
  Recorder::calls.clear();
  Recorder::rounding = 0;
  // The earlier modes may have rewritten the transition's chosen cants, so both are reset to equal
  // 70s.
  transition->startCant.Init(70);
  transition->endCant.Init(70);
  list.EvaluateRequirements(&intervals, 1, 4);
  EXPECT_EQ(At(list, 1)->calcStartCant.Get(), 117.0);
  EXPECT_EQ(At(list, 1)->speed.Get(), 90);
  // Three elements with length, two calls each; the point element makes no call.
  ASSERT_EQ(Recorder::calls.size(), 6u);
  // In the speed pass, equal cants of 70 go in as 69 and 70, one lowered by 1 mm.
  EXPECT_EQ(Recorder::calls[5].h1, 69);
  EXPECT_EQ(Recorder::calls[5].h2, 70);
  // The unmet element keeps its values.
  EXPECT_EQ(At(list, 3)->calcStartCant.Get(), 12.0);
  EXPECT_EQ(At(list, 3)->calcSpeed.Get(), 0);
  EXPECT_EQ(At(list, 3)->speed.Get(), 55);
}

TEST(EvaluateRequirements, RealRulesWithARequirementFile) {
  testsupport::TempDir dir;
  const std::string file = dir.File("custom.ini");
  {
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "[Mine]\nhmax=90\na=0.5\nb=0.6\nc=12.5\nn=400\nVg=80\ndImax=55\n"
        "Imax=600 100\ndDmax=160 46\nEmax=600 50\nCantRounding=5\n",
        f);
    std::fclose(f);
  }
  CqSporopElementList list(1);
  list.AddElement(Cants(0, 0, 50, 0, 0, 0));
  list.AddElement(Cants(0, 300, 60, 50, 0, 0));
  list.AddElement(Cants(300, 300, 100, 110, 0, 0));
  list.SetRequirementFile(file.c_str(), "Mine");
  // No Recorder here, so the rules themselves read the file; type 999, mode 1.
  list.EvaluateRequirements(nullptr, 999, 1);
  TierTabElementSporop* arc = At(list, 2);
  EXPECT_EQ(At(list, 0)->calcStartCant.Get(), 0.0);
  EXPECT_GT(arc->calcStartCant.Get(), 0.0);
  // 90 matches the file's hmax; the cant must be a positive multiple of 5 no larger than that.
  EXPECT_LE(arc->calcStartCant.Get(), 90.0);
  EXPECT_EQ(std::fmod(arc->calcStartCant.Get(), 5.0), 0.0);
}

}  // namespace
