// The alignment calculation run: against the real engine, reading results
// back, input record files, writing the lists, the temporary folder and the
// element limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>
#include <geometry/CqZOLK_Calculation.h>
#include <geometry/testing/elements.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/host_api.h>
#include <testsupport/tempdir.h>

using geometry::testing::LastCode;
using geometry::testing::NewArc;
using geometry::testing::NewStraight;

namespace {

std::string ReadAll(const std::string& name) {
  std::string all;
  // An unopenable file yields an empty string.
  if (std::FILE* f = platform::OpenFile(name.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
  }
  return all;
}

// Sets an environment variable for one test.
struct Env {
  std::string name, old;
  bool had;
  // The previous value is saved, so the destructor either puts it back or unsets the variable.
  Env(const char* n, const char* value) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (value)
      setenv(n, value, 1);
    else
      unsetenv(n);
  }
  ~Env() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

struct Element {
  // r of 0 marks a straight, and s0 is the start station.
  double x1, y1, x2, y2, r, length, s0;
};

// Straight, right-hand arc of radius 200 turning 0.5 rad, straight: the
// tangents are continuous.
std::vector<Element> StraightArcStraight() {
  const double t = 0.5, r = 200;
  // The arc's centre is (100, -200), so it turns right. The arc ends near (195.89, -24.48).
  const double ax = 100 + r * std::sin(t), ay = -r + r * std::cos(t);
  // The last straight keeps the arc's end heading of -0.5 for 100. The stations run 0, 100 and
  // 200, since r·t = 100.
  const double bx = ax + 100 * std::cos(-t), by = ay + 100 * std::sin(-t);
  return {{0, 0, 100, 0, 0, 100, 0},
          {100, 0, ax, ay, r, r * t, 100},
          {ax, ay, bx, by, 0, 100, 100 + r * t}};
}

void Build(CqPolyLine& a, const std::vector<Element>& elements, const char* segment) {
  int n = 0;
  for (const Element& e : elements) {
    CqPolyElement* p = e.r == 0 ? NewStraight(e.x1, e.y1, e.x2, e.y2, e.s0)
                                : NewArc(e.x1, e.y1, e.x2, e.y2, e.r, e.length, e.s0);
    // Elements are numbered from 1, and each gets its own SegmentType so the round trip can check
    // it stays with its element.
    p->ElementNummer(++n);
    if (segment) {
      p->PrivateData(new SegmentType(segment));
      p->AutoDeletePrivData(1);
    }
    a.AddElement(p);
  }
}

std::vector<testsupport::ZolkResultElement> Computed(StrengListe* results) {
  std::vector<std::string> records;
  for (HovedObjekt* o = results->AktiverForste(); o; o = results->AktiverNeste()) {
    std::string r = static_cast<Streng*>(o)->c_str();
    r[1] = '0';  // as the engine sent it
    records.push_back(r);
  }
  std::vector<testsupport::ZolkResultElement> out;
  std::string why;
  // The failure text from the reader is printed with the assertion.
  EXPECT_TRUE(testsupport::ReadResultElements(records, out, &why)) << why;
  return out;
}

struct Calculation : ::testing::Test {
  testsupport::CapturingHost host;
  CqPolyLine alignment{1};
  // calc is bound to alignment, which the overloads of Beregn without an alignment use.
  CqZOLK_Calculation calc{&alignment};
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadNumberedTexts(testsupport::ZolkTextFile(), host.texts));
  }
};

}  // namespace

