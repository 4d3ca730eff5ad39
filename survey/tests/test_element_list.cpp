// The tier-table element and the element list's copies, conversions,
// station pairs and dump.
#include <gtest/gtest.h>

#include <geometry/CqTransElement.h>
#include <survey/CqSporopElementList.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/capture_trace.h>

#include "element_fixtures.h"

namespace {

using survey_test::MakeElement;

// nullptr for a plain CqPolyElement.
TierTabElementSporop* Tier(CqPolyElement* e) { return TierTabElementSporop::From(e); }

// Every extra field gets a distinct value derived from base, so a copy shows which fields came
// across. Base 100 gives calcStartCant 101, speed 106 and EndSTA2 112. Flags, lock and auxInt get
// fixed values.
TierTabElementSporop* WithValues(TierTabElementSporop* e, double base) {
  e->calcStartCant.Init(base + 1);
  e->calcEndCant.Init(base + 2);
  e->startCant.Init(base + 3);
  e->endCant.Init(base + 4);
  e->calcSpeed.Init(static_cast<int>(base) + 5);
  e->speed.Init(static_cast<int>(base) + 6);
  e->locked.Init(1);
  e->auxInt.Init(7);
  e->flag1 = 8;
  e->flag2 = 9;
  e->flag3 = 10;
  DT_Double s2(base + 11), e2(base + 12);
  e->StartSTA2(&s2);
  e->EndSTA2(&e2);
  return e;
}

TEST(TierTabElement, KlasseTypeTellsItApartClassTypeDoesNot) {
  TierTabElementSporop t;
  CqPolyElement plain;
  // KlasseType 3500 marks the tier-table element. ClassType is the same as a plain element's, yet
  // From still tells the two apart.
  EXPECT_EQ(t.KlasseType(), 3500);
  EXPECT_STREQ(t.KlasseNavn(), "TierTabElementSporop");
  EXPECT_EQ(t.ClassType(), plain.ClassType());
  EXPECT_EQ(TierTabElementSporop::From(&plain), nullptr);
  EXPECT_EQ(TierTabElementSporop::From(&t), &t);
  EXPECT_EQ(t.calcStartCant.Get(), 0.0);
  EXPECT_EQ(t.speed.Get(), 0);
  EXPECT_EQ(t.flag3, 0);
}

TEST(TierTabElement, AssignmentCopiesAllAndExtraFieldsLeaveFlagsAndGeometry) {
  // MakeElement returns a heap element, deleted at the end of the test.
  TierTabElementSporop* a = WithValues(MakeElement(0, 0, 10, 0), 100);
  TierTabElementSporop b;
  // Assignment brings geometry, extra fields, flags and the second stations across.
  b = *a;
  EXPECT_EQ(b.EndPoint()->x(), 10.0);
  EXPECT_EQ(b.calcStartCant.Get(), 101.0);
  EXPECT_EQ(b.speed.Get(), 106);
  EXPECT_EQ(b.flag1, 8);
  EXPECT_EQ(b.flag3, 10);
  EXPECT_EQ(b.EndSTA2()->Get(), 112.0);
  b = b;  // self-assignment changes nothing
  EXPECT_EQ(b.flag2, 9);

  TierTabElementSporop c;
  // CopyExtraFields takes the cants, lock, auxInt and second stations, but not the flags or the
  // geometry.
  c.CopyExtraFields(a);
  EXPECT_EQ(c.endCant.Get(), 104.0);
  EXPECT_EQ(c.locked.Get(), 1);
  EXPECT_EQ(c.auxInt.Get(), 7);
  EXPECT_EQ(c.StartSTA2()->Get(), 111.0);
  EXPECT_EQ(c.flag1, 0);
  EXPECT_EQ(c.EndPoint()->x(), 0.0);
  delete a;
}

TEST(SporopElementList, ConstructionDefaults) {
  CqSporopElementList list(1);
  // Defaults of a new list: cantBase 1.505 and equilibriumConstant 11.8.
  EXPECT_DOUBLE_EQ(list.cantBase, 1.505);
  EXPECT_DOUBLE_EQ(list.equilibriumConstant, 11.8);
  EXPECT_EQ(list.extraInt, 1);
  EXPECT_STREQ(list.reqFileName.c_str(), "");
}

TEST(SporopElementList, AssignmentMakesTierTabCopiesAndKeepsOwnMembers) {
  CqSporopElementList source(1);
  source.AddElement(WithValues(MakeElement(0, 0, 10, 0), 0));
  source.AddElement(MakeElement<CqPolyElement>(10, 0, 20, 0));
  source.cantBase = 2.0;
  // The source's active index must survive being copied from.
  source.Aktiver(1);

  CqSporopElementList copy(1);
  copy.AddElement(MakeElement(5, 5, 6, 6));
  // The earlier element in copy is replaced, and the plain source element arrives as a tier-table
  // one with zero extras.
  copy = source;
  ASSERT_EQ(copy.GetCount(), 2);
  // Only the elements are copied; the list keeps its own cantBase rather than the source's 2.0.
  EXPECT_DOUBLE_EQ(copy.cantBase, 1.505);
  EXPECT_EQ(source.Index(), 1);
  TierTabElementSporop* first = Tier(copy.HeadElem());
  TierTabElementSporop* second = Tier(copy.TailElem());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->speed.Get(), 6);
  EXPECT_EQ(first->flag1, 8);
  EXPECT_EQ(second->StartPoint()->x(), 10.0);
  EXPECT_EQ(second->speed.Get(), 0);

