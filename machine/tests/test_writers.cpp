// The writers' rules on small fixtures: fixed-point sequences, sections,
// defaults, the WinALC codes, the CSV rows, the search and the order of the
// shift and lift rows, and the LFU side file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <platform/files.h>
#include <platform/numfmt.h>
#include <testsupport/capture_clock.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "CqLofteWrite2.h"
#include "CqpWinALC_Core.h"
#include "UserPoints.h"
#include "trackout_fixture.h"

namespace {

using machine::testing::Element;
using machine::testing::FileText;

// "name@station" of every fixed point, in list order.
std::string Points(CqLofteWrite& writer) {
  std::string text;
  CqTrackElementList* list = writer.FixedPoints();
  for (HovedObjekt* o = list->AktiverForste(); o; o = list->AktiverNeste()) {
    auto* p = static_cast<CqTrackElement*>(o);
    text += platform::FormatString("%s%s@%g", text.empty() ? "" : " ", p->FastPkt()->c_str(),
                                   p->ProfilNr()->Get());
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A writer on the given data, section and output.
template <typename W>
struct Writer {
  Writer(const std::string& output, double from = -999999.0, double to = 999999.0) {
    Streng name(output.c_str());
    writer.SettFilNavn(&name);
    DT_Double a(from), b(to);
    writer.SetSection(&a, &b);
  }
  void Data() {
    writer.InitLineAlignment(&alignment, &profile), writer.InitMeasuredPoints(&points);
  }
  CqPolyLine alignment{1};
  QS_LinjePaalegg profile;
  DT_PointList points{1};
  W writer;
};

TEST(FixedPoints, PlanSequences) {
  testsupport::TempDir dir;
  struct Case {
    const char* what;
    std::vector<TierTabElementSporop*> elements;
    const char* expected;
  };
  // Stations and radii are what the plan step reads; the points follow a
  // line so that nothing else matters.
  const Case cases[] = {
      {"arc after arc",
       {Element(0, 0, 50, 0, 500, 500, 0, 50, 0), Element(50, 0, 100, 0, 800, 800, 50, 100, 0)},
       "KP@0 FKP@50 KP@100"},
      {"two transitions between a straight and an arc",
       {Element(0, 0, 100, 0, 0, 0, 0, 100, 0), Element(100, 0, 140, 0, 0, 1000, 100, 140, 0),
        Element(140, 0, 180, 0, 1000, 500, 140, 180, 0),
        Element(180, 0, 240, 0, 500, 500, 180, 240, 0)},
       "KP@0 OE@100 FOB@140 OE@180 KP@240"},
      {"straight after arc",
       {Element(0, 0, 50, 0, 300, 300, 0, 50, 0), Element(50, 0, 90, 0, 0, 0, 50, 90, 0)},
       "KP@0 KP@50 KP@90"},
      {"one element", {Element(0, 0, 50, 0, 0, 0, 0, 50, 0)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer<CqLofteWrite2> r(dir.File("p.lft"));
    for (auto* e : c.elements) r.alignment.AddElement(e);
    r.Data();
    r.writer.InitierRefLinje();
    r.writer.InitHorData();
    ASSERT_EQ(r.writer.BeregnFastpunkter(), 1);
    EXPECT_EQ(Points(r.writer), c.expected);
  }
}

TEST(FixedPoints, FobPointCarriesRadiusZeroAndGivesTwoWinAlcRows) {
  testsupport::TempDir dir;
  Writer<CqpWinALC_Core> r(dir.File("p.geo"));
  r.alignment.AddElement(Element(0, 0, 100, 0, 0, 0, 0, 100, 0));
  r.alignment.AddElement(Element(100, 0, 140, 0, 0, 1000, 100, 140, 0));
  r.alignment.AddElement(Element(140, 0, 180, 0, 1000, 500, 140, 180, 0));
  r.alignment.AddElement(Element(180, 0, 240, 0, 500, 500, 180, 240, 0));
  machine::testing::BuildProfile(r.profile);
  r.Data();
  ASSERT_EQ(r.writer.SkrivLofteData(), 1);
  const std::vector<std::string> lines = Lines(FileText(dir.File("p.geo")));
  std::vector<std::string> fob;
  for (const std::string& line : lines)
    if (line.rfind("    139.995", 0) == 0 || line.rfind("    140.000", 0) == 0) fob.push_back(line);
  ASSERT_EQ(fob.size(), 2u);
  EXPECT_EQ(fob[0], "    139.995  0.00000e+000  0.00000e+000  449  464");
  EXPECT_EQ(fob[1], "    140.000  4.00000e+001  0.00000e+000  451  464");
}

TEST(FixedPoints, VerticalSequences) {
  testsupport::TempDir dir;
  struct Case {
    const char* what;
    double vertices[3][3];
    double from, to;
    const char* expected;
    const char* rows;
  };
  const Case cases[] = {
      {"crest",
       {{0, 10, 0}, {100, 11, 2000}, {200, 10, 0}},
       0,
       200,
       "SE@80.001 HBP@100 SE@119.999",
       "|10.800@10.00@0@0@|11.000@2000@20@0@|10.800@-10.00@0@0@"},
      {"tangent points outside the section",
       {{0, 10, 0}, {100, 11, 2000}, {200, 10, 0}},
       90,
       110,
       "HBP@100",
       "|11.000@2000@20@0@"},
      {"radius 0: three points at the vertex",
       {{0, 10, 0}, {100, 9, 0}, {200, 10, 0}},
       0,
       200,
       "SE@100 LBP@100 SE@100",
       "|9.000@-10.00@0@0@|9.000@0@0@0@|9.000@10.00@0@0@"},
      {"equal grades",
       {{0, 10, 0}, {100, 11, 500}, {200, 12, 0}},
       0,
       200,
       "SE@100 LBP@100 SE@100",
       "|11.000@10.00@0@0@|11.000@500@0@0@|11.000@10.00@0@0@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer<CqLofteWrite2> r(dir.File("v.lft"), c.from, c.to);
    r.alignment.AddElement(Element(0, 0, 200, 0, 0, 0, 0, 200, 0));
    for (const auto& v : c.vertices) r.profile.LeggTil(new DT_Punkt(v[0], v[1], v[2]));
    r.Data();
    r.writer.InitierRefLinje();
    ASSERT_EQ(r.writer.BeregnVertFastpunkter(), 1);
    std::string names;
    CqTrackElementList* list = r.writer.FixedPoints();
    for (HovedObjekt* o = list->AktiverForste(); o; o = list->AktiverNeste()) {
      auto* p = static_cast<CqTrackElement*>(o);
      names += platform::FormatString("%s%s@%.3f", names.empty() ? "" : " ", p->FastPkt()->c_str(),
                                      p->ProfilNr()->Get());
    }
    std::string expected = c.expected;
    // Stations with three decimals.
    std::string rebuilt;
    for (std::size_t at = 0; at < expected.size();) {
      std::size_t end = expected.find(' ', at);
      if (end == std::string::npos) end = expected.size();
      const std::string item = expected.substr(at, end - at);
      const std::size_t mark = item.find('@');
      rebuilt += (rebuilt.empty() ? "" : " ") + item.substr(0, mark + 1) +
                 platform::FormatString("%.3f", platform::ParseDouble(item.c_str() + mark + 1));
      at = end + 1;
    }
    EXPECT_EQ(names, rebuilt);
    std::string rows;
    StrengListe* vertical = r.writer.VerticalRows();
    for (HovedObjekt* o = vertical->AktiverForste(); o; o = vertical->AktiverNeste()) {
      std::string row = static_cast<Streng*>(o)->c_str();
      row[0] = '|';
      rows += row;
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// The 479 row of a grade 0 carries its own tangent length (0 at the
// profile's end), not that of the vertical curve before it.
TEST(WinAlc, LastGradeZeroEndsWithCode479) {
  testsupport::TempDir dir;
  Writer<CqpWinALC_Core> r(dir.File("z.geo"));
  r.alignment.AddElement(Element(0, 0, 200, 0, 0, 0, 0, 200, 0));
  r.profile.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
  r.profile.LeggTil(new DT_Punkt(100.0, 11.0, 1000.0));
  r.profile.LeggTil(new DT_Punkt(200.0, 11.0, 0.0));
  r.Data();
  ASSERT_EQ(r.writer.SkrivLofteData(), 1);
  const std::vector<std::string> lines = Lines(FileText(dir.File("z.geo")));
  std::vector<std::string> rows;
  bool vertical = false;
  int tables = 0;
  for (const std::string& line : lines) {
    if (line.find("BeginOfTab") != std::string::npos) vertical = ++tables == 2;
    if (vertical && line.size() > 5 && line.find("Tab") == std::string::npos) rows.push_back(line);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "      0.000  0.00000e+000  0.00000e+000  1.00000e+001  480",
                      "    100.000  1.00000e+003  4.99988e+000  0.00000e+000  478",
                      "    200.000  0.00000e+000  0.00000e+000  0.00000e+000  479"}));
}

// The last plan point with no written point before it takes its own cant,
// in metres once; a profile of one vertex starts with the grade 0.
TEST(WinAlc, LoneLastPointAndOneVertexProfile) {
  testsupport::TempDir dir;
  Writer<CqpWinALC_Core> r(dir.File("l.geo"));
  r.profile.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
  r.Data();
  r.writer.InitierRefLinje();
  ASSERT_EQ(r.writer.BeregnVertFastpunkter(), 1);
  Streng name("KP");
  DT_Double station(10.0), radius(500.0), cant(80.0);
  auto* kp = new CqTrackElement(&name, &station);
  kp->HorizontalRadius(&radius);
  kp->Cant(&cant);
  r.writer.FixedPoints()->LeggTil(kp);
  ASSERT_EQ(r.writer.LesHorData(), 1);
  StrengListe* rows = r.writer.HorizontalRows();
  ASSERT_EQ(rows->Antall(), 1);
  EXPECT_STREQ(static_cast<Streng*>(rows->Forste())->c_str(),
               "\n     10.000 -5.00000e+002 -8.00000e-002  450  464");
  auto* start = static_cast<CqTrackElement*>(r.writer.FixedPoints()->Forste());
  EXPECT_STREQ(start->FastPkt()->c_str(), "SE");
  EXPECT_EQ(start->VerticalIncline()->Get(), 0.0);
  EXPECT_EQ(r.writer.FixedPoints()->Antall(), 2);
}

TEST(LiftList, DebugLogInTheStateFolder) {
  testsupport::EnvFolder state("XDG_STATE_HOME");
  testsupport::ScopedEnv debug("DRLFT_DEBUG", "TRUE");
  testsupport::TempDir dir;
  {
    Writer<CqLofteWrite2> r(dir.File("g.lft"));
    machine::testing::BuildAlignment(r.alignment);
    machine::testing::BuildProfile(r.profile);
    r.Data();
    ASSERT_EQ(r.writer.SkrivLofteData(), 1);
  }
  EXPECT_TRUE(platform::PathExists(state.File("tessmar/LOFT_WRI.DBG").c_str()));
}

TEST(LiftList, SectionsAndDefaults) {
  testsupport::TempDir dir;
  {
    SCOPED_TRACE("defaults");
    Writer<CqLofteWrite2> r(dir.File("d.lft"));
    machine::testing::BuildAlignment(r.alignment);
    machine::testing::BuildProfile(r.profile);
    r.Data();
    ASSERT_EQ(r.writer.SkrivLofteData(), 1);
    const std::string text = FileText(dir.File("d.lft"));
    EXPECT_NE(text.find("\r\n[Tracknumber]@[Section] ,Km. -999.999-999.999@\r\n"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("start after end");
    Writer<CqLofteWrite2> r(dir.File("e.lft"), 200.0, 100.0);
    machine::testing::BuildAlignment(r.alignment);
    machine::testing::BuildProfile(r.profile);
    r.Data();
    ASSERT_EQ(r.writer.SkrivLofteData(), 1);
    const std::string text = FileText(dir.File("e.lft"));
    for (const char* table : {"fastpkt", "hortrase", "vertrase"}) {
      SCOPED_TRACE(table);
      const std::string frame = std::string(table) + ".";
      const std::size_t start = text.find("startOfData", text.find(frame));
      EXPECT_EQ(text.compare(start, 22, "startOfData\r\nendOfData"), 0);
    }
  }
  {
    SCOPED_TRACE("both ends inclusive");
    Writer<CqLofteWrite2> r(dir.File("i.lft"), 100.0, 140.0);
    machine::testing::BuildAlignment(r.alignment);
    machine::testing::BuildProfile(r.profile);
    r.Data();
    ASSERT_EQ(r.writer.SkrivLofteData(), 1);
    const std::string text = FileText(dir.File("i.lft"));
    EXPECT_NE(text.find("startOfData\r\nOB@0.100000@\r\nOE@0.140000@\r\nendOfData"),
              std::string::npos);
  }
}

// The LFU station is read as a double: as a float 123456.785 came out
// 4 mm off.
TEST(LiftList, UserPointStationKeepsItsMillimetres) {
  testsupport::TempDir dir;
  Writer<CqLofteWrite> r(dir.File("u.lft"));
  platform::ReplaceFileContents(dir.File("u.LFU").c_str(), "123456.785 KP\n", true);
  ASSERT_EQ(r.writer.SkrivLofteData(), 1);
  EXPECT_NE(FileText(dir.File("u.lft")).find("\r\nKP@123.456785@\r\n"), std::string::npos);
}

// A file with bare CR line ends reads as one with LF or CR LF.
TEST(UserPoints, CrLfAndCrLfEndLinesAlike) {
  for (const char* text : {"70 A\rB\r80 C", "70 A\nB\n80 C", "70 A\r\nB\r\n80 C\r\n"}) {
    SCOPED_TRACE(text);
    const std::vector<machine::UserPoint> points = machine::ParseUserPoints(text);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].station, 70.0);
    EXPECT_EQ(points[0].name, "A");
    EXPECT_EQ(points[1].station, 80.0);
    EXPECT_EQ(points[1].name, "C");
  }
}

TEST(UserPoints, LinesThatDoNotReadAreSkipped) {
  const std::string longName(200, 'N');
  const std::vector<machine::UserPoint> points =
      machine::ParseUserPoints("  12.5   KP  extra\r\n\r\nabc KP\n7\n-3e2Bru\n1e400 X\n" +
                               std::to_string(5) + " " + longName + "\ninf Y\n");
  // Neither an empty line, a line without station or name, nor a station
  // beyond the double range ("1e400") or "inf" reads.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].station, 12.5);
  EXPECT_EQ(points[0].name, "KP");
  EXPECT_EQ(points[1].station, -300.0);
  EXPECT_EQ(points[1].name, "Bru");
  EXPECT_EQ(points[2].station, 5.0);
  EXPECT_EQ(points[2].name, longName.substr(0, 127));
}

TEST(Csv, RowsByName) {
  testsupport::TempDir dir;
  Writer<CqLofteWrite> r(dir.File("c.lft"));
  Streng project("P"), track("1"), section("S"), note("N"), by("B");
  r.writer.SetProjectData(&project, &track, &section, &note, &by);
  auto add = [&](const char* name, double station) {
    Streng n(name);
    DT_Double s(station);
    auto* p = new CqTrackElement(&n, &s);
    r.writer.FixedPoints()->LeggTil(p);
    return p;
  };
  CqTrackElement* kp = add("KP", 12.5);
  DT_Double radius(600.0), cant(80.0), height(12.3);
  DT_Punkt at(10.25, 20.5, 0.0);
  kp->HorizontalRadius(&radius);
  kp->Cant(&cant);
  kp->VerticalHeight(&height);
  kp->Coordinate(&at);
  add("Hastsign.", 12.5);  // right after a point at the same station: no row
  CqTrackElement* sign = add("Hastsign.", 20.0);
  DT_Double speed(80.0), reverse(70.0);
  sign->Speed(&speed);
  sign->ReverseSpeed(&reverse);
  add("Hastsign.", 20.00005);  // a second sign at one station: no row
  CqTrackElement* turnout = add("St.sk.skj", 30.0);
  DT_Punkt joint(1.5, 2.5, 3.5);
  turnout->SwitchRailJoint(&joint);
  Streng switchName("V1.a");
  turnout->SwitchName(&switchName);
  add("Bru1", 40.0);
  ASSERT_EQ(r.writer.SkrivTraseData(), 1);
  const std::vector<std::string> lines = Lines(FileText(dir.File("c.CSV")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "1;12,500;KP;600;80;;;;10,250;20,500;12,300;;;");
  EXPECT_EQ(lines[2], "1;20,000;V;;;;;;;;;;80;70");
  EXPECT_EQ(lines[3],
            "1;30,000;St,sk,skj;;;;;;0,000;0,000;0,000;0,00;;;1,500;2,500;3,500;0,000;0,000;0,000;"
            "0,000;0,000;0,000;0,000;0,000;0,000;V1,a");
}

// The shift and lift rows of the measured points in various set-ups.
class ShiftLift : public ::testing::Test {
 protected:
  ShiftLift()
      : mode_("DRLFT_ALC_MODE", nullptr),
        debug_("DRLFT_ALC_DEBUG", nullptr),
        noParab_("DRLFT_ALC_NOPARAB", nullptr) {}
  testsupport::TempDir dir_;
  testsupport::ScopedEnv mode_, debug_, noParab_;
};

TEST_F(ShiftLift, SlowSearchAndPointsOutOfOrderGiveTheSameRows) {
  testsupport::CaptureClock clock({2026, 12, 14, 9, 30, 15, 0, 1});
  testsupport::ScopedEnv slow("DRLFT_ALC_MODE", "SLOW");
  Writer<CqpWinALC_Core> r(dir_.File("fixture.ver"), 0.0, 330.0);
  machine::testing::BuildAlignment(r.alignment);
  machine::testing::BuildProfile(r.profile);
  // The points backwards: the fast search falls back to the whole
  // alignment for each.
  for (int i = 9; i >= 0; --i) {
    const double* p = machine::testing::kMeasured[i];
    r.points.LeggTil(new DT_Punkt(p[0], p[1], p[2]));
  }
  r.Data();
  ASSERT_EQ(r.writer.SkrivALCFil(machine::kShiftLiftMode), 1);
  std::string expected = machine::testing::Golden("fixture.ver");
  const std::string head = "BeginOfTab =========";
  expected.insert(expected.find(head) + head.size(), "SLOW\r\n");
  EXPECT_EQ(FileText(dir_.File("fixture.ver")), expected);

  // The same backwards points with the fast search.
  testsupport::ScopedEnv fast("DRLFT_ALC_MODE", nullptr);
  Writer<CqpWinALC_Core> f(dir_.File("fast.ver"), 0.0, 330.0);
  machine::testing::BuildAlignment(f.alignment);
  machine::testing::BuildProfile(f.profile);
  for (int i = 9; i >= 0; --i) {
    const double* p = machine::testing::kMeasured[i];
    f.points.LeggTil(new DT_Punkt(p[0], p[1], p[2]));
  }
  f.Data();
  ASSERT_EQ(f.writer.SkrivALCFil(machine::kShiftLiftMode), 1);
  EXPECT_EQ(FileText(dir_.File("fast.ver")), machine::testing::Golden("fixture.ver"));
}

// A hairpin: 1,000 m north, two quarter arcs of radius 50 turning right,
// 1,000 m back south, 100 m east of the way up (x north, y east).
void BuildHairpin(CqPolyLine& line, QS_LinjePaalegg& profile) {
  const double quarter = 25.0 * machine::testing::kPi;
  line.AddElement(Element(0, 0, 1000, 0, 0, 0, 0, 1000, 0));
  line.AddElement(Element(1000, 0, 1050, 50, 50, 50, 1000, 1000 + quarter, 80));
  line.AddElement(Element(1050, 50, 1000, 100, 50, 50, 1000 + quarter, 1000 + 2 * quarter, 80));
  line.AddElement(Element(1000, 100, 0, 100, 0, 0, 1000 + 2 * quarter, 2000 + 2 * quarter, 0));
  profile.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
  profile.LeggTil(new DT_Punkt(2200.0, 12.2, 0.0));
}

// The point at station s of the hairpin, d to the right of the way.
DT_Punkt* HairpinPoint(double s, double d) {
  const double turnStart = 1000.0, turnEnd = 1000.0 + 50.0 * machine::testing::kPi;
  const double z = 10.0 + s / 1000.0 - 0.003;  // 3 mm below the design
  if (s <= turnStart) return new DT_Punkt(s, d, z);
  if (s <= turnEnd) {
    const double a = (s - turnStart) / 50.0;
    return new DT_Punkt(1000.0 + (50.0 - d) * std::sin(a), 50.0 - (50.0 - d) * std::cos(a), z);
  }
  return new DT_Punkt(1000.0 - (s - turnEnd), 100.0 - d, z);
}

// Surveys handed over against the stationing, or shuffled, are common: each
// point goes to the element nearest to it, so the rows are those of the
// survey in track order. On the hairpin the way back lies within reach of
// the way up: a point taken onto the element of the point before it came out
// with a shift of 100 m. Points 1 cm beyond either end get no row (they were
// placed through the turn's centre, a kilometre away).
TEST_F(ShiftLift, SurveyInAnyOrderGivesTheRowsOfTheTrackOrder) {
  testsupport::CaptureClock clock({2026, 12, 14, 9, 30, 15, 0, 1});
  std::vector<std::pair<double, double>> survey;  // station, offset
  for (double s = 5.0; s < 2150.0; s += 53.0) survey.push_back({s, s < 1100 ? 0.008 : -0.006});
  std::vector<int> order(survey.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  const std::vector<int> inOrder = order;
  const std::vector<int> reversed(order.rbegin(), order.rend());
  std::vector<int> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  // The last run searches the whole alignment for every point ("SLOW").
  const std::vector<int>* const orders[] = {&inOrder, &reversed, &shuffled, &shuffled};
  for (int mode : {machine::kAlcMode, machine::kKofMode, machine::kShiftLiftMode}) {
    SCOPED_TRACE(mode);
    std::string expected;
    for (const std::vector<int>* const& o : orders) {
      const bool slowRun = &o == &orders[3];
      testsupport::ScopedEnv search("DRLFT_ALC_MODE", slowRun ? "SLOW" : nullptr);
      Writer<CqLofteWrite2> r(dir_.File("hairpin.txt"));
      BuildHairpin(r.alignment, r.profile);
      r.points.LeggTil(new DT_Punkt(-0.01, 100.0, 10.0));  // beyond the end
      for (int i : *o) r.points.LeggTil(HairpinPoint(survey[i].first, survey[i].second));
      r.points.LeggTil(new DT_Punkt(-0.01, 0.0, 10.0));  // before the start
      r.Data();
      r.writer.SetKofPointCode(7);
      ASSERT_EQ(r.writer.SkrivALCFil(mode), 1);
      std::string text = FileText(dir_.File("hairpin.txt"));
      if (o == &inOrder) {
        expected = text;
        continue;
      }
      if (slowRun) {
        const std::size_t at = text.find("SLOW\r\n");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, 6);
      }
      EXPECT_EQ(text, expected) << (slowRun ? "slow" : o == &reversed ? "reversed" : "shuffled");
    }
    // In track order: one row per point on the hairpin, each with its own
    // small shift.
    std::vector<std::string> lines = Lines(expected);
    const std::vector<std::string> rows(
        lines.end() - survey.size() - (mode == machine::kShiftLiftMode ? 1 : 0),
        lines.end() - (mode == machine::kShiftLiftMode ? 1 : 0));
    ASSERT_EQ(rows.size(), survey.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i]);
      const char* row = rows[i].c_str();
      if (mode == machine::kAlcMode) {
        double values[3];
        ASSERT_EQ(platform::ScanDoubles(row, values, 3), 3);
        EXPECT_NEAR(values[0] * 1000.0, survey[i].first, 1e-3);
        EXPECT_EQ(values[1], survey[i].second > 0 ? -8.0 : 6.0);
        EXPECT_EQ(values[2], 3.0);
      } else if (mode == machine::kShiftLiftMode) {
        double values[4];
        ASSERT_EQ(platform::ScanDoubles(row, values, 4), 4);
        EXPECT_NEAR(values[0], survey[i].first, 1e-3);
        EXPECT_NEAR(values[1], survey[i].second > 0 ? -8.0 : 6.0, 1e-3);
      } else {
        EXPECT_NEAR(platform::ParseDouble(row + 4), survey[i].first, 1e-3);
      }
    }
  }
}

// A point where the profile gives no height has no lift: the ALC and
// shift/lift files leave it out (it used to carry the previous point's
// height); the KOF file, which writes no lift, keeps it.
TEST_F(ShiftLift, PointWithoutDesignHeightHasNoLiftRow) {
  for (int mode : {machine::kAlcMode, machine::kKofMode, machine::kShiftLiftMode}) {
    SCOPED_TRACE(mode);
    Writer<CqLofteWrite2> r(dir_.File("h.txt"));
    machine::testing::BuildAlignment(r.alignment);
    r.profile.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
    r.profile.LeggTil(new DT_Punkt(100.0, 11.0, 0.0));
    r.points.LeggTil(new DT_Punkt(50.0, 0.0, 10.0));
    const double* beyond = machine::testing::kMeasured[7];  // station 260
    r.points.LeggTil(new DT_Punkt(beyond[0], beyond[1], beyond[2]));
    r.Data();
    ASSERT_EQ(r.writer.SkrivALCFil(mode), 1);
    const std::string text = FileText(dir_.File("h.txt"));
    EXPECT_EQ(
        text.find(mode == machine::kAlcMode ? "    0.260000" : "260.000") != std::string::npos,
        mode == machine::kKofMode);
    EXPECT_NE(text.find(mode == machine::kAlcMode ? "    0.050000" : "50.000"), std::string::npos);
  }
}

// Rows are ordered by their station: as texts, -0.2 and -0.5 km came after
// 0.1 km.
TEST_F(ShiftLift, RowsFollowTheStationAlsoBelowZero) {
  Writer<CqLofteWrite2> r(dir_.File("n.alc"));
  r.alignment.AddElement(Element(0, 0, 700, 0, 0, 0, -500, 200, 0));
  r.profile.LeggTil(new DT_Punkt(-500.0, 10.0, 0.0));
  r.profile.LeggTil(new DT_Punkt(200.0, 10.0, 0.0));
  for (double x : {600.0, 300.0, 0.5, 512.0}) r.points.LeggTil(new DT_Punkt(x, 0.001, 10.0));
  r.Data();
  ASSERT_EQ(r.writer.SkrivALCFil(machine::kAlcMode), 1);
  const std::vector<std::string> lines = Lines(FileText(dir_.File("n.alc")));
  const std::vector<std::string> rows(lines.end() - 4, lines.end());
  EXPECT_EQ(rows,
            (std::vector<std::string>{"   -0.499500    -1     0", "   -0.200000    -1     0",
                                      "    0.012000    -1     0", "    0.100000    -1     0"}));
}

}  // namespace