TEST_F(Calculation, AFixedAlignmentComesBackAsItWent) {
  const std::vector<Element> input = StraightArcStraight();
  Build(alignment, input, "Fast");
  ASSERT_EQ(calc.Beregn(&alignment, 1, 1, 0, nullptr), 1);
  ASSERT_EQ(alignment.GetCount(), 3);
  size_t k = 0;
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext(), ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(e->StartPunkt()->Get()[0], input[k].x1, 1e-3);
    EXPECT_NEAR(e->StartPunkt()->Get()[1], input[k].y1, 1e-3);
    EXPECT_NEAR(e->SluttPunkt()->Get()[0], input[k].x2, 1e-3);
    EXPECT_NEAR(e->SluttPunkt()->Get()[1], input[k].y2, 1e-3);
    EXPECT_NEAR(e->StartRadius()->Get(), input[k].r, 1e-3);
    EXPECT_NEAR(e->StartKjeding()->Get(), input[k].s0, 1e-3);
    // The segment types stay with their elements.
    ASSERT_NE(e->PrivateData(), nullptr);
    EXPECT_STREQ(static_cast<SegmentType*>(e->PrivateData())->c_str(), "Fast");
  }
  // zolkTIT holds the engine's result records after the run.
  const auto computed = Computed(calc.zolkTIT());
  ASSERT_EQ(computed.size(), 3u);
  EXPECT_TRUE(testsupport::CheckAlignment(computed));
}

TEST_F(Calculation, ResultsIntoASeparateAlignment) {
  const std::vector<Element> input = StraightArcStraight();
  Build(alignment, input, "Fast");
  CqPolyLine result(1);
  ASSERT_EQ(calc.Beregn(&alignment, 1, 1, 0, &result), 1);
  // RefTiTab stays the input alignment even when results go to a separate one.
  EXPECT_EQ(calc.RefTiTab(), &alignment);
  ASSERT_EQ(result.GetCount(), 3);
  // Both come back in the map axes.
  EXPECT_NEAR(result.TailElem()->SluttPunkt()->Get()[0], input[2].x2, 1e-3);
  EXPECT_NEAR(result.TailElem()->SluttPunkt()->Get()[1], input[2].y2, 1e-3);
  // The input alignment is compared exactly, so it is left as given.
  EXPECT_EQ(alignment.TailElem()->SluttPunkt()->Get()[0], input[2].x2);
}

TEST_F(Calculation, TheHeldAlignmentWithoutSegmentTypes) {
  const std::vector<Element> input = StraightArcStraight();
  Build(alignment, input, nullptr);
  // This overload works on the alignment bound at construction; with none bound it returns 0, as
  // shown at 912.
  ASSERT_EQ(calc.Beregn(1, 0, 0, 0, 0), 1);
  ASSERT_EQ(alignment.GetCount(), 3);
  size_t k = 0;
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext(), ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(e->SluttPunkt()->Get()[0], input[k].x2, 1e-3);
    EXPECT_NEAR(e->SluttPunkt()->Get()[1], input[k].y2, 1e-3);
    EXPECT_NEAR(e->StartRadius()->Get(), input[k].r, 1e-3);
  }
  EXPECT_TRUE(testsupport::CheckAlignment(Computed(calc.zolkTIT())));
  CqZOLK_Calculation none(nullptr);
  EXPECT_EQ(none.Beregn(1, 0, 0, 0, 0), 0);
}

TEST_F(Calculation, AFailedRunLeavesTheAlignmentUntouched) {
  Build(alignment, StraightArcStraight(), "Fast");
  Streng tooLong(std::string(220, 'T').c_str());
  calc.Linje91(&tooLong);
  CqPolyElement* first = alignment.HeadElem();
  const double x = first->SluttPunkt()->Get()[0];
  std::string seen;
  // The handler records the path the report is opened from, and the old handler is restored after
  // the run.
  auto old = platform::SetFileViewerHandler([&seen](const char* path) { seen = path; });
  testsupport::TempDir state;
  // XDG_STATE_HOME points at a temporary folder, so the report's path can be checked against it.
  Env xdg("XDG_STATE_HOME", state.Path().c_str());
  EXPECT_EQ(calc.Beregn(&alignment, 1, 1, 1, nullptr), 0);
  platform::SetFileViewerHandler(old);
  EXPECT_EQ(alignment.GetCount(), 3);
  EXPECT_EQ(alignment.HeadElem(), first);
  EXPECT_EQ(first->SluttPunkt()->Get()[0], x);
  // The report went to the user's own state folder and to the viewer.
  EXPECT_NE(seen.find(state.Path()), std::string::npos) << seen;
  EXPECT_NE(seen.find("ZOLK2101.RES"), std::string::npos);
  EXPECT_FALSE(ReadAll(seen).empty());
}

