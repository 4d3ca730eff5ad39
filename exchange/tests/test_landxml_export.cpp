#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <base/DT_Nodeliste.h>
#include <base/Filnavn.h>
#include <exchange/LandXml.h>
#include <platform/appprofile.h>
#include <platform/clock.h>
#include <platform/files.h>
#include <testsupport/capture_clock.h>
#include <testsupport/scoped_env.h>
#include <testsupport/tempdir.h>

#include "LandXmlExport.h"
#include "landxml_export_fixture.h"
#include "landxml_fixture.h"

using namespace landxmltest;
using platform::XmlNode;

namespace {

// Exports the document at the precision into dir/name; the file's bytes
// (empty when none was written).
std::string Export(TrackDocument* document, const testsupport::TempDir& dir, int* result,
                   int precision = 6, const char* name = "export.xml") {
  LandXmlImEx object;
  object.SetPrecision(precision);
  const std::string path = dir.File(name);
  *result = object.ExportLandXml(document, path.c_str());
  std::string bytes;
  platform::ReadFileContents(path.c_str(), &bytes);
  return bytes;
}

// The exported file loaded for looking at.
struct Exported {
  explicit Exported(const std::string& bytes) {
    EXPECT_EQ(xml.LoadBytes(bytes), platform::XmlDocument::LoadResult::kOk);
    xml.SetSelectionNamespace("lx", kNamespace11);
  }
  XmlNode Node(const char* path) const { return xml.DocumentElement().SelectSingleNode(path); }
  std::vector<XmlNode> Nodes(const char* path) const {
    std::vector<XmlNode> out;
    xml.DocumentElement().SelectNodes(path, &out);
    return out;
  }
  std::string Attribute(const char* path, const char* name) const {
    std::string value;
    Node(path).GetAttribute(name, &value);
    return value;
  }
  platform::XmlDocument xml;
};

// The names of an element's attributes, in order.
std::string AttributeNames(const XmlNode& element) {
  std::vector<XmlNode> attributes;
  element.SelectNodes("@*", &attributes);
  std::string names;
  for (const XmlNode& a : attributes) names += (names.empty() ? "" : " ") + a.NodeName();
  return names;
}

// The golden alignment seen in a mirror (y negated): counter-clockwise,
// with signed cants.
void FillMirroredDocument(TrackDocument* document) {
  std::vector<ElementSpec> specs = GoldenElements();
  for (ElementSpec& s : specs) {
    s.startY = -s.startY;
    s.endY = -s.endY;
    s.startRadius = -s.startRadius;
    s.endRadius = -s.endRadius;
    s.startCant = -s.startCant;  // a cant with its side's sign reads back as its size
  }
  AddElements(document, specs);
  AddProfilePoint(document, 1000.0, 10.0, 0.0);
  AddProfilePoint(document, 1250.0, 12.5, -2000.0);
  AddProfilePoint(document, 1500.0, 13.0, 0.0);
  document->Gauge = 1.067;
  document->ProjectText1 = "Mirror";
}

}  // namespace

