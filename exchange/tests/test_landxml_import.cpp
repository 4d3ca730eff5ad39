/*
 * Reads hand-made and generated LandXML documents through railex_GetLandXMLAlignment and
 * LandXmlImEx, and compares the element list, profile vertex list and point list with values
 * worked out by hand. Small helpers flatten the cursor-driven lists into vectors. Document,
 * Alignments and Alignment build test texts, and Imported writes one to a temporary file and
 * imports it into fresh lists. The cases cover units, curve and spiral geometry, namespace
 * prefixes and point references. They also show how unknown or incomplete elements stop a read
 * while keeping what came before.
 */
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include <exchange/LandXml.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/capture_msgbox.h>

#include "LandXmlImEx.h"
#include "exchange_file_helpers.h"
#include "landxml_fixture.h"

using namespace landxmltest;

namespace {

constexpr double kPi = std::numbers::pi;

// One expected horizontal element: its number, stations, radii, transition parameter and length,
// its planar start and end coordinates, and the cant at each end.
struct Element {
  int number;
  double startStation, endStation, startRadius, endRadius, parameter, length;
  double startX, startY, endX, endY;
  double startCant, endCant;
};

// One expected profile vertex, taken from a DT_Punkt whose x, y and z hold station, elevation and
// curve radius.
struct Vertex {
  double station, elevation, radius;
};

// Walks the list with its own cursor, AktiverForste then AktiverNeste until null, so the list's
// active node moves. Each node is converted with From, and ExpectElements checks that the result
// is not null.
std::vector<TierTabElementSporop*> Elements(CqPolyLine& list) {
  std::vector<TierTabElementSporop*> elements;
  for (HovedObjekt* n = list.AktiverForste(); n != nullptr; n = list.AktiverNeste())
    elements.push_back(TierTabElementSporop::From(static_cast<CqPolyElement*>(n)));
  return elements;
}

std::vector<Vertex> Vertices(DT_Nodeliste& list) {
  std::vector<Vertex> vertices;
  for (HovedObjekt* n = list.AktiverForste(); n != nullptr; n = list.AktiverNeste()) {
    auto* p = static_cast<DT_Punkt*>(n);
    vertices.push_back({p->x(), p->y(), p->z()});
  }
  return vertices;
}

// Both station pairs are checked against the same start and end stations, and both stored and
// calculated cants against the same values, so an import must fill each pair alike. Stations and
// lengths allow 1e-6; coordinates and radii allow 1e-9.
void ExpectElements(CqPolyLine& list, const std::vector<Element>& expected) {
  const std::vector<TierTabElementSporop*> elements = Elements(list);
  ASSERT_EQ(elements.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Element& x = expected[i];
    TierTabElementSporop* e = elements[i];
    SCOPED_TRACE(testing::Message() << "element " << x.number);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ElementNumber(), x.number);
    EXPECT_NEAR(e->StartSTA()->Get(), x.startStation, 1e-6);
    EXPECT_NEAR(e->StartSTA2()->Get(), x.startStation, 1e-6);
    EXPECT_NEAR(e->EndSTA()->Get(), x.endStation, 1e-6);
    EXPECT_NEAR(e->EndSTA2()->Get(), x.endStation, 1e-6);
    EXPECT_NEAR(e->StartRadius()->Get(), x.startRadius, 1e-9);
    EXPECT_NEAR(e->EndRadius()->Get(), x.endRadius, 1e-9);
    EXPECT_NEAR(e->TransParameter()->Get(), x.parameter, 1e-6);
    EXPECT_NEAR(e->Length()->Get(), x.length, 1e-6);
    EXPECT_NEAR(e->StartPoint()->x(), x.startX, 1e-9);
    EXPECT_NEAR(e->StartPoint()->y(), x.startY, 1e-9);
    EXPECT_NEAR(e->EndPoint()->x(), x.endX, 1e-9);
    EXPECT_NEAR(e->EndPoint()->y(), x.endY, 1e-9);
    EXPECT_DOUBLE_EQ(e->startCant.Get(), x.startCant);
    EXPECT_DOUBLE_EQ(e->calcStartCant.Get(), x.startCant);
    EXPECT_DOUBLE_EQ(e->endCant.Get(), x.endCant);
    EXPECT_DOUBLE_EQ(e->calcEndCant.Get(), x.endCant);
  }
}

