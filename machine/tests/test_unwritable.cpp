// Values the track machine files cannot carry: input that is not a number,
// numbers wider than their columns and separators inside texts. A write that
// cannot be made whole writes nothing (the old file stays) and says why; a
// text is made to fit its column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <platform/files.h>
#include <testsupport/capture_trace.h>
#include <testsupport/host_api.h>

#include "Writable.h"
#include "facade_fixture.h"

namespace {

using machine::testing::FileText;
using machine::testing::LastCode;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kOldText = "the file as it was";

// The facade on the fixture's data, section 0 to 330, its output files
// holding an old text, the host's output captured.
class Unwritable : public machine::testing::FacadeOnFixture {
 public:
  Unwritable() { Section(0.0, 330.0); }
  std::string Target(const char* name) {
    const std::string path = dir_.File(name);
    platform::ReplaceFileContents(path.c_str(), kOldText, false);
    Streng file(path.c_str());
    trackout_.SetFilename(&file);
    return path;
  }
  DT_Punkt* Vertex(int index) { return static_cast<DT_Punkt*>(profile_.GetIndex(index)); }
  CqPolyElement* ElementAt(int index) {
    return static_cast<CqPolyElement*>(alignment_.DT_Nodeliste::GetIndex(index));
  }

  testsupport::CapturingHost host_;
};

// Every writer of the alignment, by the name of its file.
struct AlignmentWriter {
  const char* file;
  std::function<int(CqTrackout&, CqPolyLine*, QS_LinjePaalegg*, DT_PointList*)> write;
};

const AlignmentWriter kAlignmentWriters[] = {
    {"w.lft", [](CqTrackout& t, CqPolyLine* a, QS_LinjePaalegg* p,
                 DT_PointList* m) { return t.WriteLFT(a, p, m, 0); }},
    {"w.alc", [](CqTrackout& t, CqPolyLine* a, QS_LinjePaalegg* p,
                 DT_PointList* m) { return t.WriteALC(a, p, m, 0); }},
    {"w.CSV", [](CqTrackout& t, CqPolyLine* a, QS_LinjePaalegg* p,
                 DT_PointList* m) { return t.WriteCSV(a, p, m, 0); }},
    {"w.kof", [](CqTrackout& t, CqPolyLine* a, QS_LinjePaalegg* p,
                 DT_PointList* m) { return t.WriteKOF05(m, a, p, 12, 0); }},
    {"w.geo", [](CqTrackout& t, CqPolyLine* a, QS_LinjePaalegg* p,
                 DT_PointList* m) { return t.WriteWinALC_GEO(a, p, m, 0); }},
    {"w.ver", [](CqTrackout& t, CqPolyLine* a, QS_LinjePaalegg* p,
                 DT_PointList* m) { return t.WriteWinALC_VER(a, p, m, 0); }},
};

// A measured point that is not a position is left out as a point not found
// is; the others are written.
TEST_F(Unwritable, MeasuredPointThatIsNotAPositionIsNotFound) {
  testsupport::CaptureTrace trace;
  struct File {
    const char* name;
    std::function<int(Unwritable&)> write;
    const char* first;   // the row of the fixture's first point, at station 5
    const char* second;  // and of its second, at 20
  };
  const File files[] = {
      {"p.alc",
       [](Unwritable& u) {
         return u.trackout_.WriteALC(&u.alignment_, &u.profile_, &u.points_, 0);
       },
       "\r\n    0.005000 ", "\r\n    0.020000 "},
      {"p.kof",
       [](Unwritable& u) {
         return u.trackout_.WriteKOF05(&u.points_, &u.alignment_, &u.profile_, 12, 0);
       },
       "\r\n 05      5.000 ", "\r\n 05     20.000 "},
      {"p.ver",
       [](Unwritable& u) {
         return u.trackout_.WriteWinALC_VER(&u.alignment_, &u.profile_, &u.points_, 0);
       },
       "\r\n      5.000", "\r\n     20.000"},
  };
  const double* first = machine::testing::kMeasured[0];
  for (const auto& bad : {std::vector<double>{first[0], first[1], kInf},
                          std::vector<double>{kNaN, first[1], first[2]},
                          std::vector<double>{first[0], -kInf, first[2]}}) {
    DT_Punkt* point = static_cast<DT_Punkt*>(points_.Forste());
    point->Init(bad[0], bad[1], bad[2]);
    for (const File& f : files) {
      SCOPED_TRACE(f.name);
      const std::string path = Target(f.name);
      ASSERT_EQ(f.write(*this), 1);
      const std::string text = FileText(path);
      EXPECT_EQ(text.find("inf"), std::string::npos);
      EXPECT_EQ(text.find("nan"), std::string::npos);
      EXPECT_EQ(text.find(f.first), std::string::npos);
      EXPECT_NE(text.find(f.second), std::string::npos);
    }
  }
  EXPECT_TRUE(trace.Saw("point 1 is not a finite position: not found"));
}

// A value of the alignment, the profile or the section that is not a number
// fails every write (code -30) and names it; the old file stays.
TEST_F(Unwritable, InputThatIsNotANumberFailsTheWrite) {
  struct Case {
    const char* what;
    std::function<void(Unwritable&)> spoil;
    const char* named;
  };
  const Case cases[] = {
      {"element end station",
       [](Unwritable& u) {
         DT_Double v(kNaN);
         u.ElementAt(1)->EndSTA(&v);
       },
       "element 2: the end station nan"},
      {"element start cant",
       [](Unwritable& u) { TierTabElementSporop::From(u.ElementAt(2))->startCant.Init(kInf); },
       "element 3: the start cant inf"},
      {"profile vertex height", [](Unwritable& u) { u.Vertex(1)->Init(60.0, kInf, 2000.0); },
       "profile vertex 2: the height inf"},
      {"section end", [](Unwritable& u) { u.Section(0.0, kNaN); }, "the section end nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alignment_.SlettAlleIListen(1);
    machine::testing::BuildAlignment(alignment_);
    profile_.SlettAlleIListen(1);
    machine::testing::BuildProfile(profile_);
    Section(0.0, 330.0);
    c.spoil(*this);
    for (const AlignmentWriter& w : kAlignmentWriters) {
      SCOPED_TRACE(w.file);
      const std::string path = Target(w.file);
      host_.Clear();
      WINQDS00_ErrCode(0);
      EXPECT_EQ(w.write(trackout_, &alignment_, &profile_, &points_), 0);
      EXPECT_EQ(LastCode(), machine::kNotFinite);
      EXPECT_EQ(FileText(path), kOldText);
      EXPECT_NE(host_.AllShown().find(c.named), std::string::npos) << host_.AllShown();
    }
  }
  // The writers of the common blocks and the profile file have a section
  // and a profile too.
  int block = 0;
  auto* horizontal = reinterpret_cast<CommonBlock*>(&block);
  auto* vertical = reinterpret_cast<VertDataCB*>(&block);
  Section(kNaN, 330.0);
  const std::string lft = Target("c.lft");
  EXPECT_EQ(trackout_.WriteLFT(horizontal, vertical, 0), 0);
  EXPECT_EQ(FileText(lft), kOldText);
  const std::string pld = Target("c.pld");
  EXPECT_EQ(trackout_.WritePELD(&profile_), 0);
  EXPECT_EQ(FileText(pld), kOldText);
  Section(0.0, 330.0);
  Vertex(2)->Init(300.0, 8.2, kNaN);
  host_.Clear();
  EXPECT_EQ(trackout_.WritePELD(&profile_), 0);
  EXPECT_EQ(LastCode(), machine::kNotFinite);
  EXPECT_EQ(FileText(pld), kOldText);
  EXPECT_NE(host_.AllShown().find("profile vertex 3: the radius nan"), std::string::npos);
}

// A number wider than its column fails the write (code -31), naming the
// point and the column; the old file stays.
TEST_F(Unwritable, NumberWiderThanItsColumnFailsTheWrite) {
  struct Case {
    const char* what;
    const char* file;
    int pointCode;
    double point[3];  // added to the fixture's ten points
    const char* named;
  };
  const Case cases[] = {
      {"KOF point code above 9999",
       "n.kof",
       10000,
       {20.0, 0.01, 10.18},
       "point 1 (x 5.000, y 0.004, z 10.047): the point code 10000 is wider than its 4 "
       "characters"},
      {"KOF point code below -999",
       "n.kof",
       -1000,
       {20.0, 0.01, 10.18},
       "point 1 (x 5.000, y 0.004, z 10.047): the point code -1000 is wider"},
      {"ALC shift of 100 m",
       "n.alc",
       12,
       {20.0, 100.0, 10.18},
       "point 11 (x 20.000, y 100.000, z 10.180): the shift -100000 is wider than its 5 "
       "characters"},
      {"ALC lift of -10.1 m",
       "n.alc",
       12,
       {20.0, 0.01, 20.3},
       "point 11 (x 20.000, y 0.010, z 20.300): the lift -10100 is wider"},
      {"VER station beyond its column",
       "n.ver",
       12,
       {0.0, 0.0, 0.0},
       "point 1 (x 50.000, y 0.000, z 10.000): the station 100000040.000 is wider than its 11 "
       "characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DT_PointList points(1);
    machine::testing::BuildPoints(points);
    points.LeggTil(new DT_Punkt(c.point[0], c.point[1], c.point[2]));
    const std::string path = Target(c.file);
    host_.Clear();
    WINQDS00_ErrCode(0);
    int written = 0;
    if (c.file[2] == 'k') {
      written = trackout_.WriteKOF05(&points, &alignment_, &profile_, c.pointCode, 0);
    } else if (c.file[2] == 'a') {
      written = trackout_.WriteALC(&alignment_, &profile_, &points, 0);
    } else {
      // An alignment stationed from 99,999,990 m: its stations need
      // thirteen characters.
      CqPolyLine far(1);
      far.AddElement(machine::testing::Element(0, 0, 100, 0, 0, 0, 99999990.0, 100000090.0, 0));
      QS_LinjePaalegg level;
      level.LeggTil(new DT_Punkt(99999990.0, 10.0, 0.0));
      level.LeggTil(new DT_Punkt(100000090.0, 10.0, 0.0));
      DT_PointList one(1);
      one.LeggTil(new DT_Punkt(50.0, 0.0, 10.0));
      Section(-1e9, 1e9);
      written = trackout_.WriteWinALC_VER(&far, &level, &one, 0);
      Section(0.0, 330.0);
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(LastCode(), machine::kValueTooWide);
    EXPECT_EQ(FileText(path), kOldText);
    EXPECT_NE(host_.AllShown().find(c.named), std::string::npos) << host_.AllShown();
  }
}

// A KOF y of seven digits with its sign needs twelve characters of eleven.
TEST_F(Unwritable, KofNorthingOfSevenDigitsWithASignDoesNotFit) {
  CqPolyLine line(1);
  line.AddElement(machine::testing::Element(0, -1234570, 100, -1234570, 0, 0, 0, 100, 0));
  DT_PointList points(1);
  points.LeggTil(new DT_Punkt(50.0, -1234567.123, 10.0));
  const std::string path = Target("y.kof");
  WINQDS00_ErrCode(0);
  EXPECT_EQ(trackout_.WriteKOF05(&points, &line, &profile_, 12, 0), 0);
  EXPECT_EQ(LastCode(), machine::kValueTooWide);
  EXPECT_EQ(FileText(path), kOldText);
  EXPECT_NE(host_.AllShown().find("point 1 (x 50.000, y -1234567.123, z 10.000): the y "
                                  "-1234567.123 is wider than its 11 characters"),
            std::string::npos)
      << host_.AllShown();
  // Six digits fit.
  points.SlettAlleIListen(1);
  points.LeggTil(new DT_Punkt(50.0, -234567.123, 10.0));
  CqPolyLine near(1);
  near.AddElement(machine::testing::Element(0, -234570, 100, -234570, 0, 0, 0, 100, 0));
  ASSERT_EQ(trackout_.WriteKOF05(&points, &near, &profile_, 12, 0), 1);
  EXPECT_NE(FileText(path).find(" 05     50.000   12           50.000 -234567.123   10.000  0"),
            std::string::npos);
}

// Texts keep to their columns: cut to the column's width, a separator
// inside them made a blank, with a trace line.
TEST_F(Unwritable, TextsKeepToTheirColumnsAndFields) {
  testsupport::CaptureTrace trace;
  char project[] = "Testbane", track[] = "1;A@B", section[] = "Sone@A", note[] = "Merknad",
       by[] = "OJ";
  trackout_.SetProjectData(project, track, section, note, by);
  const std::string lft = Target("t.lft");
  Filnavn side(lft.c_str());
  side.Ext("LFU");
  platform::ReplaceFileContents(side.c_str(), "150 Sporveksel12\r\n170 Br@1\r\n", false);
  ASSERT_EQ(trackout_.WriteLFT(&alignment_, &profile_, &points_, 0), 1);
  const std::string text = FileText(lft);
  EXPECT_NE(text.find("\r\nSporvekse@0.150000@\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nBr 1@0.170000@\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n1;A B@Sone A ,Km. 0.000-0.330@\r\n"), std::string::npos);
  EXPECT_TRUE(trace.Saw("text 'Sporveksel12' written as 'Sporvekse'"));
  EXPECT_TRUE(trace.Saw("text 'Br@1' written as 'Br 1'"));
  // Every row of a table has its fields and no more.
  for (const char* table : {"fastpkt", "hortrase", "vertrase"}) {
    SCOPED_TRACE(table);
    const std::size_t start = text.find("startOfData", text.find(std::string(table) + "."));
    const std::size_t end = text.find("\r\nendOfData", start);
    const int columns = table[0] == 'f' ? 2 : table[0] == 'h' ? 3 : 4;
    for (std::size_t at = text.find("\r\n", start); at < end; at = text.find("\r\n", at + 2)) {
      const std::string row = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
      EXPECT_EQ(std::count(row.begin(), row.end(), '@'), columns) << row;
    }
  }

  const std::string csv = dir_.File("t.CSV");
  ASSERT_EQ(trackout_.WriteCSV(&alignment_, &profile_, &points_, 0), 1);
  const std::string table = FileText(csv);
  EXPECT_NE(table.find("\r\n1 A@B;0,000;KP;0;0;;;;0,000;0,000;10,000;;;"), std::string::npos)
      << table;
  std::size_t rows = 0;
  for (std::size_t at = table.find("\r\n"); at != std::string::npos;
       at = table.find("\r\n", at + 2), ++rows) {
    const std::size_t next = table.find("\r\n", at + 2);
    const std::string row = table.substr(at + 2, next == std::string::npos ? next : next - at - 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), ';'), 13) << row;
  }
  EXPECT_GT(rows, 10u);
  EXPECT_TRUE(trace.Saw("text '1;A@B' written as '1 A@B'"));
}

}  // namespace