  // Self-assignment keeps both elements.
  copy = copy;
  EXPECT_EQ(copy.GetCount(), 2);
}

TEST(SporopElementList, MakeTierTabElementsResetsValuesKeepsGeometry) {
  CqSporopElementList list(1);
  list.AddElement(WithValues(MakeElement(0, 0, 10, 0), 0));
  list.AddElement(MakeElement<CqPolyElement>(10, 0, 20, 0));
  // Every element becomes tier-table, and the existing one loses its extra values too; the
  // geometry stays.
  EXPECT_EQ(list.MakeTierTabElements(), 1);
  ASSERT_EQ(list.GetCount(), 2);
  for (CqPolyElement* e = list.ActivateHead(); e; e = list.ActivateNext()) {
    TierTabElementSporop* t = Tier(e);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->speed.Get(), 0);
    EXPECT_EQ(t->flag1, 0);
    EXPECT_EQ(t->calcStartCant.Get(), 0.0);
  }
  EXPECT_EQ(list.TailElem()->EndPoint()->x(), 20.0);
}

TEST(SporopElementList, CopyFromPolyLineKeepsOrConvertsTransitionElements) {
  CqPolyLine source(1);
  source.AddElement(MakeElement<CqPolyElement>(0, 0, 10, 0));
  auto* trans = MakeElement<CqTransElement>(10, 0, 20, 1, 500, 500, 10);
  // Gives the transition element a parameter, after which it reports kParameterArc.
  survey_test::SetParameter(trans, 80);
  ASSERT_EQ(trans->ElementType(), CqPolyElement::kParameterArc);
  source.AddElement(trans);
  source.AddElement(WithValues(MakeElement(20, 1, 30, 2), 50));
  source.LirumData()->BitStatus(5);
  Streng handle("ABC");
  source.SetHandle(&handle);

  struct Case {
    int keep;
    int transKlasse;
  };
  // With 0 the transition element keeps its own class; with 1 it becomes a tier-table element
  // (3500).
  for (const Case c : {Case{0, CqTransElement::kClassType}, Case{1, 3500}}) {
    SCOPED_TRACE(c.keep);
    CqSporopElementList list(1);
    ASSERT_EQ(list.CopyFromPolyLine(&source, nullptr, nullptr, c.keep), 1);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.ActivateIndex(1, 1)->KlasseType(), c.transKlasse);
    // Extra fields come from a tier-table source element: base 50 gives speed 56. A plain element
    // gives zeros.
    EXPECT_EQ(Tier(list.TailElem())->speed.Get(), 56);
    EXPECT_EQ(Tier(list.HeadElem())->speed.Get(), 0);
    // List attributes and the handle are copied along with the elements.
    EXPECT_EQ(list.LirumData()->BitStatus(), 5);
    Streng got;
    list.GetHandle(&got);
    EXPECT_STREQ(got.Get(), "ABC");
  }

  // From the second element to the second: one element.
  CqSporopElementList part(1);
  CqPolyElement* second = source.ActivateIndex(1, 1);
  // The same element as first and last copies just that one.
  EXPECT_EQ(part.CopyFromPolyLine(&source, second, second, 1), 1);
  EXPECT_EQ(part.GetCount(), 1);

  // A first element the source does not hold: cleared, attributes copied, 0.
  CqPolyElement stranger;
  CqSporopElementList missing(1);
  missing.AddElement(MakeElement(0, 0, 1, 1));
  // A first element not in the source clears the list, still copies the attributes, and returns 0;
  // a null source also gives 0.
  EXPECT_EQ(missing.CopyFromPolyLine(&source, &stranger, nullptr, 0), 0);
  EXPECT_EQ(missing.GetCount(), 0);
  EXPECT_EQ(missing.LirumData()->BitStatus(), 5);
  EXPECT_EQ(missing.CopyFromPolyLine(nullptr, nullptr, nullptr, 0), 0);
}

