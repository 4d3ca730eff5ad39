// The KESO files: writers against hand-made files, the readers, the
// overwrite question and the GTD points with their cant.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <exchange/Keso.h>
#include <exchange/TrackDocument.h>
#include <platform/cfile.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/capture_msgbox.h>
#include <testsupport/tempdir.h>

#include "exchange_file_helpers.h"

namespace exchange_test {
namespace {

// Two straights northwards (+y), one coordinate of seven digits and one
// negative one.
const ElementSpec kTwoStraights[] = {
    {1, 0.0, 100.0, 1000000.0, -50.0, 1000000.0, 50.0, 0.0, 0.0, 0.0, 100.0},
    {2, 100.0, 200.0, 1000000.0, 50.0, 1000000.0, 150.0, 0.0, 0.0, 0.0, 100.0},
};

// A straight without cant, an arc with a cant of 100 mm (a jump at its
// start) and a ramp down to 0.
const ElementSpec kCantElements[] = {
    {1, 0.0, 100.0, 0.0, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 100.0},
    {2, 100.0, 200.0, 0.0, 100.0, 10.0, 199.0, 500.0, 500.0, 0.0, 100.0},
    {3, 200.0, 250.0, 10.0, 199.0, 15.0, 248.0, 500.0, 0.0, 158.114, 50.0},
};

class KesoTest : public testing::Test {
 protected:
  std::string Path(const char* name) { return dir_.File(name); }
  void CantDocument() {
    FillAlignment<TierTabElementSporop>(&doc_.ResultAlignment, kCantElements);
    const double cants[3][2] = {{0, 0}, {100, 100}, {100, 0}};
    int i = 0;
    for (CqPolyElement* e = doc_.ResultAlignment.ActivateHead(); e;
         e = doc_.ResultAlignment.ActivateNext(), ++i) {
      auto* t = TierTabElementSporop::From(e);
      t->startCant = DT_Double(cants[i][0]);
      t->endCant = DT_Double(cants[i][1]);
      t->StartSTA2(t->StartSTA());
      t->EndSTA2(t->EndSTA());
    }
    doc_.CantBase = 1.5;
  }
  testsupport::TempDir dir_;
  testsupport::CaptureMessageBox boxes_;
  TrackDocument doc_;
  KesoFileHeader header_;
};

TEST_F(KesoTest, TdtWritesTheHandMadeFileAndReadsItBack) {
  FillAlignment<TierTabElementSporop>(&doc_.ResultAlignment, kTwoStraights);
  const std::string path = Path("a.tdt");
  ASSERT_EQ(railex::WriteKesoTDT(&header_, &doc_, path.c_str()), 1);
  EXPECT_EQ(FileBytes(path), Golden("keso/two_straights.tdt"));
  EXPECT_EQ(boxes_.Count(), 0u);

  CqPolyLine back;
  CString name(path.c_str());
  ASSERT_EQ(railex_GetKesoTDT(name, &back), 1);
  ASSERT_EQ(back.GetCount(), 2);
  CqPolyElement* e = back.TailElem();
  EXPECT_EQ(e->ElementNumber(), 2);
  EXPECT_DOUBLE_EQ(e->StartSTA()->Get(), 100.0);
  EXPECT_DOUBLE_EQ(e->EndSTA()->Get(), 200.0);
  EXPECT_DOUBLE_EQ(e->StartPoint()->x(), 1000000.0);
  EXPECT_DOUBLE_EQ(e->StartPoint()->y(), 50.0);
  EXPECT_DOUBLE_EQ(e->EndPoint()->y(), 150.0);
  EXPECT_DOUBLE_EQ(e->Length()->Get(), 100.0);
}

TEST_F(KesoTest, TdtOfOneTransitionHasThreeLinesAndGetsItsParameterBack) {
  const ElementSpec one[] = {{1, 0.0, 60.0, 0.0, 0.0, 60.0, 0.5, 0.0, 600.0, 189.737, 60.0}};
  FillAlignment<TierTabElementSporop>(&doc_.ResultAlignment, one);
  const std::string path = Path("one.tdt");
  ASSERT_EQ(railex::WriteKesoTDT(&header_, &doc_, path.c_str()), 1);
  const std::string text = FileBytes(path);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 3);
  CqPolyLine back;
  ASSERT_EQ(railex::ReadKesoTDT(&header_, &back, path.c_str()), 1);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_NEAR(back.HeadElem()->TransParameter()->Get(), std::sqrt(600.0 * 60.0), 1e-3);
  EXPECT_DOUBLE_EQ(back.HeadElem()->EndRadius()->Get(), 600.0);
}

// An element the look-up cannot place (no length) was written as 100 gon
// whatever its course; it now gets its own direction.
TEST_F(KesoTest, TdtDirectionOfAnElementTheLookUpMisses) {
  const ElementSpec eastwards[] = {{1, 0.0, 100.0, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
  FillAlignment<TierTabElementSporop>(&doc_.ResultAlignment, eastwards);
  const std::string path = Path("gap.tdt");
  ASSERT_EQ(railex::WriteKesoTDT(&header_, &doc_, path.c_str()), 1);
  const std::string text = FileBytes(path);
  EXPECT_EQ(text.find("100.00000000"), std::string::npos) << text;
}

// The fields of each line of a written file, split at blanks.
std::vector<std::vector<std::string>> FieldsOfLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  for (char c : text) {
    if (c == ' ' || c == '\r' || c == '\n') {
      if (!field.empty()) lines.back().push_back(field);
      field.clear();
      if (c == '\n') lines.emplace_back();
    } else {
      field += c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// The length column used to be as wide as the largest difference of the
// stations' magnitudes: 0 for an element across station 0, so that its
// length ran into the type ("0.00000000 01200.000000" read back as type
// 1200 and length 0). A value whose rounding adds a digit (9999.9999999 is
// written 10000.000000) ran into the column before it.
TEST_F(KesoTest, TdtColumnsHoldTheValuesWritten) {
  const struct {
    const char* name;
    std::vector<ElementSpec> elements;
  } cases[] = {
      {"across station 0 and on",
       {{1, -600.0, 600.0, 0.0, 0.0, 1200.0, 0.0, 0.0, 0.0, 0.0, 1200.0},
        {2, 600.0, 700.0, 1200.0, 0.0, 1300.0, 0.0, 0.0, 0.0, 0.0, 100.0}}},
      {"one element across station 0",
       {{1, -50.0, 50.0, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 100.0}}},
      {"a coordinate that rounds up a digit",
       {{1, 0.0, 10.0, 0.0, 9999.9999999, 10.0, 9999.9999999, 0.0, 0.0, 0.0, 10.0}}},
      {"a radius that rounds up a digit",
       {{1, 0.0, 10.0, 0.0, 0.0, 10.0, 0.0, -999.99999, -999.99999, 0.0, 10.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackDocument doc;
    FillAlignment<TierTabElementSporop>(&doc.ResultAlignment, c.elements);
    const std::string path = Path("columns.tdt");
    platform::RemoveFile(path.c_str());
    ASSERT_EQ(railex::WriteKesoTDT(&header_, &doc, path.c_str()), 1);
    const auto lines = FieldsOfLines(FileBytes(path));
    ASSERT_EQ(lines.size(), c.elements.size() + 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), 8u) << i;
      const std::string type = lines[i].size() > 4 ? lines[i][4] : "";
      EXPECT_TRUE(type == "0" || type == "1" || type == "9") << i << " " << type;
    }
    CqPolyLine back;
    ASSERT_EQ(railex::ReadKesoTDT(&header_, &back, path.c_str()), 1);
    ASSERT_EQ(back.GetCount(), static_cast<int>(c.elements.size()));
    std::size_t i = 0;
    for (CqPolyElement* e = back.ActivateHead(); e; e = back.ActivateNext(), ++i) {
      const ElementSpec& s = c.elements[i];
      EXPECT_NEAR(e->Length()->Get(), s.length, 1e-6) << i;
      EXPECT_NEAR(e->StartSTA()->Get(), s.startSta, 1e-6) << i;
      EXPECT_NEAR(e->EndSTA()->Get(), s.endSta, 1e-6) << i;
      EXPECT_NEAR(e->StartPoint()->x(), s.x1, 1e-6) << i;
      EXPECT_NEAR(e->StartPoint()->y(), s.y1, 1e-6) << i;
      EXPECT_NEAR(e->StartRadius()->Get(), s.r1, 1e-4) << i;
    }
  }
}

// A straight, a clothoid of 50 m into an arc of radius r over 100 m, a
// clothoid of 50 m out and a straight, in the map state: x is the northing
// and y the easting, and a positive radius turns clockwise (from +x towards
// +y). The points are worked out here by integrating the curvature, and the
// expected directions are the bearings (from +x towards +y) in gon.
struct CurveTrack {
  std::vector<ElementSpec> elements;
  // The bearing at each element start and at the end, in gon.
  std::vector<double> bearings;
};

CurveTrack CurveTrackOf(double radius) {
  constexpr double kPi = 3.14159265358979323846;
  const double straight = 100.0, transition = 50.0, arc = 100.0;
  const double parameter = std::sqrt(transition * std::fabs(radius));
  const double k = 1.0 / radius;
  const struct {
    double length, k1, k2, r1, r2, a;
  } parts[] = {{straight, 0, 0, 0, 0, 0},
               {transition, 0, k, 0, radius, parameter},
               {arc, k, k, radius, radius, 0},
               {transition, k, 0, radius, 0, parameter},
               {straight, 0, 0, 0, 0, 0}};
  CurveTrack track;
  double x = 6500000.0, y = 250000.0, heading = 1.0, station = 1000.0;
  auto gon = [&](double angle) {
    double g = angle * 200.0 / kPi;
    while (g < 0.0) g += 400.0;
    return g;
  };
  int number = 0;
  for (const auto& p : parts) {
    // The heading along the element grows with the curvature, which goes
    // linearly from k1 to k2; Simpson's rule over many steps gives the end.
    auto headingAt = [&](double s) {
      return heading + p.k1 * s + (p.k2 - p.k1) * s * s / (2.0 * p.length);
    };
    constexpr int kSteps = 2000;
    const double h = p.length / kSteps;
    double dx = 0.0, dy = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
      const double w = i == 0 || i == kSteps ? 1.0 : i % 2 ? 4.0 : 2.0;
      dx += w * std::cos(headingAt(i * h));
      dy += w * std::sin(headingAt(i * h));
    }
    dx *= h / 3.0;
    dy *= h / 3.0;
    track.bearings.push_back(gon(heading));
    track.elements.push_back(
        {++number, station, station + p.length, x, y, x + dx, y + dy, p.r1, p.r2, p.a, p.length});
    x += dx;
    y += dy;
    heading = headingAt(p.length);
    station += p.length;
  }
  track.bearings.push_back(gon(heading));
  return track;
}

// The direction column of a curve: it was checked only on straights.
TEST_F(KesoTest, TdtDirectionsAreTheBearingsOfTheCurve) {
  for (double radius : {1000.0, -1000.0}) {
    SCOPED_TRACE(radius);
    const CurveTrack track = CurveTrackOf(radius);
    TrackDocument doc;
    FillAlignment<TierTabElementSporop>(&doc.ResultAlignment, track.elements);
    const std::string path = Path(radius > 0 ? "right.tdt" : "left.tdt");
    ASSERT_EQ(railex::WriteKesoTDT(&header_, &doc, path.c_str()), 1);
    const auto lines = FieldsOfLines(FileBytes(path));
    ASSERT_EQ(lines.size(), track.bearings.size() + 1);
    for (std::size_t i = 0; i < track.bearings.size(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<std::string>& fields = lines[i + 1];
      ASSERT_EQ(fields.size(), 8u);
      EXPECT_NEAR(platform::ParseDouble(fields[3].c_str()), track.bearings[i], 1e-6);
    }
  }
}

TEST_F(KesoTest, WriterResultsAndTheOverwriteQuestion) {
  using Writer = int (*)(KesoFileHeader*, TrackDocument*, const char*, bool*, bool);
  const struct {
    Writer write;
    const char* caption;
  } writers[] = {{railex::WriteKesoTDT, "Export KESO TDT"},
                 {railex::WriteKesoHDT, "Export KESO HDT"},
                 {railex::WriteKesoUDT, "Export KESO UDT"}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.caption);
    TrackDocument empty;
    const std::string path = Path(w.caption);
    EXPECT_EQ(w.write(&header_, nullptr, path.c_str(), nullptr, true), -1);
    EXPECT_EQ(w.write(&header_, &empty, path.c_str(), nullptr, true), -2);
    EXPECT_FALSE(platform::PathExists(path.c_str()));

    TrackDocument doc;
    FillAlignment<TierTabElementSporop>(&doc.ResultAlignment, kCantElements);
    doc.PldPoints.LeggTil(new DT_Punkt(0.0, 1.0, 0.0));
    WriteBytes(path, "old");
    boxes_.Answer(platform::IDNO);
    bool declined = false;
    EXPECT_EQ(w.write(&header_, &doc, path.c_str(), &declined, true), 0);
    EXPECT_TRUE(declined);
    EXPECT_EQ(FileBytes(path), "old");
    ASSERT_GE(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().caption, w.caption);
    EXPECT_EQ(boxes_.Last().text,
              "File <" + path + "> already exists!\nWould you like to overwrite...?");
    EXPECT_EQ(boxes_.Last().flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    boxes_.Answer(platform::IDYES);
    EXPECT_EQ(w.write(&header_, &doc, path.c_str(), &declined, true), 1);
    EXPECT_FALSE(declined);
    EXPECT_NE(FileBytes(path), "old");
    // A file the user already chose to replace is not asked about.
    const std::size_t asked = boxes_.Count();
    WriteBytes(path, "old");
    EXPECT_EQ(w.write(&header_, &doc, path.c_str(), &declined, false), 1);
    EXPECT_EQ(boxes_.Count(), asked);
    EXPECT_NE(FileBytes(path), "old");
    // A file that cannot be written is no choice of the user's.
    declined = true;
    EXPECT_EQ(w.write(&header_, &doc, Path("no/such/x.keso").c_str(), &declined, true), 0);
    EXPECT_FALSE(declined);
  }
}

TEST_F(KesoTest, HdtWritesTheHandMadeFileAndReadsItBack) {
  FillAlignment<TierTabElementSporop>(&doc_.ResultAlignment, kTwoStraights);
  doc_.PldPoints.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
  doc_.PldPoints.LeggTil(new DT_Punkt(100.0, 12.0, 2000.0));   // a crest
  doc_.PldPoints.LeggTil(new DT_Punkt(200.0, 11.0, -1500.0));  // a sag
  doc_.PldPoints.LeggTil(new DT_Punkt(300.0, 14.0, 0.0));
  const std::string path = Path("p.hdt");
  ASSERT_EQ(railex::WriteKesoHDT(&header_, &doc_, path.c_str()), 1);
  EXPECT_EQ(FileBytes(path), Golden("keso/profile.hdt"));

  DT_Nodeliste points;
  CString name(path.c_str());
  ASSERT_EQ(railex_GetKesoHDT(name, &points), 1);
  ASSERT_EQ(points.Antall(), 4);
  EXPECT_DOUBLE_EQ(static_cast<DT_Punkt*>(points.GetIndex(1))->z(), -2000.0);
  EXPECT_DOUBLE_EQ(static_cast<DT_Punkt*>(points.GetIndex(3))->z(), 0.0);

  // One point: the count line 0 and one record carrying 999.
  doc_.PldPoints.SlettAlleIListen(1);
  doc_.PldPoints.LeggTil(new DT_Punkt(5.0, 6.0, 7.0));
  boxes_.Answer(platform::IDYES);
  ASSERT_EQ(railex::WriteKesoHDT(&header_, &doc_, path.c_str()), 1);
  EXPECT_EQ(FileBytes(path), "0\r\n       5.000000         6.000000      999.000000");
  points.SlettAlleIListen(1);
  ASSERT_EQ(railex::ReadKesoHDT(&header_, &points, path.c_str()), 1);
  ASSERT_EQ(points.Antall(), 1);
  EXPECT_DOUBLE_EQ(static_cast<DT_Punkt*>(points.Forste())->z(), 0.0);
}

TEST_F(KesoTest, ChordSideCodes) {
  DT_Punkt a(0.0, 0.0), b(10.0, 0.0), above(5.0, 1.0), below(5.0, -1.0), on(5.0, 0.0);
  EXPECT_EQ(railex::ChordSide(nullptr, &on, &b), -100);
  EXPECT_EQ(railex::ChordSide(&a, nullptr, &b), -101);
  EXPECT_EQ(railex::ChordSide(&a, &on, nullptr), -102);
  EXPECT_EQ(railex::ChordSide(&a, &above, &b), 0);
  EXPECT_EQ(railex::ChordSide(&a, &below, &b), 1);
  EXPECT_EQ(railex::ChordSide(&a, &on, &b), 1);
}

TEST_F(KesoTest, UdtWritesTheHandMadeFileAndReadsItBack) {
  CantDocument();
  const std::string path = Path("c.udt");
  ASSERT_EQ(railex::WriteKesoUDT(&header_, &doc_, path.c_str()), 1);
  EXPECT_EQ(FileBytes(path), Golden("keso/jump_and_ramp.udt"));

  TrackDocument back;
  FillAlignment<TierTabElementSporop>(&back.ResultAlignment, kCantElements);
  // A line that gives no six values ends no pair.
  WriteBytes(path, FileBytes(path) + "garbage\r\n\r\n");
  CString name(path.c_str());
  ASSERT_EQ(railex_GetKesoUDT(name, &back), 1);
  const double expected[3][2] = {{0, 0}, {100, 100}, {100, 0}};
  int i = 0;
  for (CqPolyElement* e = back.ResultAlignment.ActivateHead(); e;
       e = back.ResultAlignment.ActivateNext(), ++i) {
    SCOPED_TRACE(i);
    auto* t = TierTabElementSporop::From(e);
    EXPECT_NEAR(t->startCant.Get(), expected[i][0], 1e-9);
    EXPECT_NEAR(t->endCant.Get(), expected[i][1], 1e-9);
  }
}

TEST_F(KesoTest, ReadersOfMissingAndUnreadableFiles) {
  CqPolyLine line;
  DT_Nodeliste points;
  const std::string missing = Path("missing.tdt");
  EXPECT_EQ(railex::ReadKesoTDT(&header_, nullptr, missing.c_str()), 0);
  EXPECT_EQ(railex::ReadKesoTDT(&header_, &line, missing.c_str()), -2);
  EXPECT_GE(boxes_.Count(), 1u);  // the TDT reader reports the missing file
  EXPECT_EQ(railex::ReadKesoHDT(&header_, nullptr, missing.c_str()), 0);
  EXPECT_EQ(railex::ReadKesoHDT(&header_, &points, missing.c_str()), -2);
  EXPECT_EQ(railex::ReadKesoUDT(&header_, nullptr, missing.c_str()), 0);
  EXPECT_EQ(railex::ReadKesoUDT(&header_, &doc_, missing.c_str()), -2);
  // A folder exists but cannot be read as a file.
  EXPECT_EQ(railex::ReadKesoTDT(&header_, &line, dir_.Path().c_str()), -3);
  EXPECT_EQ(railex::ReadKesoHDT(&header_, &points, dir_.Path().c_str()), -3);
  EXPECT_EQ(railex::ReadKesoUDT(&header_, &doc_, dir_.Path().c_str()), -3);
}

class GtdTest : public KesoTest {
 protected:
  int Read(const std::string& text, int keepHeight) {
    const std::string path = Path("g.gtd");
    WriteBytes(path, text);
    CFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    const int result = railex::ReadKesoGTD(&header_, &file, &points_, keepHeight);
    EXPECT_TRUE(file.IsOpen());  // the host's file stays open
    return result;
  }
  CqSporopPoint* Point(int i) { return static_cast<CqSporopPoint*>(points_.GetIndex(i)); }
  DT_Nodeliste points_;
};

const char kGtdHeader[] =
    "KESO GTD\r\nReferenceGauge=1.435\r\nCantBase = 1.5\r\nName=Track 7\r\nx\r\ny\r\n";

TEST_F(GtdTest, SixHeaderLinesGiveNoPoints) {
  EXPECT_EQ(Read(kGtdHeader, 0), 1);
  EXPECT_EQ(points_.Antall(), 0);
  EXPECT_DOUBLE_EQ(header_.ReferenceGauge, 1.435);
  EXPECT_DOUBLE_EQ(header_.CantBase, 1.5);
  EXPECT_EQ(header_.Name, "Track 7");
}

TEST_F(GtdTest, PointsWithTheirCant) {
  // sin(a) 0.1001 on a base of 1.5: 75.075 mm up on the left, code -150; sin(a)
  // -0.0666: -49.95 mm, code 99 (truncated). The seventh line is a point
  // even though it names a header key; a line of many fields uses eight.
  const double a1 = std::asin(0.1001), a2 = std::asin(-0.0666);
  const std::string lines = std::string(kGtdHeader) + " K1 ; P Name=1 ;200.5;100.25;10;x;" +
                            platform::FormatString("%.17g", a1) + ";1000\r\n" +
                            "K2;P2;201;101;11;x;" + platform::FormatString("%.17g", a2) +
                            ";1010;;;;;;;;;;;;;;;;;;;\r\n" + "short;only\r\n";
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    points_.SlettAlleIListen(1);
    header_ = KesoFileHeader();
    ASSERT_EQ(Read(lines, keep), 1);
    ASSERT_EQ(points_.Antall(), 3);
    EXPECT_EQ(Point(0)->code, "K1");
    EXPECT_EQ(Point(0)->name, "P Name=1");
    EXPECT_DOUBLE_EQ(Point(0)->x(), 100.25);
    EXPECT_DOUBLE_EQ(Point(0)->y(), 200.5);
    EXPECT_NEAR(Point(0)->z(), keep ? 10.0 : 10.0 - 0.075075, 1e-6);
    EXPECT_EQ(Point(0)->codeNumber, -150);
    EXPECT_DOUBLE_EQ(Point(0)->profile, 1000.0);
    EXPECT_NEAR(Point(1)->z(), keep ? 11.0 : 11.0 - 0.04995, 1e-6);
    EXPECT_EQ(Point(1)->codeNumber, 99);
    EXPECT_DOUBLE_EQ(Point(2)->x(), 0.0);
    EXPECT_DOUBLE_EQ(header_.StartStation, 1000.0);
  }
}

TEST_F(GtdTest, SetupFailures) {
  EXPECT_EQ(railex::ReadKesoGTD(&header_, nullptr, &points_, 0), -1);
  CFile closed;
  EXPECT_EQ(railex::ReadKesoGTD(&header_, &closed, &points_, 0), -2);
}

}  // namespace
}  // namespace exchange_test