void ExpectVertices(DT_Nodeliste& list, const std::vector<Vertex>& expected) {
  const std::vector<Vertex> vertices = Vertices(list);
  ASSERT_EQ(vertices.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(vertices[i].station, expected[i].station, 1e-9);
    EXPECT_NEAR(vertices[i].elevation, expected[i].elevation, 1e-9);
    EXPECT_NEAR(vertices[i].radius, expected[i].radius, 1e-9);
  }
}

// The alignment of alignment_1_1.xml, worked out by hand.
const std::vector<Element> kMainElements = {
    {1, 1000, 1100, 0, 0, 0, 100, 0, 0, 100, 0, 0, 80},
    {2, 1100, 1200, 500, 500, 0, 100, 100, 0, 199.334665398, 9.966711079, 80, 0},
    // 3 is the Feature.
    {4, 1200, 1280, 500, 0, 200, 80, 199.334665398, 9.966711079, 277, 27, 0, 0},
    {5, 1280, 1330, 0, 0, 0, 50, 277, 27, 307, 67, 0, 60},
    {6, 1330, 1450, 0, -400, std::sqrt(48000.0), 120, 307, 67, 400, 200, 60, 120},
    {7, 1450, 1550.167421, -500, -500, 0, 100.167421, 1000, 2000, 1060, 2080, 120, 0},
};
// In kMainElements, element 2 ends at 100 + 500·sin(0.2) = 199.334665 and 500·(1 − cos 0.2) =
// 9.966711. Element 4's parameter is √(500·80) = 200 and element 6's is √(400·120). Element 7 has
// a chord of 100 on radius 500, so its length is 1000·asin(0.1) = 100.167421. Here the third value
// of each vertex is its curve radius, 0 at both ends.
const std::vector<Vertex> kMainProfile = {
    {1000, 10, 0}, {1100, 9, 2000}, {1200, 11, 0}, {1300, 10, -3000}, {1400, 9.5, 0}};

// Reads the alignment of a document text through a fresh document object.
struct Imported {
  // Members are built in declaration order, so both lists exist before the constructor body
  // imports into them. The document object stays available afterwards for LastError, Completed and
  // Loaded.
  CqSporopElementList horizontal{1};
  DT_Nodeliste vertical{1};
  LandXmlImEx document;
  int result = 0;
  Imported(const testsupport::TempDir& dir, const std::string& text) {
    result = document.ImportLandXmlAlignment(WriteFile(dir, text).c_str(), &horizontal, &vertical);
  }
};

}  // namespace

TEST(LandXmlImport, HandMadeFileReadsAsWorkedOut) {
  // Both fixtures must read to the same worked values, with cant base 1.435 and the text
  // insideRail.
  for (const char* name : {"alignment_1_1.xml", "alignment_plain.xml"}) {
    SCOPED_TRACE(name);
    CqSporopElementList horizontal(1);
    DT_Nodeliste vertical(1);
    CString path(Fixture(name).c_str());
    EXPECT_EQ(railex_GetLandXMLAlignment(path, &horizontal, &vertical), 1);
    ExpectElements(horizontal, kMainElements);
    ExpectVertices(vertical, kMainProfile);
    EXPECT_DOUBLE_EQ(horizontal.cantBase, 1.435);
    // The file gives no constant: the list keeps its own.
    EXPECT_DOUBLE_EQ(horizontal.equilibriumConstant, 11.8);
    EXPECT_STREQ(horizontal.extraText2.c_str(), "insideRail");
  }
}

