/*
 * Exercises the editing calls of CqPolyLine. These cover appending and merging lines, copying by
 * element or station range, cutting at stations inside straights, arcs and split transitions,
 * deleting elements, reversing, creating blank elements, and setting or interpolating heights.
 * Lines are built from straight spans along x, numbered from 1. Joints and Numbers walk the cursor
 * from the head to read stations and element numbers back, so they move it. Refusals return 0 and
 * leave a code for LastCode, and a CapturingHost records the error boxes a cut may show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::kPi;
using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;
using geometry::testing::Set;

namespace {

// Straights along x with the given spans from station 0, numbered from 1.
void AddSpans(CqPolyLine* line, std::vector<double> spans) {
  // For example, spans {10, 20} give 0..10 at station 0 and 10..30 at station 10, numbered 1 and
  // 2.
  double x = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    CqPolyElement* e = NewStraight(x, 0, x + spans[i], 0, x);
    e->ElementNumber(static_cast<int>(i) + 1);
    line->AddElement(e);
    x += spans[i];
  }
}

// The stations of the joints, from the first start to the last end.
std::vector<double> Joints(CqPolyLine* line) {
  std::vector<double> s;
  for (auto* e = line->ActivateHead(); e; e = line->ActivateNext()) {
    // The head contributes its start and every element its end, so n elements yield n + 1
    // stations.
    if (s.empty()) s.push_back(e->StartSTA()->Get());
    s.push_back(e->EndSTA()->Get());
  }
  return s;
}

std::vector<int> Numbers(CqPolyLine* line) {
  std::vector<int> n;
  for (auto* e = line->ActivateHead(); e; e = line->ActivateNext()) n.push_back(e->ElementNumber());
  return n;
}

TEST(PolyLineEdit, AddAndMerge) {
  CqPolyLine a, b, c;
  AddSpans(&a, {10, 20});
  AddSpans(&b, {5});
  // LeggTilTiTab appends b's element after a's last station, numbered on from 3, and b keeps its
  // element.
  ASSERT_EQ(a.LeggTilTiTab(&b, 0), 1);
  EXPECT_EQ(Joints(&a), (std::vector<double>{0, 10, 30, 35}));
  EXPECT_EQ(Numbers(&a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.GetCount(), 1);
  // Merge fills c with both lines, numbered 1..4, and leaves a as it was.
  ASSERT_EQ(a.Merge(&b, &c), 1);
  EXPECT_EQ(c.GetCount(), 4);
  EXPECT_EQ(Numbers(&c), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(a.GetCount(), 3);
  // LeggSammenTiTab moves b's element into a, emptying b.
  ASSERT_EQ(a.LeggSammenTiTab(&b, nullptr), 1);
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(b.GetCount(), 0);
  EXPECT_EQ(a.Add(nullptr, 0), 0);
  EXPECT_EQ(LastCode(), -1);
  // Adding a line to itself is refused and changes nothing.
  EXPECT_EQ(a.Add(&a, 1), 0);
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.Merge(nullptr, &c), 0);
}

TEST(PolyLineEdit, CopyElementRange) {
  CqPolyLine source;
  AddSpans(&source, {100, 100, 100});
  auto* piece = new CqTransElement();
  // The added piece is a CqTransElement with radius 900 at both ends and parameter 300.
  Set(piece, &CqPolyElement::StartRadius, 900);
  Set(piece, &CqPolyElement::EndRadius, 900);
  Set(piece, &CqPolyElement::TransParameter, 300);
  source.AddElement(piece);
  Streng h("4A"), name("obj");
  source.SetHandle(&h);
  source.LirumData()->ObjectName(&name);
  source.Changed(1);
  source.InitiatedFrom(nullptr, 32);

  CqPolyLine copy;
  // With null bounds, the whole line is copied along with its handle, object name, changed state
  // and origin flag 32. The transition piece keeps class type 102.
  ASSERT_EQ(copy.KopierTiTab(&source, static_cast<CqPolyElement*>(nullptr), nullptr, 0), 1);
  EXPECT_EQ(copy.Equal(&source, 2), 1);
  EXPECT_EQ(copy.TailElem()->ClassType(), 102);
  Streng got;
  EXPECT_EQ(copy.GetHandle(&got), 1);
  EXPECT_STREQ(copy.LirumData()->Get(), "obj");
  EXPECT_EQ(copy.Changed(-1), 1);
  EXPECT_EQ(copy.InitiatedFrom(nullptr, 0), 32);
  // Last argument 1 makes the copied piece report class type 101.
  ASSERT_EQ(copy.Copy(&source, static_cast<CqPolyElement*>(nullptr), nullptr, 1), 1);
  EXPECT_EQ(copy.TailElem()->ClassType(), 101);

  CqPolyElement stranger;
  // A start element that the source does not hold fails and leaves the target empty, whereas a
  // null source leaves the target untouched.
  EXPECT_EQ(copy.Copy(&source, &stranger, nullptr, 0), 0);
  EXPECT_EQ(copy.GetCount(), 0);
  // A missing source leaves the target as it is.
  AddSpans(&copy, {1});
  EXPECT_EQ(copy.Copy(nullptr, static_cast<CqPolyElement*>(nullptr), nullptr, 0), 0);
  EXPECT_EQ(copy.GetCount(), 1);
}

TEST(PolyLineEdit, CopyStationRange) {
  CqPolyLine source;
  AddSpans(&source, {100, 100, 100});
  struct Case {
    double from, to;
    int cut;
    std::vector<double> joints;
  } cases[] = {
      {150, 250, 0, {100, 200, 300}},
      {150, 250, 1, {150, 200, 250}},
      {100, 200, 0, {100, 200}},
      {250, 150, 1, {150, 200, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << " cut " << c.cut);
    CqPolyLine copy;
    DT_Double from(c.from), to(c.to);
    ASSERT_EQ(copy.Copy(&source, &from, &to, c.cut, 0), 1);
    EXPECT_EQ(Joints(&copy), c.joints);
  }
  CqPolyLine copy;
  DT_Double a(50), b(50);
  // Equal from and to stations succeed but copy nothing.
  EXPECT_EQ(copy.Copy(&source, &a, &b, 1, 0), 1);
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(copy.Copy(nullptr, &a, &b, 1, 0), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(PolyLineEdit, CutStraights) {
  CqPolyLine line;
  AddSpans(&line, {100, 100, 100});
  DT_Double from(150);
  // Cutting from 150 keeps the line from that station onward. The first element shrinks to
  // 150..200, a length of 50, and its start point moves with the station.
  ASSERT_EQ(line.KlippTiTab(&from, nullptr, 0, 0), 1);
  EXPECT_EQ(Joints(&line), (std::vector<double>{150, 200, 300}));
  EXPECT_NEAR((*line.HeadElem()->StartPoint())[0], 150, 1e-9);
  EXPECT_NEAR(line.HeadElem()->Length()->Get(), 50, 1e-9);
  EXPECT_EQ(LastCode(), 0);

  DT_Double same1(170), same2(170);
  // From and to both at 170 leave nothing, yet the call succeeds.
  EXPECT_EQ(line.Cut(&same1, &same2, 0, 0), 1);
  EXPECT_EQ(line.GetCount(), 0);
}

TEST(PolyLineEdit, CutAtAMissingStationChangesNothing) {
  testsupport::CapturingHost host;
  CqPolyLine line;
  AddSpans(&line, {100, 100});
  DT_Double far(500), to(150);
  // Station 500 lies past the end at 200. The cut is refused with code 10, nothing changes, and
  // last argument 1 shows one error box.
  EXPECT_EQ(line.Cut(&far, nullptr, 0, 1), 0);
  EXPECT_EQ(LastCode(), 10);
  EXPECT_EQ(Joints(&line), (std::vector<double>{0, 100, 200}));
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(host.errorBoxes[0].text,
            "Finner ikke profil nr 500.000\nsom linjen (tiertabellen) skal klippes fra.");
  // A gap in the stations: the end station no element takes.
  Set(line.TailElem(), &CqPolyElement::StartSTA, 120);
  Set(line.TailElem(), &CqPolyElement::EndSTA, 220);
  DT_Double inGap(110), from(50);
  EXPECT_EQ(line.Cut(&from, &inGap, 0, 0), 0);
  EXPECT_EQ(LastCode(), 20);
  EXPECT_EQ(line.GetCount(), 2);
  EXPECT_EQ((*line.HeadElem()->StartPoint())[0], 0.0);
  EXPECT_EQ(host.errorBoxes.size(), 1u);  // no message asked for
  (void)to;
}

TEST(PolyLineEdit, CutInsideAnArcKeepsItsCircle) {
  CqPolyLine line;
  // +500 clockwise from (0, 0) over a quarter, about (0, -500).
  line.AddElement(NewArc(0, 0, 500, -500, 500, 250 * kPi, 0));
  DT_Double from(100);
  // Cutting 100 m off the start removes 100/500 = 0.2 rad of the arc. The new start is therefore
  // at x = 500 sin 0.2 and the length is 250π − 100, with the centre and radius unchanged.
  ASSERT_EQ(line.Cut(&from, nullptr, 0, 0), 1);
  CqPolyElement* arc = line.HeadElem();
  DT_Punkt centre;
  ASSERT_EQ(arc->ArcCenter(&centre), 1);
  EXPECT_NEAR(centre[0], 0, 1e-6);
  EXPECT_NEAR(centre[1], -500, 1e-6);
  EXPECT_EQ(arc->StartRadius()->Get(), 500.0);
  EXPECT_NEAR(arc->Length()->Get(), 250 * kPi - 100, 1e-6);
  EXPECT_NEAR((*arc->StartPoint())[0], 500 * std::sin(0.2), 1e-6);
  EXPECT_NEAR(arc->StartSTA()->Get(), 100, 1e-9);
}

// A transition 0 to 600, A 300, 0-150 m, at stations 1000-1150, replaced by
// its pieces in the exchanged frame in which pieces are evaluated.
void TransitionPieces(CqPolyLine* pieces) {
  CqTransElement curve;
  // The end point lies on the clothoid with A² = 600·150 = 90000, matching parameter 300.
  DT_Punkt end(149.765794480980759, 6.243028020532090, 0);
  curve.EndPoint(&end);
  Set(&curve, &CqPolyElement::EndRadius, 600);
  Set(&curve, &CqPolyElement::TransParameter, 300);
  Set(&curve, &CqPolyElement::Length, 150);
  DT_Double s0(1000), s1(1150);
  curve.StartSTA(&s0);
  curve.EndSTA(&s1);
  curve.TransStartSTA(&s0);
  curve.TransEndSTA(&s1);
  curve.ElementNumber(2);
  // The copies below show pieces of 12.5 m: 150 m in 12 pieces.
  ASSERT_EQ(curve.AddArcs2PolyLine(pieces), 1);
  ASSERT_EQ(pieces->GetCount(), 12);
  pieces->SubstituteXYCoord();
}

TEST(PolyLineEdit, CutInsideATransition) {
  CqPolyLine pieces;
  TransitionPieces(&pieces);
  CqPolyLine line;
  DT_Double a(1012.5), b(1150);
  // The start at 1012.5 falls on a joint, so the first piece is left out, leaving 11.
  ASSERT_EQ(line.Copy(&pieces, &a, &b, 0, 0), 1);
  ASSERT_EQ(line.GetCount(), 11);
  DT_Double cut(1020);
  // 1020 lies inside the piece from 1012.5 to 1025, so no piece goes and the first shrinks to 5 m.
  ASSERT_EQ(line.Cut(&cut, nullptr, 0, 0), 1);
  ASSERT_EQ(line.GetCount(), 11);
  auto* first = static_cast<CqTransElement*>(line.HeadElem());
  EXPECT_EQ(first->StartSTA()->Get(), 1020.0);
  EXPECT_NEAR(first->Length()->Get(), 5, 1e-3);  // the piece's arc, near the clothoid
  // The point at the cut lies on the clothoid, 20 m from its origin: about
  // (20, 20^3 / (6 A^2)) with the axes exchanged.
  EXPECT_NEAR((*first->StartPoint())[0], 8000.0 / 540000, 1e-6);
  EXPECT_NEAR((*first->StartPoint())[1], 20.0, 1e-4);
  // Every piece learns the transition's new start; its radius there is 4500.
  for (auto* e = line.ActivateHead(); e; e = line.ActivateNext()) {
    auto* t = static_cast<CqTransElement*>(e);
    // The clothoid's radius at 20 m is A²/20 = 90000/20 = 4500.
    EXPECT_NEAR(t->TransStartRadius()->Get(), 4500, 1e-6);
    EXPECT_EQ(t->TransStartSTA()->Get(), 1020.0);
    EXPECT_EQ(t->TransStartPoint()->Lik(first->StartPoint(), 1e-12), 1);
    EXPECT_EQ(t->TransEndSTA()->Get(), 1150.0);
  }
  EXPECT_EQ(line.TailElem()->EndSTA()->Get(), 1150.0);

  // Cleared transitions: plain pieces with numbers of their own.
  CqPolyLine plain;
  DT_Double c(1000), d(1040);
  // Cutting from 1000 to 1040 keeps four pieces. The second flag 1 clears the transition data, and
  // the pieces take numbers from the curve's number 2 onward.
  ASSERT_EQ(plain.Copy(&pieces, &c, &d, 1, 1), 1);
  ASSERT_EQ(plain.GetCount(), 4);
  EXPECT_EQ(Numbers(&plain), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(plain.TailElem()->TransParameter()->Get(), 0.0);
  EXPECT_EQ(plain.TailElem()->ClassType(), 101);
}

TEST(PolyLineEdit, Deleting) {
  CqPolyLine line;
  AddSpans(&line, {10, 20, 30, 40, 50});
  std::vector<CqPolyElement*> all;
  for (auto* e = line.ActivateHead(); e; e = line.ActivateNext()) all.push_back(e);
  // SlettElementeneFremTil removes the elements before all[2] and leaves all[2] active. The
  // remaining elements keep their numbers and stations.
  line.SlettElementeneFremTil(all[2], -1);
  EXPECT_EQ(line.Aktiv(), all[2]);
  EXPECT_EQ(Numbers(&line), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Joints(&line), (std::vector<double>{30, 60, 100, 150}));

  // An element the list does not hold changes nothing.
  std::unique_ptr<CqPolyElement> stranger(NewStraight(0, 0, 1, 0, 0));
  WINQDS00_ErrCode(0);
  // An element the line does not hold gives code −1, and the count stays 3.
  line.DeleteElementsTo(stranger.get(), -1);
  EXPECT_EQ(LastCode(), -1);
  line.DeleteElementsFrom(stranger.get(), -1);
  EXPECT_EQ(line.GetCount(), 3);
  EXPECT_EQ(line.SlettElement(stranger.get(), -1), 0);
  EXPECT_EQ(Numbers(&line), (std::vector<int>{1, 2, 3}));

  // By comparison: mode 1 finds the element with the same geometry.
  CqPolyElement same(all[3]);
  // Mode 1 finds the element with the same geometry. By the counts, the match itself stays and
  // only the element after it goes; DeleteElement then removes the match.
  line.SlettElementeneFra(&same, 1);
  EXPECT_EQ(line.GetCount(), 2);
  EXPECT_EQ(line.DeleteElement(&same, 1), 1);
  EXPECT_EQ(line.GetCount(), 1);
  EXPECT_EQ(line.DeleteElement(nullptr, 1), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(PolyLineEdit, DeleteElementsWithoutLength) {
  CqPolyLine line;
  AddSpans(&line, {10, 0, 0, 5});
  // The two zero-length spans go and their count is returned. The last element keeps station
  // 10..15 and takes number 2.
  EXPECT_EQ(line.SlettTitElemMedLengdeNull(0, 1e-6), 2);
  EXPECT_EQ(Joints(&line), (std::vector<double>{0, 10, 15}));
  EXPECT_EQ(Numbers(&line), (std::vector<int>{1, 2}));
  // On the cleaned line, this call returns 0.
  EXPECT_EQ(line.DeleteElemWithZeroLength(2, 1e-6), 0);
}

TEST(PolyLineEdit, TurnRestations) {
  CqPolyLine line;
  AddSpans(&line, {100, 50, 150});
  // Reversing spans 100, 50, 150 gives 150, 50, 100, with stations from 0 and numbers from 1. The
  // head now starts at the old end, x = 300.
  ASSERT_EQ(line.SnuTiTab(1), 1);
  EXPECT_EQ(Joints(&line), (std::vector<double>{0, 150, 200, 300}));
  EXPECT_EQ(Numbers(&line), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ((*line.HeadElem()->StartPoint())[0], 300.0);

  CqPolyLine one;
  AddSpans(&one, {10});
  ASSERT_EQ(one.Turn(1), 1);
  EXPECT_EQ((*one.HeadElem()->StartPoint())[0], 10.0);
  EXPECT_EQ(one.HeadElem()->StartSTA()->Get(), 0.0);  // the element's own Turn(0)
}

TEST(PolyLineEdit, CreateElements) {
  CqPolyLine line;
  AddSpans(&line, {10});
  // CreateElements(3) replaces the content with three zero-length elements numbered 1..3, and zero
  // leaves the line empty.
  ASSERT_EQ(line.CreateElements(3), 1);
  EXPECT_EQ(Numbers(&line), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(line.HeadElem()->Length()->Get(), 0.0);
  ASSERT_EQ(line.CreateElements(0), 1);
  EXPECT_EQ(line.GetCount(), 0);
}

TEST(PolyLineHeights, SetZ) {
  CqPolyLine line;
  AddSpans(&line, {100, 100, 100});
  DT_Double from(200), to(100);
  // The range 200..100 is reordered in the caller's objects. Heights change only at stations 100
  // and 200, so the first start and the last end stay 0, and the stations stay as they were.
  ASSERT_EQ(line.SetZ(5.0, &from, &to), 1);
  EXPECT_EQ(from.Get(), 100.0);  // exchanged in the caller's objects
  std::vector<double> z;
  for (auto* e = line.ActivateHead(); e; e = line.ActivateNext()) {
    z.push_back((*e->StartPoint())[2]);
    z.push_back((*e->EndPoint())[2]);
  }
  EXPECT_EQ(z, (std::vector<double>{0, 5, 5, 5, 5, 0}));
  EXPECT_EQ(Joints(&line), (std::vector<double>{0, 100, 200, 300}));
  // Null element bounds cover the whole line, while SetZ(9, 1, 1) changes the head but not the
  // tail.
  ASSERT_EQ(line.SetZ(7.0, static_cast<CqPolyElement*>(nullptr), nullptr), 1);
  EXPECT_EQ((*line.TailElem()->EndPoint())[2], 7.0);
  ASSERT_EQ(line.SetZ(9.0, 1, 1), 1);
  EXPECT_EQ((*line.TailElem()->EndPoint())[2], 7.0);
  EXPECT_EQ((*line.HeadElem()->EndPoint())[2], 9.0);
  // A null from station with a to station is refused with −1, and an empty line with −2.
  EXPECT_EQ(line.SetZ(1.0, nullptr, &to), 0);
  EXPECT_EQ(LastCode(), -1);
  CqPolyLine empty;
  EXPECT_EQ(empty.SetZ(1.0, &from, &to), 0);
  EXPECT_EQ(LastCode(), -2);
}

TEST(PolyLineHeights, InterpolateZ) {
  auto heights = [](CqPolyLine* line) {
    std::vector<double> z;
    for (auto* e = line->ActivateHead(); e; e = line->ActivateNext()) {
      z.push_back((*e->StartPoint())[2]);
      z.push_back((*e->EndPoint())[2]);
    }
    return z;
  };
  CqPolyLine line;
  AddSpans(&line, {100, 100, 100});
  DT_Double from(0), to(300), z1(10), z2(40);
  // Heights run linearly with station, z = 10 + 30·s/300, so station 100 gets 20 and station 200
  // gets 30.
  ASSERT_EQ(line.InterpolateZ(&from, &to, &z1, &z2), 1);
  EXPECT_EQ(heights(&line), (std::vector<double>{10, 20, 20, 30, 30, 40}));
  DT_Double rf(300), rt(0), rz1(40), rz2(10);
  // A reversed range gives the same heights and is reordered in the caller's objects, heights
  // included.
  ASSERT_EQ(line.InterpolateZ(&rf, &rt, &rz1, &rz2), 1);
  EXPECT_EQ(heights(&line), (std::vector<double>{10, 20, 20, 30, 30, 40}));
  EXPECT_EQ(rf.Get(), 0.0);
  EXPECT_EQ(rz1.Get(), 10.0);

  // Heights taken from the elements that contain the range's ends.
  CqPolyLine h;
  AddSpans(&h, {100, 100, 100});
  std::vector<CqPolyElement*> all;
  for (auto* e = h.ActivateHead(); e; e = h.ActivateNext()) all.push_back(e);
  (*all[0]->EndPoint())[2] = 7;
  (*all[1]->StartPoint())[2] = 7;
  (*all[1]->EndPoint())[2] = 9;
  (*all[2]->StartPoint())[2] = 9;
  DT_Double a(100), b(200);
  // With no heights given, the values at stations 100 and 200 are taken from the line, here 7 and
  // 9, and they stay.
  ASSERT_EQ(h.InterpolateZ(&a, &b, nullptr, nullptr), 1);
  EXPECT_EQ((*all[1]->StartPoint())[2], 7.0);
  EXPECT_EQ((*all[1]->EndPoint())[2], 9.0);

  // 0.0004 beyond the range still belongs to it, 0.0006 does not.
  CqPolyLine edge;
  AddSpans(&edge, {100, 100});
  std::vector<CqPolyElement*> es;
  for (auto* e = edge.ActivateHead(); e; e = edge.ActivateNext()) es.push_back(e);
  Set(es[0], &CqPolyElement::EndSTA, 100.0004);
  Set(es[1], &CqPolyElement::StartSTA, 100.0006);
  DT_Double ef(0), et(100), ez1(0), ez2(100);
  // Here z equals the station. The end at 100.0004 is inside the range and gets 100.0004, while
  // the start at 100.0006 is outside and keeps 0.
  ASSERT_EQ(edge.InterpolateZ(&ef, &et, &ez1, &ez2), 1);
  EXPECT_NEAR((*es[0]->EndPoint())[2], 100.0004, 1e-9);
  EXPECT_EQ((*es[1]->StartPoint())[2], 0.0);

  DT_Double same(50), same2(50);
  // A range of zero length is refused with code 1.
  EXPECT_EQ(line.InterpolateZ(&same, &same2, nullptr, nullptr), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(line.InterpolateZ(5, 1), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(line.InterpolateZ(0, 5), 0);
  EXPECT_EQ(LastCode(), 2);
  // By elements, last before first: the increasing range, stations kept.
  std::vector<CqPolyElement*> ls;
  for (auto* e = line.ActivateHead(); e; e = line.ActivateNext()) ls.push_back(e);
  (*ls[2]->EndPoint())[2] = 70;
  // Element bounds given last before first are reordered without changing any station.
  ASSERT_EQ(line.InterpolateZ(ls[2], ls[0]), 1);
  EXPECT_EQ(ls[2]->StartSTA()->Get(), 200.0);
  // With no arguments, the heights run over the whole line from the head's start at 10 to the
  // tail's end at 70. So station 200 gets 10 + 60·200/300 = 50.
  ASSERT_EQ(line.InterpolateZ(), 1);
  EXPECT_EQ((*ls[1]->EndPoint())[2], 50.0);
  CqPolyLine empty;
  EXPECT_EQ(empty.InterpolateZ(), 0);
}

TEST(PolyLineHeights, SetInitPoints) {
  CqPolyLine line;
  AddSpans(&line, {10, 20});
  // Argument 1 puts each element's initial point at its end, and 0 at its start. The tail spans
  // 10..30, giving 30 and then 10, and the stations stay.
  line.SetInitPoints(1);
  EXPECT_EQ((*line.TailElem()->InitPoint())[0], 30.0);
  line.SetInitPoints(0);
  EXPECT_EQ((*line.TailElem()->InitPoint())[0], 10.0);
  EXPECT_EQ(line.TailElem()->EndSTA()->Get(), 30.0);
}

}  // namespace
