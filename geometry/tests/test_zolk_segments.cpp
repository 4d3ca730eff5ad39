// The segment list of a calculation: automatic classification, removal, the
// side file, remembering and putting back, and who owns the segment types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <geometry/CqZOLK_Calculation.h>
#include <geometry/testing/elements.h>
#include <platform/files.h>
#include <testsupport/host_api.h>
#include <testsupport/tempdir.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

namespace {

std::vector<std::string> Names(CqPolyLine& a) {
  std::vector<std::string> out;
  for (CqPolyElement* e = a.ActivateHead(); e; e = a.ActivateNext()) {
    HovedObjekt* d = e->PrivateData();
    out.push_back(d && d->KlasseType() == SegmentType::kClassType
                      ? static_cast<SegmentType*>(d)->c_str()
                      : "<none>");
  }
  return out;
}

// Every transition is 10 long, and its end station is set to s0 + 10 so that it joins the next
// element.
CqPolyElement* Transition(double r1, double r2, double a, double s0) {
  auto* e = new CqPolyElement();
  DT_Double v1(r1), v2(r2), p(a), l(10), s(s0), e0(s0 + 10);
  e->StartRadius(&v1);
  e->EndRadius(&v2);
  e->TransParameter(&p);
  e->Length(&l);
  e->StartSTA(&s);
  e->EndSTA(&e0);
  return e;
}

// Lays n straights of length 10 end to end along the x axis, with stations 0, 10, 20 and so on.
void Straights(CqPolyLine& a, int n) {
  for (int k = 0; k < n; ++k) a.AddElement(NewStraight(10 * k, 0, 10 * k + 10, 0, 10 * k));
}

}  // namespace

TEST(ZolkSegments, ClassificationOfAWholeAlignment) {
  testsupport::CapturingHost host;
  struct Case {
    const char* name;
    std::vector<CqPolyElement*> elements;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"straight arc straight",
                   {NewStraight(0, 0, 100, 0, 0), NewArc(100, 0, 200, -20, 300, 102, 100),
                    NewStraight(200, -20, 300, -60, 202)},
                   {"Fast", "Cirka", "Fast"}});
  cases.push_back({"transitions 2 and 0.5",
                   {NewStraight(0, 0, 100, 0, 0), Transition(0, 100, 2, 100),
                    Transition(100, 0, 0.5, 110), NewStraight(120, 0, 200, 0, 120)},
                   {"Fast", "Cirka", "Cirka", "Fast"}});
  cases.push_back({"transitions 2 and 3",
                   {NewStraight(0, 0, 100, 0, 0), Transition(0, 100, 2, 100),
                    Transition(100, 0, 3, 110), NewStraight(120, 0, 200, 0, 120)},
                   {"Fast", "Delvis", "Delvis", "Delvis"}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqPolyLine a(1);
    for (CqPolyElement* e : c.elements) a.AddElement(e);
    CqZOLK_Calculation calc(nullptr);
    ASSERT_EQ(calc.OpprettSegmentListe(&a), 1);
    EXPECT_EQ(Names(a), c.expected);
    // The segment list holds one entry per element of the alignment.
    EXPECT_EQ(calc.SegmentListe()->Antall(), a.GetCount());
  }
}

TEST(ZolkSegments, ClassificationErrorsAndPartialLists) {
  testsupport::CapturingHost host;
  CqZOLK_Calculation calc(nullptr);
  EXPECT_EQ(calc.OpprettSegmentListe(nullptr), 0);
  // LastCode reports the code the last failure left with the host, so each failure has its own
  // number.
  EXPECT_EQ(LastCode(), -1);
  CqPolyLine empty(1);
  EXPECT_EQ(calc.OpprettSegmentListe(&empty), 0);
  EXPECT_EQ(LastCode(), -2);

  CqPolyLine a(1);
  Straights(a, 4);
  CqPolyElement foreign;
  // An element that is not in the alignment gives −3; starting at the tail element gives −5.
  EXPECT_EQ(calc.OpprettSegmentListe(&foreign, &a), 0);
  EXPECT_EQ(LastCode(), -3);
  EXPECT_EQ(calc.OpprettSegmentListe(a.TailElem(), &a), 0);
  EXPECT_EQ(LastCode(), -5);

  // Before failing, elements without a segment type got new ones named Cirka.
  EXPECT_EQ(Names(a), std::vector<std::string>(4, "Cirka"));

  // The walk from the second element classifies those after it.
  CqPolyElement* second = a.ActivateIndex(1, 1);
  // Init renames the existing SegmentType in place instead of attaching a new one.
  static_cast<SegmentType*>(second->PrivateData())->Init("Fast");
  ASSERT_EQ(calc.OpprettSegmentListe(second, &a), 1);
  // The first element, before the start, keeps its Cirka, and only the elements after the start
  // are reclassified.
  EXPECT_EQ(Names(a), (std::vector<std::string>{"Cirka", "Fast", "Cirka", "Fast"}));
  // A given end is not classified, and a Fast before a Fast end becomes Delvis.
  CqPolyElement* third = a.ActivateIndex(2, 1);
  static_cast<SegmentType*>(third->PrivateData())->Init("Fast");
  ASSERT_EQ(calc.OpprettSegmentListe(a.HeadElem(), third, &a), 1);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"Cirka", "Delvis", "Fast", "Fast"}));
}