// The same file with its elements written with the prefix lx (xmlns:lx,
// "lx:Line") read as nothing: the readers chose CoordGeom children, profile
// elements and cant stations by their written names. They choose by the
// local name within the LandXML namespace, whatever its prefix.
TEST(LandXmlImport, PrefixedFileReadsAsTheDefaultNamespaceOne) {
  // The default namespace declaration becomes the lx prefix. The regular expression then prefixes
  // every opening and closing tag that starts with a letter, which leaves the XML declaration and
  // comments untouched. The two ASSERT_NE checks confirm the rewrite reached Line and CantStation.
  std::string text = exchange_test::FileBytes(Fixture("alignment_1_1.xml"));
  const std::string declaration = "xmlns=\"";
  ASSERT_NE(text.find(declaration), std::string::npos);
  text.replace(text.find(declaration), declaration.size(), "xmlns:lx=\"");
  text = std::regex_replace(text, std::regex("<(/?)([A-Za-z])"), "<$1lx:$2");
  ASSERT_NE(text.find("<lx:Line>"), std::string::npos);
  ASSERT_NE(text.find("<lx:CantStation"), std::string::npos);
  testsupport::TempDir dir;
  CqSporopElementList horizontal(1);
  DT_Nodeliste vertical(1);
  CString path(WriteFile(dir, text).c_str());
  EXPECT_EQ(railex_GetLandXMLAlignment(path, &horizontal, &vertical), 1);
  ExpectElements(horizontal, kMainElements);
  ExpectVertices(vertical, kMainProfile);
  EXPECT_STREQ(horizontal.extraText2.c_str(), "insideRail");
  CqSporopPointList points(1);
  // Points are found through the same prefix: all five CgPoints of the fixture are read.
  ASSERT_EQ(LandXmlImEx().ImportLandXmlPoints(path, &points), 1);
  EXPECT_EQ(points.Antall(), 5);

  // An element of another namespace is no LandXML element, whatever its
  // local name: it stops the CoordGeom as an unknown one.
  const std::string line = "<lx:Line><lx:Start>0 0</lx:Start><lx:End>10 0</lx:End></lx:Line>";
  const std::string foreign =
      "<x:Line xmlns:x=\"urn:other\"><lx:Start>10 0</lx:Start><lx:End>20 0</lx:End></x:Line>";
  const std::string prefixed =
      "<?xml version=\"1.0\"?>\n<lx:LandXML xmlns:lx=\"" + std::string(kNamespace11) +
      "\" version=\"1.1\"><lx:Alignments><lx:Alignment name=\"A\" length=\"0\" "
      "staStart=\"0\"><lx:CoordGeom>" +
      line + foreign + line + "</lx:CoordGeom></lx:Alignment></lx:Alignments></lx:LandXML>\n";
  // The CoordGeom holds line, foreign, line. Reading stops at the foreign element, so only the
  // first line is kept, and the error quotes the name with its x prefix.
  Imported in(dir, prefixed);
  EXPECT_EQ(in.document.LastError(), "Unknown horizontal alignment element in xml: \"x:Line");
  EXPECT_EQ(Elements(in.horizontal).size(), 1u);
}