TEST_F(Calculation, ResultsReplaceTheElementsAndRestation) {
  // The engine's input as given: one straight between two held points.
  auto feed = [&](const char* line01) {
    calc.zolkINN()->SlettAlleIListen(1);
    std::vector<std::string> in =
        testsupport::ZolkDataSet(testsupport::ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0));
    in.push_back("90 ZOLK-SLUT");
    for (const std::string& l : in) calc.zolkINN()->LeggTilStreng(l.c_str());
    Streng t(line01);
    calc.Linje01(&t);
  };
  struct Case {
    const char* name;
    int before;  // elements before the run
    const char* line01;
    double start, end;
  };
  const Case cases[] = {
      {"default start record, more elements than results", 3, "- +1 0.000", 0, 100},
      {"falling stations from 100", 0, "- -1 100", 100, 0},
      {"no blank: stations as computed", 1, "100", 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CqPolyLine result(1);
    std::vector<CqPolyElement*> held;
    for (int k = 0; k < c.before; ++k) {
      held.push_back(NewStraight(k, 5, k + 1, 5, k));
      result.AddElement(held.back());
    }
    feed(c.line01);
    // CalculateDLL runs the engine on zolkINN as filled and writes the result into result.
    ASSERT_EQ(calc.CalculateDLL(&result), 1);
    EXPECT_EQ(calc.RefTiTab(), &result);
    // Elements beyond the computed one stay, the same objects, where they
    // were: a caller may hold them.
    ASSERT_EQ(result.GetCount(), std::max(1, c.before));
    for (int k = 1; k < c.before; ++k) {
      CqPolyElement* e = nullptr;
      result.GetIndex(&e, k);
      EXPECT_EQ(e, held[static_cast<size_t>(k)]);
      EXPECT_EQ(e->SluttPunkt()->Get()[0], k + 1.0);
      EXPECT_EQ(e->StartPunkt()->Get()[1], 5.0);
    }
    CqPolyElement* e = result.HeadElem();
    // "- +1 0.000" gives 0-100 and "- -1 100" falls from 100 to 0. "100", with no blank, keeps the
    // computed 0-100.
    EXPECT_NEAR(e->StartKjeding()->Get(), c.start, 1e-6);
    EXPECT_NEAR(e->SluttKjeding()->Get(), c.end, 1e-6);
    EXPECT_NEAR(e->SluttPunkt()->Get()[0], 100, 1e-6);
  }
}

TEST_F(Calculation, InputRecordFiles) {
  testsupport::TempDir dir;
  auto write = [&](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    EXPECT_TRUE(platform::ReplaceFileContents(dir.File("in.zkb").c_str(), text, true));
  };
  std::vector<std::string> good =
      testsupport::ZolkDataSet(testsupport::ZolkHeldElement(1, 0, 0, 0, 0, 0, 100, 0));
  good.push_back("90 ZOLK-SLUT");
  Streng name(dir.File("in.zkb").c_str());
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int result, code;
  };
  std::vector<std::string> five(good.begin(), good.begin() + 5);
  std::vector<std::string> wrongSixth = good;
  wrongSixth[5] = "03 1";
  std::vector<std::string> wrongThird = good;
  wrongThird[2] = "91 again";
  // Too few lines give code 13, a sixth line other than 02 gives 14, and a third line other than
  // 92 gives 8.
  const std::vector<Case> cases = {
      {"good", good, 1, 0},
      {"five lines", five, 0, 13},
      {"sixth line not 02", wrongSixth, 0, 14},
      {"third line not 92", wrongThird, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.lines);
    // Each case adds one element. A good file still leaves one, so the run replaced it instead of
    // adding.
    alignment.AddElement(NewStraight(0, 9, 1, 9, 0));
    // The reset makes the 0 read after a good file show that no code was set.
    WINQDS00_ErrCode(0);
    EXPECT_EQ(calc.CalculateZKB(alignment, &name, 1), c.result);
    EXPECT_EQ(LastCode(), c.code);
    if (c.result) {
      EXPECT_EQ(alignment.GetCount(), 1);
    }
    alignment.SlettAlleIListen(1);
  }
  Streng missing(dir.File("none.zkb").c_str());
  EXPECT_EQ(calc.CalculateZKB(alignment, &missing, 0), 0);
  // A missing file gives code 1.
  EXPECT_EQ(LastCode(), 1);
}