// The side file is found beside the given .TIT name with the extension .SEG, one line per element
// in order.
TEST(ZolkSegments, SideFileLines) {
  testsupport::CapturingHost host;
  host.texts[70046] = "Approx";
  testsupport::TempDir dir;
  const std::string seg = "0 Whatever\n  Cirka  \nCa Rad\n7 x\nLengde\n";
  ASSERT_TRUE(platform::ReplaceFileContents(dir.File("LINE.SEG").c_str(), seg, true));
  Filnavn tit(dir.File("LINE.TIT").c_str());
  CqPolyLine a(1);
  Straights(a, 5);
  CqZOLK_Calculation calc(nullptr);
  EXPECT_EQ(calc.GetSegmentListeFraFil(&tit, nullptr), 0);  // no alignment held
  ASSERT_EQ(calc.GetSegmentListeFraFil(&tit, &a), 1);
  // "0 Whatever" becomes Fast and "7 x" becomes empty. "Cirka" is trimmed and replaced by the host
  // text registered under 70046, and the other names are kept as written.
  EXPECT_EQ(Names(a), (std::vector<std::string>{"Fast", "Approx", "Ca Rad", "", "Lengde"}));
  // A short side file: what was read stays attached.
  a.AddElement(NewStraight(50, 0, 60, 0, 50));
  // The file has five lines for six elements, so the call returns 0 and the sixth element keeps no
  // type.
  EXPECT_EQ(calc.GetSegmentListeFraFil(&tit, &a), 0);
  EXPECT_EQ(Names(a).back(), "<none>");
  EXPECT_EQ(Names(a).front(), "Fast");
  Filnavn missing(dir.File("NONE.TIT").c_str());
  EXPECT_EQ(calc.GetSegmentListeFraFil(&missing, &a), 0);
}

TEST(ZolkSegments, RememberAndPutBack) {
  testsupport::CapturingHost host;
  CqPolyLine a(1);
  Straights(a, 3);
  CqZOLK_Calculation calc(&a);
  ASSERT_EQ(calc.OpprettSegmentListe(nullptr), 1);
  const std::vector<std::string> before = Names(a);
  // HuskSegmentListe saves the current names, so the later rename to Lengde is undone when they
  // are put back.
  EXPECT_EQ(calc.HuskSegmentListe(nullptr), 1);
  static_cast<SegmentType*>(a.HeadElem()->PrivateData())->Init("Lengde");
  ASSERT_EQ(calc.LeggTilbakeSegmentListe(nullptr, 1), 1);
  EXPECT_EQ(Names(a), before);
  // A count that no longer fits gives 0 and leaves the elements bare.
  a.AddElement(NewStraight(30, 0, 40, 0, 30));
  // The count check fails after the fourth element is added, and all four elements lose their
  // types, including the three that matched.
  EXPECT_EQ(calc.LeggTilbakeSegmentListe(nullptr, 1), 0);
  EXPECT_EQ(Names(a), std::vector<std::string>(4, "<none>"));
  ASSERT_EQ(calc.SlettSegmentListe(nullptr), 1);
  EXPECT_EQ(calc.SegmentListe()->Antall(), 0);
  CqZOLK_Calculation none(nullptr);
  // Without an alignment there is nothing to delete or remember, and both calls return 0.
  EXPECT_EQ(none.SlettSegmentListe(nullptr), 0);
  EXPECT_EQ(none.HuskSegmentListe(nullptr), 0);
}

TEST(ZolkSegments, EitherMayBeDestroyedFirst) {
  testsupport::CapturingHost host;
  // The calculation first: the elements keep readable segment types.
  auto* a = new CqPolyLine(1);
  Straights(*a, 3);
  {
    CqZOLK_Calculation calc(a);
    ASSERT_EQ(calc.OpprettSegmentListe(nullptr), 1);
  }
  // The element types outlive the calculation, which shows the alignment owns them.
  EXPECT_EQ(Names(*a), (std::vector<std::string>{"Fast", "Cirka", "Fast"}));
  delete a;
  // The alignment first: the calculation touches nothing of it.
  auto* calc = new CqZOLK_Calculation(nullptr);
  a = new CqPolyLine(1);
  Straights(*a, 2);
  ASSERT_EQ(calc->OpprettSegmentListe(a), 1);
  ASSERT_EQ(calc->HuskSegmentListe(nullptr), 1);
  // Deleting the alignment first and the calculation afterwards must not touch the freed elements,
  // even after HuskSegmentListe.
  delete a;
  delete calc;
}