TEST(LandXmlImport, PointsComeOutInKeyOrder) {
  CqSporopPointList points(1);
  LandXmlImEx document;
  ASSERT_EQ(document.ImportLandXmlPoints(Fixture("alignment_1_1.xml").c_str(), &points), 1);
  struct Expected {
    const char* code;
    const char* name;
    double x, y, z;
  } expected[] = {
      {"CL", "P1", 100.6, 200.35, 10.6},                           // the later of two
      {"CL", "P2", 101.5, 201.25, 0.0},  {"HS", "P5", 50, 60, 1},  // by reference to P3
      {"VS", "P3", 50, 60, 1},           {"", "", 1, 2, 0},        // no code: no texts
  };
  // The list holds one point per key, so the repeated P1 leaves a single entry and five in all;
  // the loop compares them in list order.
  ASSERT_EQ(points.Antall(), 5);
  int i = 0;
  for (HovedObjekt* n = points.AktiverForste(); n != nullptr; n = points.AktiverNeste(), ++i) {
    auto* p = static_cast<CqSporopPoint*>(n);
    SCOPED_TRACE(i);
    EXPECT_STREQ(p->code.c_str(), expected[i].code);
    EXPECT_STREQ(p->name.c_str(), expected[i].name);
    EXPECT_DOUBLE_EQ(p->x(), expected[i].x);
    EXPECT_DOUBLE_EQ(p->y(), expected[i].y);
    EXPECT_DOUBLE_EQ(p->z(), expected[i].z);
  }
  EXPECT_EQ(points.units, CqSporopPointList::kUnitsMetres);
  // CopyCgPoints fills the given map from the document, with five entries here, one for each point
  // in the list.
  std::map<std::string, GeoPoint> copy;
  document.CopyCgPoints(&copy);
  EXPECT_EQ(copy.size(), 5u);

  // No list: 0; a missing file: 1 and nothing.
  EXPECT_EQ(LandXmlImEx().ImportLandXmlPoints("x.xml", nullptr), 0);
  CqSporopPointList none(1);
  EXPECT_EQ(LandXmlImEx().ImportLandXmlPoints("/no/such/file.xml", &none), 1);
  EXPECT_EQ(none.Antall(), 0);
}

TEST(LandXmlImport, FeetLeavePointsAndConvertAlignments) {
  CqSporopPointList points(1);
  // Points keep the file's feet: 1000.25 stays 1000.25, and the list is only flagged kUnitsFeet.
  // The same file's alignment is converted at 0.3048, so 100 feet of station give 30.48 and a
  // radius of 304.8 metres is 1000 feet.
  ASSERT_EQ(LandXmlImEx().ImportLandXmlPoints(Fixture("points_feet_1_0.xml").c_str(), &points), 1);
  ASSERT_EQ(points.Antall(), 1);
  auto* p = static_cast<CqSporopPoint*>(points.AktiverForste());
  EXPECT_DOUBLE_EQ(p->x(), 1000.25);
  EXPECT_DOUBLE_EQ(p->z(), 30.0);
  EXPECT_EQ(points.units, CqSporopPointList::kUnitsFeet);

  CqSporopElementList horizontal(1);
  DT_Nodeliste vertical(1);
  CString path(Fixture("points_feet_1_0.xml").c_str());
  EXPECT_EQ(railex_GetLandXMLAlignment(path, &horizontal, &vertical), 1);
  ExpectElements(horizontal, {{1, 30.48, 60.96, 0, 0, 0, 30.48, 0, 0, 100, 0, 0, 0},
                              // The running station adds the line's chord as the file
                              // gives it: coordinates keep their unit.
                              {2, 130.48, 145.72, 304.8, 304.8, 0, 15.24, 100, 0, 150, 1, 0, 0}});
  // The vertex converts both station and elevation: 100 and 10 feet give 30.48 and 3.048.
  ExpectVertices(vertical, {{30.48, 3.048, 0}});

  // The US survey foot gives feet too, with its own factor.
  testsupport::TempDir dir;
  CqSporopPointList survey(1);
  // USSurveyFoot also sets kUnitsFeet, and ConvertLinear then uses 1200/3937, so 3937 gives
  // exactly 1200.
  const std::string text = Document("<CgPoints><CgPoint name=\"a\">1 2</CgPoint></CgPoints>", true,
                                    "<Imperial linearUnit=\"USSurveyFoot\" areaUnit=\"x\" "
                                    "volumeUnit=\"y\"/>");
  LandXmlImEx document;
  ASSERT_EQ(document.ImportLandXmlPoints(WriteFile(dir, text).c_str(), &survey), 1);
  EXPECT_EQ(survey.units, CqSporopPointList::kUnitsFeet);
  EXPECT_DOUBLE_EQ(document.ConvertLinear(3937.0), 1200.0);
}