// The golden files hold numbers worked out by hand from the alignment of
// GoldenElements (x north, y east, directions from north towards east):
//
// | number | working |
// |---|---|
// | clothoid ends | A 50, L 50: tau = L^2 / (2 A^2) = 0.5; along = sum (-1)^k L^(4k+1) / ((4k+1)
// (2k)! (2A^2)^(2k)) = 48.764384, across (odd terms) = 8.185702 | | P2 | (100
// + 48.764384, 8.185702) | | large-arc centre | 200 m > pi 50: centre right of the heading 0.5 at
// P2: P2 + 50 (-sin 0.5, cos 0.5) = (124.793107, 52.064830) | | P3 | centre + 50 (cos(4.5 - pi/2),
// sin(4.5 - pi/2)) = (75.916602, 62.604620); chord P2-P3 = 90.929743 | | P4 | P3 - 48.764384 (cos(5
// + pi), sin(5 + pi)) - 8.185702 (cos(5 + pi/2), sin(5 + pi/2)) = (81.899745, 13.521294) | | P5 |
// P4 + 100 (cos 5, sin 5) = (110.265963, -82.371133) | | spiral 1 PI | L1 0, L2 50, tau1 0, tau2
// 0.5; s = -1 (R1 < 0.01, R2 > R1); p = (0, -50 ClothoidY(0.5)) = (0, -8.185702), q = (0, 50
// ClothoidX(0.5)) = (0, 48.764384); fit a = 1.6e-12, b = -1.0; omega = 2 * 3.141592654 - pi/2
// = 4.712388981; thetaStart = pi/2 + omega + 0 = 6.283185308 (north); the start tangent y = 0 meets
// the end tangent (heading 0.5 through P2) at (133.780557, 0.000000) | | spiral 2 PI | L1 50, L2 0,
// s = +1 (R2 < R1); L2 <= L1 turns both tangents by pi; thetaStart = pi/2 + 0.287611020 - 0.5 + pi
// = 4.5, thetaEnd = 5.0; the tangents meet at (72.317478, 45.914290) | | dirStart, dirEnd |
// projection of each end onto the internal alignment (the first element of equal offset wins): a
// clothoid is held there as 13 arc pieces of 50/12 m, so its end reads the tangent of its last
// piece: chord between the clothoid points at 45.833 and 50 m plus asin(chord / (2 * 2500
// / 47.917)) = 0.499421; by symmetry 5 + 0.000579 = 5.000579 at the end of the second clothoid;
// arcs and lines give their exact tangents 4.5 and 5 | | lengths | 100 + 50 + 200 + 50 + 100 = 500;
// staStart of each element 1000 + the lengths before it | | VerticalCurveLength | u = (-250, -2.5),
// v = (250, -1.25): cos = u.v / (|u| |v|) gives 3.126593029 rad; T = 2000 / tan(angle / 2)
// = 14.999906; T (250 / 250.012500 + 250 / 250.003125) = 29.998875 | | railway blocks | lines
// "h1 80.0 0.0 0.000000 0.000000 0.0" with h1 0, 0, 80, 80, 0; boundaries B0..B5: E of B0 cant 0 cw
// (k = 1 on a straight takes B2's positive radius); B1 E cant 0 transition (B2 is one; its start
// takes B0's cant 0); B2 E 80; B3 E 80 transition (start of a transition after an arc takes B2's
// 80); B4 E 0; B5 E = B4's E; S of Bk = E of Bk-1 (none on B0, B5), M of Bk = E of Bk+1 (none on
// B4, B5) | | CantStations | one per boundary at its station (offsets 0); no extra station: where S
// and E cants differ (B2, B4) one of the two is a transition |
TEST(LandXmlExport, GoldenFileAtPrecisionSixAndOne) {
  testsupport::CaptureClock clock(PinnedClock(14, 14, 60), "surveyor", " 4.2.1 ");
  const struct {
    int precision;
    const char* golden;
  } cases[] = {{6, "export_golden_p6.xml"}, {1, "export_golden_p1.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    testsupport::TempDir dir;
    TrackDocument document;
    FillGoldenDocument(&document);
    int result = -9;
    const std::string bytes = Export(&document, dir, &result, c.precision);
    EXPECT_EQ(result, 0);
    std::string expected;
    ASSERT_TRUE(platform::ReadFileContents(Fixture(c.golden).c_str(), &expected));
    EXPECT_EQ(bytes, expected);
  }
}

// What is written reads back as the same alignment, within the precision,
// and passes our schema.
TEST(LandXmlExport, RoundTripThroughImportAndSchema) {
  using Fill = void (*)(TrackDocument*);
  const Fill fills[] = {FillGoldenDocument, FillMirroredDocument};
  for (Fill fill : fills) {
    testsupport::TempDir dir;
    TrackDocument document;
    fill(&document);
    SCOPED_TRACE(static_cast<const char*>(document.ProjectText1));
    int result = -9;
    const std::string bytes = Export(&document, dir, &result);
    ASSERT_EQ(result, 0);

    platform::XmlDocument written;
    ASSERT_EQ(written.LoadBytes(bytes), platform::XmlDocument::LoadResult::kOk);
    std::string error;
    EXPECT_TRUE(
        platform::ValidateXmlSchemaFile(written, Fixture("landxml-1.1-subset.xsd").c_str(), &error))
        << error;

    CString path(dir.File("export.xml").c_str());
    CqPolyLine horizontal;
    DT_Nodeliste vertical;
    ASSERT_EQ(railex_GetLandXMLAlignment(path, &horizontal, &vertical), 1);
    CqPolyLine& source = document.ResultAlignment;
    ASSERT_EQ(horizontal.GetCount(), source.GetCount());
    constexpr double kWithin = 2e-6;
    HovedObjekt* read = horizontal.AktiverForste();
    for (HovedObjekt* node = source.AktiverForste(); node && read;
         node = source.AktiverNeste(), read = horizontal.AktiverNeste()) {
      auto* want = static_cast<TierTabElementSporop*>(node);
      auto* got = TierTabElementSporop::From(static_cast<CqPolyElement*>(read));
      ASSERT_NE(got, nullptr);
      SCOPED_TRACE(want->ElementNumber());
      EXPECT_EQ(got->ElementType(), want->ElementType());
      EXPECT_NEAR(got->StartSTA()->Get(), want->StartSTA()->Get(), kWithin);
      EXPECT_NEAR(got->EndSTA()->Get(), want->EndSTA()->Get(), kWithin);
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR((*got->StartPoint())[i], (*want->StartPoint())[i], kWithin);
        EXPECT_NEAR((*got->EndPoint())[i], (*want->EndPoint())[i], kWithin);
      }
      EXPECT_NEAR(got->StartRadius()->Get(), want->StartRadius()->Get(), kWithin);
      EXPECT_NEAR(got->EndRadius()->Get(), want->EndRadius()->Get(), kWithin);
      EXPECT_NEAR(got->TransParameter()->Get(), want->TransParameter()->Get(), 1e-4);
      EXPECT_NEAR(got->startCant.Get(), std::fabs(want->startCant.Get()), 0.5);
    }
    ASSERT_EQ(vertical.Antall(), document.PldPoints.Antall());
    HovedObjekt* point = vertical.AktiverForste();
    for (HovedObjekt* node = document.PldPoints.AktiverForste(); node && point;
         node = document.PldPoints.AktiverNeste(), point = vertical.AktiverNeste()) {
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((*static_cast<DT_Punkt*>(point))[i], (*static_cast<DT_Punkt*>(node))[i],
                    kWithin);
    }
  }
}