TEST(SporopElementList, CopyExtraFieldsFromPairsElements) {
  CqSporopElementList source(1), target(1);
  for (int i = 0; i < 3; ++i) {
    source.AddElement(WithValues(MakeElement(i, 0, i + 1, 0), 10.0 * i));
    target.AddElement(MakeElement(i, 0, i + 1, 0));
  }
  CqPolyElement* second = source.ActivateIndex(1, 1);
  // Elements are paired by position, and only the second one, from first to last, gets the
  // source's values: base 10 gives speed 16.
  EXPECT_EQ(target.CopyExtraFieldsFrom(&source, second, second), 1);
  EXPECT_EQ(Tier(target.ActivateIndex(0, 1))->speed.Get(), 0);
  EXPECT_EQ(Tier(target.ActivateIndex(1, 1))->speed.Get(), 16);
  EXPECT_EQ(Tier(target.ActivateIndex(2, 1))->speed.Get(), 0);
  CqPolyElement stranger;
  // A first element not in the source, or a null source, gives 0.
  EXPECT_EQ(target.CopyExtraFieldsFrom(&source, &stranger, nullptr), 0);
  EXPECT_EQ(target.CopyExtraFieldsFrom(nullptr, nullptr, nullptr), 0);
}

TEST(SporopElementList, SyncStations2AndHasCantValues) {
  CqSporopElementList empty(1);
  // An empty list succeeds and has no cant values.
  EXPECT_EQ(empty.SyncStations2(true), 1);
  EXPECT_FALSE(empty.HasCantValues());

  CqSporopElementList list(1);
  list.AddElement(MakeElement(0, 0, 10, 0, 0, 0, -1, 100));
  list.AddElement(MakeElement<CqPolyElement>(10, 0, 20, 0));
  // The second stations are filled from the stations, 100 and 110, on the tier-table element; the
  // plain one has none.
  EXPECT_EQ(list.SyncStations2(true), 1);
  TierTabElementSporop* head = Tier(list.HeadElem());
  EXPECT_EQ(head->StartSTA2()->Get(), 100.0);
  EXPECT_EQ(head->EndSTA2()->Get(), 110.0);
  DT_Double moved(200.0);
  head->StartSTA(&moved);
  // With true, a station now different from STA2 gives 0 and leaves STA2 at 100.
  EXPECT_EQ(list.SyncStations2(true), 0);
  EXPECT_EQ(head->StartSTA2()->Get(), 100.0);
  // With false, STA2 is overwritten with the new station.
  EXPECT_EQ(list.SyncStations2(false), 1);
  EXPECT_EQ(head->StartSTA2()->Get(), 200.0);

  EXPECT_FALSE(list.HasCantValues());
  head->endCant.Init(1e-10);
  // A cant of 1e-10 does not count as a value; 5 does.
  EXPECT_FALSE(list.HasCantValues());
  head->endCant.Init(5);
  EXPECT_TRUE(list.HasCantValues());
}

TEST(SporopElementList, DumpDebugLines) {
  CqSporopElementList list(1);
  TierTabElementSporop* e = MakeElement(0, 0, 12.5, 0, 0, 0, 12.5);
  e->calcStartCant.Init(110);
  e->calcEndCant.Init(120);
  e->startCant.Init(100);
  e->endCant.Init(90);
  e->speed.Init(80);
  list.AddElement(e);
  testsupport::CaptureTrace trace;
  list.DumpDebug("Title");
  // One separator line, the title, and one line per element.
  ASSERT_EQ(trace.Lines().size(), 3u);
  EXPECT_EQ(trace.Lines()[0],
            "\n[CqSporopElementList::DumpDebug] ================ CqSporopElementList::DumpDebug "
            "=================");
  EXPECT_EQ(trace.Lines()[1], "\n[CqSporopElementList::DumpDebug] Title");
  // Fixed widths: element number 4, length and radii 10 with 3 decimals, chosen cants 3.
  // Upper-case H are calculated cants, lower-case h chosen.
  EXPECT_EQ(trace.Lines()[2],
            "\n[CqSporopElementList::DumpDebug] Elem    1: Type=1 L=    12.500 R1=     0.000 "
            "R2=     0.000 H1=110 H2=120 h1=100 h2= 90 v=80");
  // The dump leaves no element active.
  EXPECT_EQ(list.ActiveElem(), nullptr);
}

}  // namespace
