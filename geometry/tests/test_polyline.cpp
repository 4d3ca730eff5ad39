/*
 * Exercises CqPolyLine as a list of elements with one active element. It covers cursor calls and
 * lookups by index, station and element number; comparison; origin texts and flags; handles and
 * entity names; the owned private object; the coordinate box and XY swaps; and writing to and
 * reading from result buffers, plus the CqLirumData accessors. Lines are built from 10 m straights
 * along x, and Elements snapshots their pointers so cursor results can be compared by identity.
 * Calls return 1 on success and 0 on refusal, and LastCode gives the reason: −1 for a null
 * argument and −2 for one out of range in these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <base/CqResBuffer.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <geometry/CqPolyLine.h>
#include <geometry/testing/elements.h>
#include <testsupport/host_api.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

using geometry::testing::kPi;

namespace {

// Counts its own destruction through a shared int, so a test can see whether the line deleted the
// object it was handed.
struct Tracked : HovedObjekt {
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

// n straights of 10 m along x, numbered 1..n, from station 0.
void AddStraights(CqPolyLine* line, int n) {
  for (int i = 0; i < n; ++i) {
    // Element i runs from x = 10i to 10(i + 1) at station 10i. For n = 3 the joints sit at
    // stations 10 and 20, and the line ends at 30.
    CqPolyElement* e = NewStraight(10.0 * i, 0, 10.0 * (i + 1), 0, 10.0 * i);
    e->ElementNumber(i + 1);
    line->AddElement(e);
  }
}

std::vector<CqPolyElement*> Elements(CqPolyLine* line) {
  // Collects the elements in index order through GetIndex, for comparison against what the cursor
  // calls return.
  std::vector<CqPolyElement*> all;
  for (int i = 0; i < line->GetCount(); ++i) {
    CqPolyElement* e = nullptr;
    line->GetIndex(&e, i);
    all.push_back(e);
  }
  return all;
}

// A new line has no handle, entity name, origin or elements. Most queries refuse with 0 and code
// 1, and adding a null element gives code −1.
TEST(PolyLine, NewAlignment) {
  CqPolyLine line;
  EXPECT_EQ(line.GetCount(), 0);
  EXPECT_EQ(line.HeadElem(), nullptr);
  Streng h;
  EXPECT_EQ(line.GetHandle(&h), 0);
  EXPECT_EQ(LastCode(), 1);
  int32_t a[2], b[2];
  EXPECT_EQ(line.EntityName(a, b), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(line.Changed(-1), 0);
  Streng text("x");
  EXPECT_EQ(line.InitiatedFrom(&text, 0), 0);
  EXPECT_STREQ(text.Get(), "");
  EXPECT_EQ(line.LinesOnly(), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(line.ArcsOnly(), 0);
  EXPECT_EQ(line.AddElement(nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(PolyLine, NavigationMovesCursorAndCurrentElement) {
  CqPolyLine line;
  AddStraights(&line, 3);
  auto all = Elements(&line);
  // Each call: the element it returns and the active one afterwards.
  struct Step {
    const char* call;
    CqPolyElement* (*run)(CqPolyLine*);
    int returned, active;  // indices, -1 none
  } steps[] = {
      {"ActivateHead", [](CqPolyLine* l) { return l->ActivateHead(); }, 0, 0},
      {"NextElem", [](CqPolyLine* l) { return l->NextElem(); }, 1, 0},
      {"ActivateNext", [](CqPolyLine* l) { return l->ActivateNext(); }, 1, 1},
      {"PrivElem", [](CqPolyLine* l) { return l->PrivElem(); }, 0, 1},
      {"TailElem", [](CqPolyLine* l) { return l->TailElem(); }, 2, 1},
      {"HeadElem", [](CqPolyLine* l) { return l->HeadElem(); }, 0, 1},
      {"ActivateTail", [](CqPolyLine* l) { return l->ActivateTail(); }, 2, 2},
      {"ActivateNext", [](CqPolyLine* l) { return l->ActivateNext(); }, -1, -1},
      {"ActiveElem", [](CqPolyLine* l) { return l->ActiveElem(); }, -1, -1},
      {"ActivateHead", [](CqPolyLine* l) { return l->ActivateHead(); }, 0, 0},
      {"ActivatePrev", [](CqPolyLine* l) { return l->ActivatePrev(); }, -1, -1},
      {"ActivateIndex(1)", [](CqPolyLine* l) { return l->ActivateIndex(1, 0); }, 1, 1},
      {"ActivateElem(3)", [](CqPolyLine* l) { return l->ActivateElem(3); }, 2, 2},
      {"ActivateElem(9)", [](CqPolyLine* l) { return l->ActivateElem(9); }, -1, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.call);
    CqPolyElement* r = s.run(&line);
    EXPECT_EQ(r, s.returned < 0 ? nullptr : all[s.returned]);
    EXPECT_EQ(line.Aktiv(), s.active < 0 ? nullptr : all[s.active]);
  }
  line.ActivateHead();
  // A null pointer is refused without moving the cursor, while an element the line does not hold
  // clears it.
  EXPECT_EQ(line.ActivateElem(static_cast<CqPolyElement*>(nullptr)), nullptr);
  EXPECT_EQ(line.Aktiv(), all[0]);
  EXPECT_EQ(line.AktiverDenne(all[2]), all[2]);
  CqPolyElement stranger;
  EXPECT_EQ(line.ActivateElem(&stranger), nullptr);
  EXPECT_EQ(line.Aktiv(), nullptr);
}

TEST(PolyLine, GetNextAndGetPriv) {
  CqPolyLine line;
  AddStraights(&line, 3);
  auto all = Elements(&line);
  line.ActivateHead();
  CqPolyElement* e = nullptr;
  // GetNext hands out the active element and then advances. Three calls from the head give all
  // three elements, and the fourth fails with −2, leaving no active element.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(line.GetNext(&e), 1);
    EXPECT_EQ(e, all[i]);
  }
  EXPECT_EQ(line.GetNeste(&e), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(line.ActiveElem(), nullptr);
  line.ActivateTail();
  // GetForrige works backwards: from the tail it returns all[2] and leaves all[1] active.
  ASSERT_EQ(line.GetForrige(&e), 1);
  EXPECT_EQ(e, all[2]);
  EXPECT_EQ(line.Aktiv(), all[1]);
  EXPECT_EQ(line.GetNext(nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
  // Indices outside 0..count−1 are refused with code −2.
  EXPECT_EQ(line.GetIndex(&e, 3), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(line.GetIndex(&e, -1), 0);
  EXPECT_EQ(LastCode(), -2);
}

TEST(PolyLine, ActivateIndexFromAnyCursor) {
  CqPolyLine line;
  AddStraights(&line, 7);
  auto all = Elements(&line);
  // Every starting cursor (none included), every index and both fromFirst modes must reach the
  // same element, with Index() agreeing.
  for (int cursor = -1; cursor < 7; ++cursor) {
    for (int index : {0, 3, 5, 6}) {
      for (int fromFirst : {0, 1}) {
        SCOPED_TRACE(testing::Message() << cursor << " " << index << " " << fromFirst);
        if (cursor < 0) {
          line.ActivateTail();
          // Stepping past the tail leaves the line with no active element.
          line.ActivateNext();
        } else {
          line.ActivateIndex(cursor, 1);
        }
        EXPECT_EQ(line.ActivateIndex(index, fromFirst), all[index]);
        EXPECT_EQ(line.Aktiv(), all[index]);
        EXPECT_EQ(line.Index(), index);
      }
    }
  }
  line.ActivateIndex(2, 0);
  // Out-of-range indices 7 and −1 return null without moving the cursor.
  EXPECT_EQ(line.ActivateIndex(7, 0), nullptr);
  EXPECT_EQ(line.ActivateIndex(-1, 0), nullptr);
  EXPECT_EQ(line.ActiveElem(), all[2]);  // the cursor did not move
}

TEST(PolyLine, ActivateElemByStation) {
  CqPolyLine line;
  AddStraights(&line, 3);
  auto all = Elements(&line);
  struct Case {
    double station;
    int index;
  } cases[] = {{10, 0},     {10 + 5e-9, 0}, {10 + 2e-8, 1},  {-5e-9, 0},
               {-1e-7, -1}, {30 + 5e-9, 2}, {30 + 1e-7, -1}, {25, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    DT_Double s(c.station);
    EXPECT_EQ(line.ElementMedProfilNr(&s), c.index < 0 ? nullptr : all[c.index]);
  }
  EXPECT_EQ(line.ActivateElem(static_cast<DT_Double*>(nullptr)), nullptr);
}

TEST(PolyLine, ActivateElemByNumberTakesTheEarlier) {
  CqPolyLine line;
  AddStraights(&line, 3);
  auto all = Elements(&line);
  // Two elements now share number 2; the lookup returns the first in order.
  all[2]->ElementNumber(2);
  EXPECT_EQ(line.ElementMedElemNr(2), all[1]);
  CqPolyLine empty;
  EXPECT_EQ(empty.ActivateElem(1), nullptr);
}

TEST(PolyLine, EqualCodes) {
  CqPolyLine a, b, c;
  AddStraights(&a, 4);
  AddStraights(&b, 4);
  AddStraights(&c, 3);
  auto inA = Elements(&a), inB = Elements(&b);
  EXPECT_EQ(a.Equal(&b, 2), 1);
  // Moving b's third end point 1 in y makes Equal fail with code 2. Lines of 4 and 3 elements fail
  // with −2, a null line fails with −1, and two empty lines compare equal.
  inB[2]->EndPoint()->InitRel(0, 1, 0);
  EXPECT_EQ(a.Equal(&b, 2), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(a.Aktiv(), inA[2]);  // both left on the differing pair
  EXPECT_EQ(b.Aktiv(), inB[2]);
  EXPECT_EQ(a.Equal(&c, 2), 0);
  EXPECT_EQ(LastCode(), -2);
  EXPECT_EQ(a.Equal(nullptr, 2), 0);
  EXPECT_EQ(LastCode(), -1);
  CqPolyLine e1, e2;
  EXPECT_EQ(e1.Equal(&e2, 0), 1);
  inB[0]->ElementNumber(9);
  EXPECT_EQ(a.Equal(&b, 1), 0);  // the third still differs in geometry
  EXPECT_EQ(LastCode(), 2);
}

TEST(PolyLine, OriginTexts) {
  CqPolyLine line;
  Streng path("/data/Track/plan.lin"), text;
  // The path is stored upper-cased; argument 1 sets it and 0 reads it back.
  EXPECT_EQ(line.InitiatedFromFile(&path, 1), 1);
  EXPECT_EQ(line.InitiatedFrom(nullptr, 0), 64);
  Streng stored;
  line.InitiatedFromFile(&stored, 0);
  EXPECT_STREQ(stored.Get(), "/DATA/TRACK/PLAN.LIN");

  struct Case {
    const char* name;
    int flags;
  } files[] = {{"C:\\X\\a.tit", 32}, {"a.LiN", 64}, {".LIN", 32}, {"/x.lin/plan.tit", 32}};
  for (const Case& c : files) {
    SCOPED_TRACE(c.name);
    Streng n(c.name);
    line.InitiatedFromFile(&n, 1);
    EXPECT_EQ(line.InitiatedFrom(nullptr, 0), c.flags);
  }

  testsupport::CapturingHost host;
  // The host's text table supplies the label placed before the file name.
  host.texts[72666] = "File";
  Streng n("a.lin");
  line.InitiatedFromFile(&n, 1);
  // The separator shows the changed state: "*" after Changed(1) and "=" after Changed(0). An empty
  // file name leaves only the label.
  line.Changed(1);
  EXPECT_EQ(line.InitiatedFrom(&text, 0), 64);
  EXPECT_STREQ(text.Get(), "File * A.LIN");
  line.Changed(0);
  line.InitiatedFrom(&text, 0);
  EXPECT_STREQ(text.Get(), "File = A.LIN");
  Streng empty("");
  line.InitiatedFromFile(&empty, 1);
  line.InitiatedFrom(&text, 0);
  EXPECT_STREQ(text.Get(), "File");

  Streng object("Obj");
  line.LirumData()->ObjectName(&object);
  // Flag 4 describes the line by its object name and is returned. With flag 16 the changed
  // separator "*" also applies to that text.
  EXPECT_EQ(line.InitiatedFrom(&text, 4), 4);
  EXPECT_STREQ(text.Get(), "TiTab (tegning) = Obj");
  line.InitiatedFrom(&text, 16 | 32);
  EXPECT_STREQ(text.Get(), "File");  // the file group comes before the data store
  line.Changed(1);
  line.InitiatedFrom(&text, 16);
  EXPECT_STREQ(text.Get(), "TiTab (Lirum) * Obj");
  // A null file name is refused, and Changed(5) reads back as 1.
  EXPECT_EQ(line.InitiatedFromFile(nullptr, 0), 0);
  EXPECT_EQ(line.Changed(5), 1);
}

TEST(PolyLine, HandlesAndEntityNames) {
  CqPolyLine line, other;
  Streng h;
  // An empty handle and "0" both count as no handle.
  for (const char* bad : {"", "0"}) {
    Streng v(bad);
    line.SetHandle(&v);
    EXPECT_EQ(line.GetHandle(&h), 0);
    EXPECT_EQ(LastCode(), 1);
  }
  EXPECT_EQ(line.StoreHandle(nullptr), 0);
  // PickedHandles hands out the line's own list, so later StoreHandle and ResetPickedHandles calls
  // show through the same pointer.
  StrengListe* picked = nullptr;
  ASSERT_EQ(line.PickedHandles(&picked), 1);
  EXPECT_EQ(picked->Antall(), 0);
  Streng v("2F");
  other.SetHandle(&v);
  // StoreHandle takes another line's handle, or with null the line's own once it has one. The
  // earlier StoreHandle(nullptr) failed because no handle was set yet.
  EXPECT_EQ(line.StoreHandle(&other), 1);
  line.SetHandle(&v);
  EXPECT_EQ(line.StoreHandle(nullptr), 1);
  EXPECT_EQ(picked->Antall(), 2);
  EXPECT_EQ(line.GetHandle(&h), 1);
  EXPECT_STREQ(h.Get(), "2F");
  EXPECT_EQ(line.ResetPickedHandles(), 1);
  EXPECT_EQ(picked->Antall(), 0);
  EXPECT_EQ(line.SetHandle(nullptr), 0);
  EXPECT_EQ(line.PickedHandles(nullptr), 0);

  int32_t a[2] = {1, 2}, b[2] = {3, 4}, outA[2], outB[2];
  // Both halves null is refused. Setting one half leaves the other as it was, which is zero here
  // because a was never set.
  EXPECT_EQ(line.SetEntName(nullptr, nullptr), 0);
  EXPECT_EQ(line.SetEntName(nullptr, b), 1);
  ASSERT_EQ(line.EntityName(outA, outB), 1);
  EXPECT_EQ(outA[0], 0);
  EXPECT_EQ(outB[1], 4);
  line.SetEntName(a, nullptr);
  line.EntityName(outA, outB);
  EXPECT_EQ(outA[1], 2);
  EXPECT_EQ(line.EntityName(outA, nullptr), 0);

  DT_Punkt p(1, 2, 3), q;
  // The initial point round-trips all three coordinates, height included.
  EXPECT_EQ(line.SetInitPoint(&p), 1);
  EXPECT_EQ(line.GetInitPoint(&q), 1);
  EXPECT_EQ(q[2], 3.0);
  EXPECT_EQ(line.SetInitPoint(nullptr), 0);
  EXPECT_EQ(line.GetInitPoint(nullptr), 0);
}

TEST(PolyLine, PrivateObjectIsOwned) {
  int deaths = 0;
  {
    CqPolyLine line;
    // The line deletes the private object it still holds when it is destroyed.
    line.PrivateData(new Tracked(&deaths));
  }
  EXPECT_EQ(deaths, 1);
  Tracked kept(&deaths);
  {
    CqPolyLine line;
    line.PrivateData(&kept);
    EXPECT_EQ(line.PrivateData(), &kept);
    // After PrivateData(nullptr, 1), the line deletes kept neither then nor in its destructor. So
    // deaths stays 1 until kept itself goes out of scope.
    EXPECT_EQ(line.PrivateData(nullptr, 1), nullptr);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(PolyLine, BoxIgnoresTheBulgeAndSwapKeepsTheFlag) {
  CqPolyLine line;
  // A half circle from (0, 0) to (10, 0) with radius −5 and length 5π. The box takes only the end
  // points, so both y limits stay 0.
  line.AddElement(NewArc(0, 0, 10, 0, -5, 5 * kPi, 0));
  DT_Punkt lo, hi;
  EXPECT_EQ(line.EkstremalVerdier(&lo, &hi), 1);
  EXPECT_EQ(lo[1], 0.0);
  EXPECT_EQ(hi[0], 10.0);
  EXPECT_EQ(hi[1], 0.0);
  // EkstremalVerdier leaves no active element.
  EXPECT_EQ(line.Aktiv(), nullptr);
  CqPolyLine empty;
  empty.GetMaxMinCoord(&lo, &hi);
  // With no elements, the limits keep their starting values of ±1.7e308.
  EXPECT_EQ(lo[0], 1.7e308);
  EXPECT_EQ(hi[2], -1.7e308);

  line.AddElement(NewStraight(10, 0, 20, 5, 5 * kPi));
  // Swapping x and y turns the straight's end (20, 5) into (5, 20), and SubstituteXYCoord swaps it
  // back. A line mixing an arc and a straight is neither lines only nor arcs only.
  EXPECT_EQ(line.ByttAlleXogYKoordinater(), 1);
  EXPECT_EQ((*Elements(&line)[1]->EndPoint())[0], 5.0);
  EXPECT_EQ(line.SubstituteXYCoord(), 1);
  EXPECT_EQ((*Elements(&line)[1]->EndPoint())[0], 20.0);
  EXPECT_EQ(line.LinesOnly(), 0);
  EXPECT_EQ(line.ArcsOnly(), 0);
}

TEST(PolyLine, LinesOnlyKeepsTheActiveElement) {
  CqPolyLine line;
  AddStraights(&line, 3);
  auto all = Elements(&line);
  line.ActivateIndex(1, 0);
  // LinesOnly walks the elements yet leaves the earlier active element in place.
  EXPECT_EQ(line.LinesOnly(), 1);
  EXPECT_EQ(line.Aktiv(), all[1]);
  CqPolyLine arcs;
  arcs.AddElement(NewArc(0, 0, 10, 0, -5, 5 * kPi, 0));
  EXPECT_EQ(arcs.ArcsOnly(), 1);
}

// An element that cannot be written leaves the buffer as it was: no pair
// goes missing from the middle of the chain.
TEST(PolyLine, ResultBuffersRefuseUnwritableElements) {
  CqPolyLine line;
  AddStraights(&line, 2);
  // The third straight has coordinates that cannot be written with last argument 1 but can be with
  // 0.
  line.AddElement(NewStraight(0, 25496000, 1, 25496000, 0));
  CqResBuffer buffer;
  buffer.Add(5005, "kept");
  // The refused call leaves the buffer at its single entry. The second attempt replaces that entry
  // with two strings for each of the three elements, six in all.
  EXPECT_EQ(line.PLine2ResBuff(&buffer, 0, 1), 0);
  EXPECT_EQ(LastCode(), 2);
  EXPECT_EQ(buffer.Lengde(), 1);
  EXPECT_EQ(line.PLine2ResBuff(&buffer, 0, 0), 1);  // blank-separated: any width
  EXPECT_EQ(buffer.Lengde(), 6);
}

TEST(PolyLine, ResultBuffersCarryTwoStringsPerElement) {
  CqPolyLine line;
  AddStraights(&line, 2);
  CqResBuffer buffer;
  buffer.Add(5003, 7);  // a buffer of another type stays out of it
  // Second argument 0 replaces the buffer's content: the entry of type 5003 goes, and two elements
  // leave four strings of type 5005.
  EXPECT_EQ(line.PLine2ResBuff(&buffer, 0, 1), 1);
  EXPECT_EQ(buffer.Lengde(), 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(buffer.GetKode(5005, n)->restype, 5005);

  CqPolyLine back;
  back.AddElement(NewStraight(0, 0, 1, 0, 0));
  // With argument 0, ResBuff2PLine replaces back's one element, so back ends equal to line.
  EXPECT_EQ(back.ResBuff2PLine(&buffer, 0), 1);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.Equal(&line, 10), 1);

  buffer.Add(5005, "11 1 2 3 4 5");  // a fifth string has no partner
  buffer.Add(5003, 1);
  // The unpaired fifth string is skipped. With argument 1, the two pairs are appended to the
  // existing two elements.
  EXPECT_EQ(back.ResBuff2PLine(&buffer, 0), 1);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.ResBuff2PLine(&buffer, 1), 1);
  EXPECT_EQ(back.GetCount(), 4);

  // Argument 1 appends here too: six entries plus four new strings make ten.
  line.PLine2ResBuff(&buffer, 1, 0);
  EXPECT_EQ(buffer.Lengde(), 10);
  Streng first;
  buffer.Get(5005, &first, 6);
  EXPECT_EQ(std::string(first.Get()).substr(0, 3), "11 ");
  EXPECT_EQ(line.PLine2ResBuff(nullptr, 0, 0), 0);
  EXPECT_EQ(LastCode(), -1);
  EXPECT_EQ(line.ResBuff2PLine(nullptr, 0), 0);
}

TEST(PolyLine, AddNewElementKeepsAnUnreadableElement) {
  CqPolyLine line;
  Streng a("garbage"), b("more");
  // Unreadable strings still produce an element, but a missing second string is refused with −1.
  EXPECT_EQ(line.AddNyttElement(&a, &b), 1);
  EXPECT_EQ(line.GetCount(), 1);
  EXPECT_EQ(line.AddNewElement(&a, nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
}

TEST(PolyLine, DataStoreExchangeDoesNothing) {
  CqPolyLine line;
  Streng n("x");
  EXPECT_EQ(line.InitFromLirum(&n, nullptr), 0);
  EXPECT_EQ(line.InitFromLirum(&n, nullptr, 1), 0);
  EXPECT_EQ(line.ExportToLirum(&n, 1, 2, nullptr), 0);
  EXPECT_EQ(line.SaveToLirum(&n, 1, 2, nullptr, 3), 0);
}

TEST(LirumData, Accessors) {
  CqLirumData d;
  // BitStatus(−1) only reads: after −5 is set, it returns −5 unchanged.
  EXPECT_EQ(d.BitStatus(), 0);
  EXPECT_EQ(d.BitStatus(-5), -5);
  EXPECT_EQ(d.BitStatus(-1), -5);
  Streng name("Obj");
  DT_Double code(7), group(8);
  d.ObjectName(&name);
  d.FeatureCode(&code);
  d.GroupNmb(&group);
  EXPECT_STREQ(d.ObjectName()->Get(), "Obj");
  EXPECT_EQ(d.FeatureCode()->Get(), 7.0);
  CqLirumData e("Other", 1, 2);
  // InitAs copies the name, group and bit status from d, and Get returns the object name.
  EXPECT_EQ(e.InitAs(&d), 1);
  EXPECT_STREQ(e.Get(), "Obj");
  EXPECT_EQ(e.GroupNmb()->Get(), 8.0);
  EXPECT_EQ(e.BitStatus(), -5);
  EXPECT_EQ(e.InitAs(nullptr), 0);
  EXPECT_EQ(LastCode(), -1);
  // When built from pointers, a null feature code reads as 0. Copy construction and assignment
  // carry the name and the bit status.
  CqLirumData f(e), g(&name, nullptr, &group);
  EXPECT_STREQ(f.Get(), "Obj");
  EXPECT_EQ(g.FeatureCode()->Get(), 0.0);
  g = f;
  EXPECT_EQ(g.BitStatus(), -5);
}

}  // namespace