TEST(LandXmlImport, CurveLengthAndRadius) {
  testsupport::TempDir dir;
  // Radii carry the turn's sign, positive for cw and negative for ccw. A missing length is
  // computed: a chord of 100 on radius 500 gives 1000·asin(0.1) = 100.167421. With a centre, the
  // arc follows the stated turn: cw from (100, 0) to (0, -100) about the origin is 1.5·π·100 =
  // 471.238898, and ccw is 0.5·π·100 = 157.079633. A chord longer than the diameter gives half a
  // circle, π·10, and a given zero length stays 0.
  struct Case {
    const char* what;
    const char* curve;
    double radius, length;
  } cases[] = {
      {"ccw, chord 100, no length",
       "<Curve rot=\"ccw\" radius=\"500\"><Start>0 0</Start><End>60 80</End></Curve>", -500,
       100.167421},
      {"rounded before the sign",
       "<Curve rot=\"cw\" radius=\"499.9999996\" length=\"10\"><Start>0 0</Start><End>10 "
       "0</End></Curve>",
       500, 10},
      // Three quarters of a turn about the centre: not the shorter arc.
      {"cw over half a turn",
       "<Curve rot=\"cw\"><Start>100 0</Start><Center>0 0</Center><End>0 -100</End></Curve>", 100,
       471.238898},
      {"ccw the other way round",
       "<Curve rot=\"ccw\" radius=\"100\"><Start>100 0</Start><Center>0 0</Center><End>0 "
       "-100</End></Curve>",
       -100, 157.079633},
      {"chord beyond the diameter",
       "<Curve rot=\"cw\" radius=\"10\"><Start>0 0</Start><End>100 0</End></Curve>", 10, 31.415927},
      {"zero length is computed",
       "<Curve rot=\"cw\" radius=\"500\" length=\"0\"><Start>0 0</Start><Center>0 "
       "500</Center><End>0 0</End></Curve>",
       500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Imported in(dir, Document(Alignments(Alignment(c.curve))));
    const auto elements = Elements(in.horizontal);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_DOUBLE_EQ(elements[0]->StartRadius()->Get(), c.radius);
    EXPECT_DOUBLE_EQ(elements[0]->EndRadius()->Get(), c.radius);
    EXPECT_NEAR(elements[0]->Length()->Get(), c.length, 1e-9);
    EXPECT_TRUE(in.document.Completed());
  }
}

TEST(LandXmlImport, SpiralRadiiAndParameter) {
  testsupport::TempDir dir;
  // Infinite radii are stored as 0, and the turn sets the sign of the finite ones. The parameter
  // is √(L·R) next to a straight, so √(120·400) = 219.089023. Between two radii it is √(L / (1/R2
  // − 1/R1)), and it is 0 when both ends share a radius.
  struct Case {
    const char* start;
    const char* end;
    const char* rot;
    double r1, r2, parameter;
  } cases[] = {
      {"INF", "400", "cw", 0, 400, 219.089023},
      {"INF", "400", "ccw", 0, -400, 219.089023},
      {"400", "INF", "cw", 400, 0, 219.089023},
      {"INF", "INF", "cw", 0, 0, 0},
      {"400", "400", "ccw", -400, -400, 0},
      {"1000", "400", "cw", 1000, 400, std::sqrt(120 / (1 / 400.0 - 1 / 1000.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.rot);
    const std::string spiral = std::string("<Spiral length=\"120\" radiusStart=\"") + c.start +
                               "\" radiusEnd=\"" + c.end + "\" rot=\"" + c.rot +
                               "\" spiType=\"clothoid\"><Start>0 0</Start><PI>60 0</PI><End>120 "
                               "1</End></Spiral>";
    Imported in(dir, Document(Alignments(Alignment(spiral))));
    const auto elements = Elements(in.horizontal);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_DOUBLE_EQ(elements[0]->StartRadius()->Get(), c.r1);
    EXPECT_DOUBLE_EQ(elements[0]->EndRadius()->Get(), c.r2);
    EXPECT_NEAR(elements[0]->TransParameter()->Get(), c.parameter, 1e-6);
  }

  // Another spiral type is shown and skipped; the import goes on.
  testsupport::CaptureMessageBox boxes;
  // The line after the skipped spiral is numbered 2, so the spiral still uses a number. Yet the
  // line's stations start at 0, so the spiral adds no length.
  Imported in(dir, Document(Alignments(Alignment(
                       "<Spiral length=\"10\" radiusStart=\"INF\" radiusEnd=\"400\" rot=\"cw\" "
                       "spiType=\"bloss\"><Start>0 0</Start><PI>5 0</PI><End>10 0</End></Spiral>"
                       "<Line><Start>10 0</Start><End>20 0</End></Line>"))));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Spiral type \"bloss\" not supported");
  EXPECT_EQ(boxes.Boxes()[0].caption, "LandXML Import/Export");
  ExpectElements(in.horizontal, {{2, 0, 10, 0, 0, 0, 10, 10, 0, 20, 0, 0, 0}});
}

TEST(LandXmlImport, StopsAndFailures) {
  testsupport::TempDir dir;
  const std::string line = "<Line><Start>0 0</Start><End>10 0</End></Line>";
  const std::string profile = "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI></ProfAlign></Profile>";
  const std::string cant =
      "<Cant name=\"A\" gauge=\"1.5\"><CantStation station=\"0\" appliedCant=\"50\" "
      "curvature=\"cw\"/></Cant>";
  {
    SCOPED_TRACE(
        "Chain: the rest of the CoordGeom and the profile stop; cant and the next "
        "alignment are read");
    // Alignment A holds line, Chain, line, plus profile and cant. The second line and the profile
    // are lost, but the cant's 50 reaches A's first element. B adds its one line, giving two
    // elements and no vertices.
    Imported in(dir,
                Document(Alignments(Alignment(line + "<Chain>1 2</Chain>" + line, profile + cant) +
                                    Alignment(line, "", "B"))));
    const auto elements = Elements(in.horizontal);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_DOUBLE_EQ(elements[0]->startCant.Get(), 50.0);
    EXPECT_EQ(in.vertical.Antall(), 0);
    EXPECT_FALSE(in.document.Completed());
  }
  struct Stop {
    const char* element;
    const char* error;
  } stops[] = {
      {"<Chain>1 2</Chain>", "<Chain> element is unsupported"},
      {"<Arc/>", "Unknown horizontal alignment element in xml: \"Arc"},
  };
  // Either stop keeps the line before it and drops the rest of the CoordGeom and the profile,
  // leaving the text shown in LastError.
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.element);
    Imported in(dir, Document(Alignments(Alignment(line + s.element + line, profile))));
    EXPECT_EQ(in.document.LastError(), s.error);
    EXPECT_EQ(Elements(in.horizontal).size(), 1u);
    EXPECT_EQ(in.vertical.Antall(), 0);
  }
  // A missing required attribute ends the load; what came before stays.
  const char* missing[] = {
      "<Curve radius=\"5\"><Start>0 0</Start><End>1 0</End></Curve>",
      "<Spiral length=\"1\" radiusStart=\"INF\" radiusEnd=\"5\" rot=\"cw\"><Start>0 0</Start>"
      "<PI>0 0</PI><End>1 0</End></Spiral>",
  };
  // The Curve lacks rot and the Spiral lacks spiType. Each ends the load with the generic error
  // and leaves Loaded false, while the first line stays in the list.
  for (const char* element : missing) {
    SCOPED_TRACE(element);
    Imported in(dir, Document(Alignments(Alignment(line + element + line))));
    EXPECT_EQ(in.document.LastError(), "Unknown error in load( )");
    EXPECT_FALSE(in.document.Loaded());
    EXPECT_EQ(Elements(in.horizontal).size(), 1u);
  }
  {
    SCOPED_TRACE("profile element without its attribute");
    // The CircCurve lacks its required attribute, so the load ends after the PVI before it, which
    // remains as the one vertex.
    Imported in(
        dir,
        Document(Alignments(Alignment(line,
                                      "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI><CircCurve>5 "
                                      "2</CircCurve></ProfAlign></Profile>"))));
    EXPECT_EQ(in.document.LastError(), "Unknown error in load( )");
    EXPECT_EQ(in.vertical.Antall(), 1);
  }

  // The entry: 1 only for a complete read.
  CqSporopElementList horizontal(1);
  DT_Nodeliste vertical(1);
  CString stopped(WriteFile(dir, Document(Alignments(Alignment(line + "<Arc/>")))).c_str());
  EXPECT_EQ(railex_GetLandXMLAlignment(stopped, &horizontal, &vertical), 0);
  CString nowhere("/no/such/file.xml");
  EXPECT_EQ(railex_GetLandXMLAlignment(nowhere, &horizontal, &vertical), 0);
  CString refused(WriteFile(dir, "<!DOCTYPE LandXML SYSTEM \"http://127.0.0.1:9/x.dtd\">" +
                                     Document(Alignments(Alignment(line))))
                      .c_str());
  EXPECT_EQ(railex_GetLandXMLAlignment(refused, &horizontal, &vertical), 0);
  EXPECT_EQ(horizontal.Antall(), 1);  // only the stopped file's first line
  CString good(WriteFile(dir, Document(Alignments(Alignment(line)))).c_str());
  EXPECT_EQ(railex_GetLandXMLAlignment(good, nullptr, &vertical), 0);
  EXPECT_EQ(LandXmlImEx().ImportLandXmlAlignment(good, &horizontal, nullptr), -1);
}