TEST(LandXmlExport, Results) {
  testsupport::TempDir dir;
  int result = 9;
  EXPECT_EQ(Export(nullptr, dir, &result), "");
  EXPECT_EQ(result, -1);

  TrackDocument empty;
  EXPECT_EQ(Export(&empty, dir, &result), "");
  EXPECT_EQ(result, -2);

  {  // A curve whose chord is longer than its diameter has no centre.
    TrackDocument document;
    AddElements(&document, {{0, 10, 0, 0, 10, 0, 0, 0, 0}, {10, 30, 10, 0, 30, 0, 5, 5, 0}});
    LandXmlImEx object;
    const std::string path = dir.File("nocentre.xml");
    EXPECT_EQ(object.ExportLandXml(&document, path.c_str()), 3);
    EXPECT_NE(object.LastError().find("element 2"), std::string::npos) << object.LastError();
    EXPECT_FALSE(platform::PathExists(path.c_str()));
  }
  {  // The document cannot be made: nothing is written, and it says so.
    TrackDocument document;
    AddElements(&document, {{0, 10, 0, 0, 10, 0, 0, 0, 0}});
    LandXmlImEx object;
    object.Document().CreateEmpty();  // a document without a root
    const std::string path = dir.File("nodocument.xml");
    EXPECT_EQ(object.ExportLandXml(&document, path.c_str()), 4);
    EXPECT_FALSE(platform::PathExists(path.c_str()));
  }
  {  // A file that cannot be written.
    TrackDocument document;
    AddElements(&document, {{0, 10, 0, 0, 10, 0, 0, 0, 0}});
    LandXmlImEx object;
    EXPECT_EQ(object.ExportLandXml(&document, dir.File("missing/x.xml").c_str()), 5);
    EXPECT_EQ(object.LastError(), LandXmlImEx::kErrorSave);
  }
}