// A result record with a value wider than its element-table column fails
// the list with code 3 and the old file stays.
TEST_F(Calculation, ResultsTooWideForTheirColumnsAreNotWritten) {
  testsupport::TempDir dir;
  Streng name(dir.File("list.tit").c_str());
  // The engine's result record: the code, then fields of 25 columns.
  auto record = [](std::initializer_list<double> values) {
    std::string r = "11";
    // Each value fills a 25-column field after the code 11.
    for (double v : values) r += platform::FormatString("%25.9f", v);
    return r;
  };
  calc.zolkTIT()->LeggTilStreng(record({1, 2, 3, 4, 5, 6}).c_str());
  // LagFil(2) writes the results as an element table, code 10, with 11-column fields.
  ASSERT_EQ(calc.LagFil(2, &name, 0, 0), 1);
  const std::string before = ReadAll(name.c_str());
  EXPECT_EQ(before.substr(0, 13), "10      1.000");
  // 25496000 prints as 25496000.000, 12 characters, one more than the column holds; 6700000.000
  // has 11 and fits.
  calc.zolkTIT()->LeggTilStreng(record({6700000, 25496000, 0, 0, 1000, 0}).c_str());
  // The preset -7 makes the code 3 read afterwards come from this call.
  WINQDS00_ErrCode(-7);
  EXPECT_EQ(calc.LagFil(2, &name, 0, 0), 0);
  EXPECT_EQ(LastCode(), 3);
  EXPECT_EQ(ReadAll(name.c_str()), before);
}

TEST_F(Calculation, ListsAreWrittenToFiles) {
  testsupport::TempDir dir;
  calc.zolkINN()->LeggTilStreng("01 - +1 0.000");
  calc.zolkINN()->LeggTilStreng("02 1 -100.123456789 12 - 3.5");
  std::string full = "11";
  for (double v : {1.0, 12.5, 0.0, 0.0, 0.0, 0.0}) {
    const std::string value = platform::FormatString("%.6f", v);
    // The value is padded to 16 columns and nine zeros follow, making 25.
    full += std::string(16 - value.size(), ' ') + value + "000000000";
  }
  calc.zolkTIT()->LeggTilStreng(full.c_str());
  calc.zolkTIT()->LeggTilStreng("11 too short");
  Streng name(dir.File("list.txt").c_str());
  ASSERT_EQ(calc.LagFil(0, &name, 0, 0), 1);
  // Input lines are written with decimal values cut or padded to three decimals (-100.123, 3.500),
  // integers as they are, and CRLF endings.
  EXPECT_EQ(ReadAll(name.c_str()), "01 - +1 0.000\r\n02 1 -100.123 12 - 3.500\r\n");
  ASSERT_EQ(calc.LagFil(2, &name, 0, 0), 1);
  // A record too short to hold its fields is written as given, code 11 included.
  EXPECT_EQ(ReadAll(name.c_str()),
            "10      1.000     12.500      0.000      0.000      0.000      0.000\r\n"
            "11 too short\r\n");
  // An existing file is replaced only when the user says yes.
  testsupport::CaptureMessageBox boxes;
  // Answers are used in order: no leaves the file and returns 0, then yes overwrites it and
  // returns 1.
  boxes.Answer({platform::IDNO, platform::IDYES});
  EXPECT_EQ(calc.LagFil(0, &name, 1, 0), 0);
  EXPECT_TRUE(boxes.Saw("eksisterer fra f\xF8r"));
  EXPECT_EQ(calc.LagFil(0, &name, 1, 0), 1);
  EXPECT_EQ(ReadAll(name.c_str()).substr(0, 3), "01 ");
  // In the temporary folder, under the input file name.
  Env tmp("TESMTMP", dir.Path().c_str());
  // With no name, the input list goes to ZOLK2101.ZKB in the TESMTMP folder.
  ASSERT_EQ(calc.LagFil(1, nullptr, 0, 1), 1);
  EXPECT_TRUE(platform::PathExists(dir.File("ZOLK2101.ZKB").c_str()));
  // Without a name the file dialog is asked, and cancelled.
  Streng empty;
  EXPECT_EQ(calc.LagFil(0, &empty, 0, 0), 0);
}

