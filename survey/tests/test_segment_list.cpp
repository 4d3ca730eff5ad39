// Segment types of a tier table: derivation, the check and the cutting of
// partly fixed elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <base/HovedObjekt.h>
#include <geometry/SegmentType.h>
#include <survey/CqSegmentList.h>

#include "element_fixtures.h"

namespace {

using survey_test::MakeElement;

// S, A and T build straights, arcs of radius 500 and transitions in Fill.
enum Kind { S, A, T };

// Elements along x, 10 m each: straights, arcs of radius 500, transitions
// from 0 to 500 with the parameter a.
void Fill(CqPolyLine& table, const std::vector<Kind>& kinds, double a = 0.0) {
  // Each element starts where the last one ended, and its start station equals its start x, so
  // stations run 0, 10, 20 and on.
  double x = 0;
  int number = 1;
  for (Kind k : kinds) {
    // A transition starts at radius 0 and an arc at 500; both end at 500.
    const double r1 = k == S ? 0 : (k == A ? 500 : 0);
    const double r2 = k == S ? 0 : 500;
    CqPolyElement* e = MakeElement<CqPolyElement>(x, 0, x + 10, 0, r1, r2, 10, x);
    if (k == T) survey_test::SetParameter(e, a);
    e->ElementNumber(number++);
    table.AddElement(e);
    x += 10;
  }
}

std::vector<std::string> Types(CqPolyLine& table) {
  std::vector<std::string> out;
  for (CqPolyElement* e = table.ActivateHead(); e; e = table.ActivateNext()) {
    auto* s = static_cast<SegmentType*>(e->PrivateData());
    // An element with no segment type shows as "-", so a missing type is part of the compared
    // vector.
    out.push_back(s ? s->Get() : "-");
  }
  return out;
}

// Code and SetCode each use their own HovedObjekt, so these tests rely on one error code being
// seen through every instance.
int Code() {
  HovedObjekt o;
  return o.ErrorKode();
}

void SetCode(int c) {
  HovedObjekt o;
  o.ErrorKode(c);
}

TEST(SegmentList, CompareWithTierTableCases) {
  struct Case {
    std::vector<Kind> kinds;
    double a;
    std::vector<std::string> types;
    int result;
    int code;
  };
  const std::vector<Case> cases = {
      {{S}, 0, {"Fast"}, 1, 77},
      {{S, S}, 0, {"Fast", "Delvis"}, 1, 0},
      {{S, S, S}, 0, {"Fast", "Delvis", "Delvis"}, 1, 3},
      {{S, A, S}, 0, {"Fast", "Cirka", "Fast"}, 1, 0},
      {{A, S, A}, 0, {"Delvis", "Fast", "Delvis"}, 1, 0},
      {{S, T, A, T, S}, 300, {"Fast", "Delvis", "Cirka", "Delvis", "Fast"}, 1, 0},
      {{S, T, A, T, S}, 1.0, {"Fast", "Cirka", "Delvis", "Cirka", "Fast"}, 0, -1003},
      {{S, T, A, S}, 0, {"Delvis", "Cirka", "Cirka", "Fast"}, 0, -1003},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    CqPolyLine table(1);
    Fill(table, c.kinds, c.a);
    CqSegmentList target(0);
    CqSegmentList list(1);
    // Setting 77 first shows which calls leave the code alone: the lone straight keeps it.
    SetCode(77);
    // A transition parameter of 1.0, or a transition meeting an arc and then a straight, fails
    // with -1003, yet every element still gets a type.
    EXPECT_EQ(list.CompareWithTierTable(&table, &target, 0), c.result);
    EXPECT_EQ(Code(), c.code);
    EXPECT_EQ(Types(table), c.types);
    // The target gets one segment type per element, and the owning list keeps none.
    EXPECT_EQ(target.Antall(), static_cast<int>(c.kinds.size()));
    EXPECT_EQ(list.Antall(), 0);
  }
}

TEST(SegmentList, CompareFailsOnNullAndEmptyTableGivesOne) {
  CqSegmentList list(1);
  EXPECT_EQ(list.CompareWithTierTable(nullptr, nullptr, 0), 0);
  EXPECT_EQ(Code(), -100);
  CqPolyLine empty(1);
  // An empty table succeeds with no target at all.
  EXPECT_EQ(list.CompareWithTierTable(&empty, nullptr, 0), 1);
}

TEST(SegmentList, OneOwnerWhenRunTwiceAndDestroyedInEitherOrder) {
  // A target that owns: the elements only refer to the segment types.
  {
    CqPolyLine table(1);
    Fill(table, {S, A, S});
    auto* owning = new CqSegmentList(1);
    // Running twice still leaves three types in the list, not six.
    EXPECT_EQ(owning->CompareWithTierTable(&table, nullptr, 0), 1);
    EXPECT_EQ(owning->CompareWithTierTable(&table, nullptr, 0), 1);
    EXPECT_EQ(owning->Antall(), 3);
    EXPECT_EQ(table.HeadElem()->AutoDeletePrivData(), 0);
    // The list goes first; the elements never delete what it owned.
    delete owning;
    // The elements still point at types the list deleted, so the pointers are cleared before the
    // table is destroyed.
    for (CqPolyElement* e = table.ActivateHead(); e; e = table.ActivateNext())
      e->PrivateData(nullptr, 1);
  }
  // A target that only names them: each element owns its own.
  {
    CqSegmentList naming(0);
    auto* table = new CqPolyLine(1);
    Fill(*table, {S, T, A, T, S}, 300);
    CqSegmentList list(1);
    EXPECT_EQ(list.CompareWithTierTable(table, &naming, 0), 1);
    EXPECT_EQ(list.CompareWithTierTable(table, &naming, 0), 1);
    EXPECT_EQ(naming.Antall(), 5);
    EXPECT_EQ(table->HeadElem()->AutoDeletePrivData(), 1);
    // Here the elements own the types, so the table goes first and the naming list is emptied
    // after it.
    delete table;
    naming.SlettAlleIListen(0);
  }
}

TEST(SegmentList, CheckTransitionsDemotesSecondFixedAndFailsOnMissingData) {
  CqPolyLine table(1);
  Fill(table, {S, S});
  std::vector<SegmentType> segments(2, SegmentType("Fast"));
  table.ActivateIndex(0, 1)->PrivateData(&segments[0]);
  table.ActivateIndex(1, 1)->PrivateData(&segments[1]);
  table.ActivateIndex(1, 1)->ElementNumber(42);
  CqSegmentList list(1);
  // Two fixed straights in a row fail: the second is made partly fixed, and the code is its
  // element number, 42.
  EXPECT_EQ(list.CheckTransitions(&table, 0), 0);
  EXPECT_EQ(Code(), 42);
  EXPECT_STREQ(segments[1].Get(), "Delvis");
  // After that demotion the same table passes and the code is 0.
  EXPECT_EQ(list.CheckTransitions(&table, 0), 1);
  EXPECT_EQ(Code(), 0);

  EXPECT_EQ(list.CheckTransitions(nullptr, 0), 0);
  EXPECT_EQ(Code(), -1000);
  Streng notSegment("Fast");
  table.ActivateIndex(1, 1)->PrivateData(&notSegment);
  EXPECT_EQ(list.CheckTransitions(&table, 0), 0);
  EXPECT_EQ(Code(), -1002);
  table.ActivateIndex(1, 1)->PrivateData(nullptr, 1);
  EXPECT_EQ(list.CheckTransitions(&table, 0), 0);
  EXPECT_EQ(Code(), -1001);
  // The vector is declared after the table and so is destroyed first; no element may still point
  // into it.
  table.ActivateIndex(0, 1)->PrivateData(nullptr, 1);
}

TEST(SegmentList, MapToElementsCutsPartlyFixedAfterFreeOnly) {
  CqPolyLine table(1);
  Fill(table, {S, A, S, S, T, S});
  const char* names[] = {"Delvis", "Cirka", "Delvis", "Fast", "Delvis", "Delvis"};
  std::vector<SegmentType*> segments;
  int i = 0;
  for (CqPolyElement* e = table.ActivateHead(); e; e = table.ActivateNext()) {
    segments.push_back(new SegmentType(names[i++]));
    e->PrivateData(segments.back());
    // The elements own the new types, so nothing else deletes them.
    e->AutoDeletePrivData(1);
  }
  CqSegmentList list(1);
  EXPECT_EQ(list.MapToElements(&table), 1);
  std::vector<double> ends;
  for (CqPolyElement* e = table.ActivateHead(); e; e = table.ActivateNext())
    ends.push_back(e->EndPoint()->x());
  // Only the straight after the free arc is cut to its first half; the ends,
  // the element after a fixed one and the transition stay.
  EXPECT_DOUBLE_EQ(ends[2], 25.0);
  // The cut straight halves its length to 5 while its end station stays 30.
  EXPECT_DOUBLE_EQ(table.ActivateIndex(2, 1)->Length()->Get(), 5.0);
  EXPECT_DOUBLE_EQ(table.ActivateIndex(2, 1)->EndSTA()->Get(), 30.0);
  EXPECT_DOUBLE_EQ(ends[0], 10.0);
  EXPECT_DOUBLE_EQ(ends[4], 50.0);
  EXPECT_DOUBLE_EQ(ends[5], 60.0);

  // A null table gives -1 and a single element -10.
  EXPECT_EQ(list.MapToElements(nullptr), 0);
  EXPECT_EQ(Code(), -1);
  CqPolyLine bare(1);
  Fill(bare, {S});
  EXPECT_EQ(list.MapToElements(&bare), 0);
  EXPECT_EQ(Code(), -10);
}

}  // namespace