TEST(LandXmlExport, OneElementAndShortProfiles) {
  testsupport::TempDir dir;
  const struct {
    std::vector<double> stations;  // profile points, height 5, radius 1000
    const char* kinds;
  } cases[] = {
      {{}, ""}, {{100}, "PVI"}, {{100, 200}, "PVI PVI"}, {{100, 150, 200}, "PVI CircCurve PVI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    TrackDocument document;
    AddElements(&document, {{100, 112.5, 0, 0, 12.5, 0, 0, 0, 0}});
    for (double s : c.stations) AddProfilePoint(&document, s, 5.0, 1000.0);
    int result = -9;
    Exported file(Export(&document, dir, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.Nodes("lx:Alignments/lx:Alignment/lx:CoordGeom/*").size(), 1u);
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment", "staStart"), "100.000000");
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment", "length"), "12.500000");
    // A profile without points starts where the alignment does.
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment/lx:Profile", "staStart"), "100.000000");
    std::string kinds;
    for (const XmlNode& n : file.Nodes("lx:Alignments/lx:Alignment/lx:Profile/lx:ProfAlign/*"))
      kinds += (kinds.empty() ? "" : " ") + n.NodeName();
    EXPECT_EQ(kinds, c.kinds);
  }
}

// A vertex is a curve only with a radius above 0.001 between strictly
// increasing stations.
TEST(LandXmlExport, ProfileVertexKinds) {
  LandXmlImEx object;
  ASSERT_TRUE(object.CreateLandXmlDocument(false));
  object.CreateAlignmentElement("A");
  object.CreateProfileElement();
  object.CreateProfAlignElement("A");
  const struct {
    double station, radius;
    const char* kind;
  } cases[] = {{150, 0.001, "PVI"},
               {150, -0.0011, "CircCurve"},
               {100, 500, "PVI"},
               {200, 500, "PVI"},
               {150, 500, "CircCurve"}};
  std::vector<VerticalRecord> records;
  for (const auto& c : cases) {
    records.push_back({"A", 0, 0, 100, 1, 0});
    records.push_back({"A", 0, 0, c.station, 2, c.radius});
    records.push_back({"A", 0, 0, 200, 1, 0});
  }
  object.WriteProfileElements(records);
  const std::vector<XmlNode> children = object.profAlignElement.ChildNodes();
  ASSERT_EQ(children.size(), records.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(children[3 * i + 1].NodeName(), cases[i].kind);
  }
  // The horizontal extent of the tangents: symmetric grades +-0.1 with
  // radius 1000 give T = 1000 tan(atan 0.1) = 100 along the grade, 99.504
  // in station on each side.
  const VerticalRecord a{"", 0, 0, 0, 0, 0}, b{"", 0, 0, 1000, 100, 0}, c{"", 0, 0, 2000, 0, 0};
  EXPECT_NEAR(LandXmlImEx::VerticalCurveLength(a, b, c, 1000), 2 * 100 / std::sqrt(1.01), 1e-9);
  EXPECT_EQ(LandXmlImEx::VerticalCurveLength(a, a, c, 1000), 0.0);
}

TEST(LandXmlExport, NamesAndPrecision) {
  testsupport::TempDir dir;
  {
    TrackDocument document;
    AddElements(&document, {{12.34, 22.34, 0, 0, 10, 0, 0, 0, 0}});
    LandXmlImEx object;
    ASSERT_EQ(object.ExportLandXml(&document, dir.File("Line 1.XML").c_str()), 0);
    EXPECT_EQ(object.alignmentName, "Line 1");
    Filnavn windows("C:\\x\\Line 1.XML");
    EXPECT_STREQ(static_cast<const char*>(*windows.Navn()), "Line 1");
  }
  {
    TrackDocument document;
    AddElements(&document, {{12.34, 22.34, 0, 0, 10, 0, 0, 0, 0}});
    AddProfilePoint(&document, 12.34, 1, 0);
    document.ProjectText1 = "A1  ";
    int result = -9;
    Exported file(Export(&document, dir, &result));
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment", "name"), "A1");
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment/lx:Profile/lx:ProfAlign", "name"), "A1  ");
    const XmlNode alignment = file.Node("lx:Alignments/lx:Alignment");
    EXPECT_EQ(AttributeNames(alignment), "name staStart length");
    std::string children;
    std::vector<XmlNode> kids;
    alignment.SelectNodes("*", &kids);
    for (const XmlNode& n : kids) children += (children.empty() ? "" : " ") + n.NodeName();
    EXPECT_EQ(children, "CoordGeom Cant Profile");
  }
  const struct {
    int precision;
    const char* station;
  } cases[] = {{1, "12.3"}, {0, "12"}, {3, "12.340"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.precision);
    TrackDocument document;
    AddElements(&document, {{12.34, 22.34, 0, 0, 10, 0, 0, 0, 0}});
    int result = -9;
    Exported file(Export(&document, dir, &result, c.precision));
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment", "staStart"), c.station);
  }
}

// "Export Precision" of the host's profile, clamped to 0..15.
TEST(LandXmlExport, PrecisionFromTheApplicationProfile) {
  testsupport::EnvFolder registry("TESSMAR_REGISTRY_DIR");
  platform::SetCurrentApplication("Software\\Test\\Export");
  const struct {
    int stored;
    const char* station;
  } cases[] = {{2, "12.34"}, {-3, "12"}, {40, "12.340000000000000"}};
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    platform::CurrentApplication()->WriteProfileInt("Settings", "Export Precision", c.stored);
    TrackDocument document;
    AddElements(&document, {{12.34, 22.34, 0, 0, 10, 0, 0, 0, 0}});
    int result = -9;
    Exported file(Export(&document, dir, &result));
    EXPECT_EQ(file.Attribute("lx:Alignments/lx:Alignment", "staStart"), c.station);
  }
  platform::SetCurrentApplication(nullptr);
}

// The railway line of each element: start cant, speed, and the cant offsets,
// an offset start equal to the offset end before it written as 0.
TEST(LandXmlExport, RailwayLines) {
  TrackDocument document;
  std::vector<ElementSpec> specs = {{0, 10, 0, 0, 10, 0, 0, 0, 0, 85.0, 80, 0.5, -2.0},
                                    {10, 20, 10, 0, 20, 0, 0, 0, 0, 40.0, 120, -2.0, 1.25}};
  AddElements(&document, specs);
  AddProfilePoint(&document, 0, 1.5, 0);
  LandXmlImEx object;
  std::vector<std::string> horizontal, vertical;
  ASSERT_TRUE(object.BuildExportLines(&document, &horizontal, &vertical));
  ASSERT_EQ(horizontal.size(), 6u);
  EXPECT_EQ(horizontal[2], "85.000 80.0 0.0 0.500000 -2.000000 0.0");
  EXPECT_EQ(horizontal[5], "40.000 120.0 0.0 0.000000 1.250000 0.0");
  ASSERT_EQ(vertical.size(), 1u);
  EXPECT_EQ(vertical[0], "0.000000000000000 1.500000000000000 0.000000000000000");
}