TEST(ZolkTemporaryFolder, NamesJoinWithOneBackslash) {
  struct Case {
    const char* setting;  // NULL: not set
    const char* expected;
  };
  // Exactly one backslash joins folder and name whether or not the setting ends in one. Empty or
  // unset give the bare name.
  const Case cases[] = {{"C:\\tmp", "C:\\tmp\\X.ZKB"},
                        {"C:\\tmp\\", "C:\\tmp\\X.ZKB"},
                        {"", "X.ZKB"},
                        {nullptr, "X.ZKB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    Env env("TESMTMP", c.setting);
    EXPECT_STREQ(CqZOLK_Calculation::TMP_FilNavn("X.ZKB")->c_str(), c.expected);
    // Given a null name, the result equals that of the call just made with X.ZKB.
    EXPECT_STREQ(CqZOLK_Calculation::TMP_FilNavn(static_cast<Streng*>(nullptr))->c_str(),
                 c.expected);
  }
  testsupport::CapturingHost host;
  testsupport::TempDir dir;
  CqZOLK_Calculation calc(nullptr);
  {
    Env env("TESMTMP", dir.Path().c_str());
    // An existing folder gives 1. A missing one gives 0 and shows a message naming the SET TESMTMP
    // line.
    EXPECT_EQ(calc.SjekkTesmTmp(), 1);
  }
  Env env("TESMTMP", dir.File("missing").c_str());
  EXPECT_EQ(calc.SjekkTesmTmp(), 0);
  EXPECT_NE(host.AllShown().find("SET TESMTMP=" + dir.File("missing")), std::string::npos);
}

TEST(ZolkElementLimit, AThousandElementsPass) {
  testsupport::CapturingHost host;
  CqPolyLine a(1);
  for (int k = 0; k < 1000; ++k) a.AddElement(NewStraight(k, 0, k + 1, 0, k));
  CqZOLK_Calculation calc(&a);
  // 1000 elements pass and 1001 fail. The second argument 0 shows nothing, while 1 shows the count
  // in a message.
  EXPECT_EQ(calc.SjekkMaxAntallElementer(&a, 1), 1);
  a.AddElement(NewStraight(1000, 0, 1001, 0, 1000));
  EXPECT_EQ(calc.SjekkMaxAntallElementer(&a, 0), 0);
  EXPECT_TRUE(host.AllShown().empty());
  EXPECT_EQ(calc.SjekkMaxAntallElementer(&a, 1), 0);
  EXPECT_NE(host.AllShown().find("for mange elementer, 1001 stk.\nLinjeberegningen kan maksimalt "
                                 "ta 1000 elementer."),
            std::string::npos)
      << host.AllShown();
  EXPECT_EQ(calc.SjekkMaxAntallElementer(nullptr, 1), 0);
  // Beregn refuses it before writing anything.
  EXPECT_EQ(calc.Beregn(&a, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(calc.zolkINN()->Antall(), 0);
  CqPolyLine empty(1);
  // An empty alignment is refused with the "ingen tiertabell" message.
  EXPECT_EQ(calc.Beregn(&empty, 1, 0, 1, nullptr), 0);
  EXPECT_NE(host.AllShown().find("ingen tiertabell"), std::string::npos);
}