TEST(LandXmlImport, ProfilesAndPointReferences) {
  testsupport::TempDir dir;
  // The Start refers to point B by its name alone. The End uses the whole key: code C, the
  // separator, then the name. Both resolve to (3, 4).
  const std::string line = "<Line><Start pntRef=\"B\"/><End pntRef=\"C\u00A7B\"/></Line>";
  // A parabola as first or last child has no grade on one side: dropped.
  Imported in(
      dir,
      Document("<CgPoints><CgPoint name=\"B\" code=\"C\">3 4</CgPoint></CgPoints>" +
               Alignments(Alignment(line,
                                    "<Profile><ProfAlign name=\"p\"><ParaCurve length=\"10\">0 "
                                    "1</ParaCurve><PVI>100 0</PVI><ParaCurve length=\"60\">200 "
                                    "-1</ParaCurve><PVI>300 1</PVI><ParaCurve length=\"9\">400 "
                                    "0</ParaCurve></ProfAlign></Profile>"))));
  // The middle ParaCurve of length 60 joins the grades -1/100 and 2/100, so its radius is 60 /
  // 0.03 = 2000. The PVIs keep radius 0.
  ExpectVertices(in.vertical, {{100, 0, 0}, {200, -1, 2000}, {300, 1, 0}});
  // The start by the point's name, the end by its whole key.
  const auto elements = Elements(in.horizontal);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_DOUBLE_EQ(elements[0]->StartPoint()->x(), 3.0);
  EXPECT_DOUBLE_EQ(elements[0]->StartPoint()->y(), 4.0);
  EXPECT_DOUBLE_EQ(elements[0]->EndPoint()->x(), 3.0);
  EXPECT_DOUBLE_EQ(elements[0]->EndPoint()->y(), 4.0);
  GeoPoint found(0.0);
  // The key literal is split so the B after \xA7 is not taken as another hex digit. A name that is
  // no key, such as Z, is not found.
  EXPECT_TRUE(
      in.document.LookupCgPoint("C\xA7"
                                "B",
                                &found));
  EXPECT_DOUBLE_EQ(found.X(), 3.0);
  EXPECT_FALSE(in.document.LookupCgPoint("Z", &found));
}
