/*
 * Tests the cant handling of LandXmlImEx both ways. On import, CantStation attributes become
 * CantStation records with units and signs sorted out, FindCantStation picks the station in force,
 * and ImportCant puts start and end cants on the elements of a list or polyline. On export,
 * WriteCantStations turns ElementRecord values into a Cant element that a schema subset accepts
 * and the reader gets back. Import tests load a file built with the fixture helpers, then select
 * the first alignment with the document's namespace prefix before reading it. Export tests build
 * the document by hand and must set the version and alignmentElement before writing, then append
 * cantElement themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <geometry/CqPolyLine.h>
#include <survey/CqSporopElementList.h>
#include <survey/TierTabElementSporop.h>

#include "LandXmlImEx.h"
#include "landxml_fixture.h"

using namespace landxmltest;
using platform::XmlNode;

namespace {

// The first alignment of a loaded document.
XmlNode FirstAlignment(LandXmlImEx& document) {
  // The prefix goes before both element names so that the path matches the namespaced elements of
  // the loaded file.
  const std::string prefix = document.SelectionPrefix();
  return document.Document().DocumentElement().SelectSingleNode(
      (prefix + "Alignments/" + prefix + "Alignment").c_str());
}

// Only the start station is set, since ImportCant looks cants up by station.
TierTabElementSporop* NewElementAt(double station) {
  auto* element = new TierTabElementSporop();
  const DT_Double s(station);
  element->StartSTA(&s);
  return element;
}

}  // namespace

// Values below 1 are read as metres and scaled to millimetres (0.08 gives 80, 0.99 gives 990),
// while 1.0 and above stay as they are. cw is positive and ccw negative, and a true adverse flips
// the sign. "yes" does not count as adverse, and a missing curvature counts as clockwise.
TEST(LandXmlCant, AppliedCantUnitsAndSigns) {
  testsupport::TempDir dir;
  struct Case {
    const char* attributes;
    double cant;
    int clockwise, adverse;
  } cases[] = {
      {"appliedCant=\"0.08\" curvature=\"cw\"", 80, 1, 0},
      {"appliedCant=\"80\" curvature=\"cw\"", 80, 1, 0},
      {"appliedCant=\"1.0\" curvature=\"cw\"", 1, 1, 0},
      {"appliedCant=\"0.99\" curvature=\"cw\"", 990, 1, 0},
      {"appliedCant=\"80\" curvature=\"cw\" adverse=\"true\"", -80, 1, 1},
      {"appliedCant=\"80\" curvature=\"ccw\"", -80, 0, 0},
      {"appliedCant=\"80\" curvature=\"ccw\" adverse=\"1\"", 80, 0, 1},
      {"appliedCant=\"80\" adverse=\"yes\"", 80, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::string cant = std::string("<Cant name=\"A\"><CantStation station=\"5\" ") +
                             c.attributes + " speed=\"90\" cantDeficiency=\"12\"/></Cant>";
    LandXmlImEx document;
    ASSERT_TRUE(document.LoadLandXml(
        WriteFile(dir, Document(Alignments(Alignment("", cant)))).c_str(), true));
    // The outputs are preset to 9 and "kept" because the Cant element here has no gauge or
    // rotationPoint; the checks below show they are left untouched.
    double gauge = 9, constant = 9;
    std::string rotation = "kept";
    const auto stations =
        document.ReadCantStations(FirstAlignment(document), 1.0, 0, &gauge, &constant, &rotation);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_DOUBLE_EQ(stations[0].station, 5.0);
    EXPECT_DOUBLE_EQ(stations[0].appliedCant, c.cant);
    EXPECT_EQ(stations[0].clockwise, c.clockwise);
    EXPECT_EQ(stations[0].adverse, c.adverse);
    EXPECT_DOUBLE_EQ(stations[0].speed, 90.0);
    EXPECT_DOUBLE_EQ(stations[0].cantDeficiency, 12.0);
    // Missing attributes leave the outputs.
    EXPECT_DOUBLE_EQ(gauge, 9.0);
    EXPECT_EQ(rotation, "kept");
  }
}

// The station in force is the last one reached, counting a station up to 0.05 ahead as reached:
// 99.96 gives 20 but 99.94 gives 10. Before the first station the first applies, and after the
// last the last applies. Of the two at 100, 100 itself gives 20 and 150 gives 21.
TEST(LandXmlCant, StationInForce) {
  const std::vector<CantStation> stations = {
      {0, 10, 0, 0, 1, 0}, {100, 20, 0, 0, 1, 0}, {100, 21, 0, 0, 1, 0}, {200, 30, 0, 0, 1, 0}};
  struct Case {
    double station, cant;
  } cases[] = {
      {100, 20},   {99.96, 20},             // 0.04 ahead still applies
      {99.94, 10},                          // 0.06 ahead does not
      {-50, 10},   {500, 30},   {150, 21},  // the later of the two at 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    EXPECT_DOUBLE_EQ(LandXmlImEx::FindCantStation(stations, c.station).appliedCant, c.cant);
  }
  // An empty list gives a station at the asked position with cant 0 and clockwise 1.
  const CantStation none = LandXmlImEx::FindCantStation({}, 42.0);
  EXPECT_DOUBLE_EQ(none.station, 42.0);
  EXPECT_DOUBLE_EQ(none.appliedCant, 0.0);
  EXPECT_EQ(none.clockwise, 1);
}

TEST(LandXmlCant, ImportTakesOnlyWhatTheTargetHolds) {
  testsupport::TempDir dir;
  // The stations are in reverse order in the file (10 before 0), so the results below also prove
  // they are sorted first.
  const std::string cant =
      "<Cant name=\"A\"><CantStation station=\"10\" appliedCant=\"40\" curvature=\"ccw\"/>"
      "<CantStation station=\"0\" appliedCant=\"20\" curvature=\"cw\"/></Cant>";
  LandXmlImEx document;
  ASSERT_TRUE(document.LoadLandXml(
      WriteFile(dir, Document(Alignments(Alignment("", cant)))).c_str(), true));
  const XmlNode alignment = FirstAlignment(document);

  // A list without gauge and constant in the file keeps its own.
  CqSporopElementList list(1);
  list.AddElement(NewElementAt(0));
  list.AddElement(NewElementAt(10));
  document.ImportCant(alignment, 1.0, &list);
  // The file gives no gauge or constant, so the list's defaults survive the import.
  EXPECT_DOUBLE_EQ(list.cantBase, CqSporopElementList::kDefaultCantBase);
  EXPECT_DOUBLE_EQ(list.equilibriumConstant, CqSporopElementList::kDefaultEquilibriumConstant);
  auto* first = TierTabElementSporop::From(static_cast<CqPolyElement*>(list.AktiverForste()));
  auto* second = TierTabElementSporop::From(static_cast<CqPolyElement*>(list.AktiverNeste()));
  // The stations out of order are sorted before the lookup.
  EXPECT_DOUBLE_EQ(first->startCant.Get(), 20.0);
  EXPECT_DOUBLE_EQ(first->endCant.Get(), 40.0);
  EXPECT_DOUBLE_EQ(second->startCant.Get(), 40.0);
  EXPECT_DOUBLE_EQ(second->endCant.Get(), 0.0);

  // A plain alignment: no list fields; a plain element is passed by.
  CqPolyLine plain(1);
  plain.AddElement(NewElementAt(0));
  auto* other = new CqPolyElement();
  plain.AddElement(other);
  plain.AddElement(NewElementAt(10));
  document.ImportCant(alignment, 1.0, &plain);
  auto* a = TierTabElementSporop::From(static_cast<CqPolyElement*>(plain.AktiverForste()));
  // This call steps over the plain CqPolyElement to reach the third element.
  plain.AktiverNeste();
  auto* b = TierTabElementSporop::From(static_cast<CqPolyElement*>(plain.AktiverNeste()));
  // The first element's end cant still comes from station 10, even though a plain element sits
  // between it and the next.
  EXPECT_DOUBLE_EQ(a->endCant.Get(), 40.0);
  EXPECT_DOUBLE_EQ(b->startCant.Get(), 40.0);
  document.ImportCant(alignment, 1.0, nullptr);  // nothing
}

TEST(LandXmlCant, RecordsAndNumbers) {
  RecordList records;
  RecordList::Record record{};
  // First reports false on an empty list. With one record, Next has nowhere to go, yet Current
  // still gives the record.
  EXPECT_FALSE(records.First());
  record[0] = 7;
  records.Append(record);
  EXPECT_TRUE(records.First());
  EXPECT_FALSE(records.Next());
  RecordList::Record out{};
  ASSERT_TRUE(records.Current(&out));
  EXPECT_DOUBLE_EQ(out[0], 7.0);
  Point3DList points;
  points.Append({1, 2, 3});
  points.Append({4, 5, 6});
  ASSERT_TRUE(points.First());
  ASSERT_TRUE(points.Next());
  Point3DList::Record p{};
  ASSERT_TRUE(points.Current(&p));
  EXPECT_DOUBLE_EQ(p[2], 6.0);

  // A radius counts only when it is nonzero, and a positive radius only when it is above 0. A
  // parameter of 0.001 is enough to make a transition but 0.0005 is not, so an element with zero
  // radii and a parameter of 0.001 is both a straight and a transition.
  struct Case {
    double r1, r2, parameter;
    bool radius, positive, transition, straight;
  } cases[] = {
      {0, 0, 0.0005, false, false, false, true},
      {0, 0, 0.001, false, false, true, true},
      {0, -300, 150, true, false, true, false},
      {300, 300, 0, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.parameter);
    ElementRecord r;
    r.startRadius = c.r1;
    r.endRadius = c.r2;
    r.parameter = c.parameter;
    EXPECT_EQ(hasRadius(r), c.radius);
    EXPECT_EQ(hasPositiveRadius(r), c.positive);
    EXPECT_EQ(isTransition(r), c.transition);
    EXPECT_EQ(isStraight(r), c.straight);
  }
  EXPECT_FALSE(ElementRailData().HasValues());

  LandXmlImEx document;
  document.Document().CreateEmpty();
  XmlNode e = document.Document().CreateElement("E");
  document.Document().SetDocumentElement(e);
  // At precision 3, 1.5 is written as "1.500". Infinities leave no attribute at all, and the
  // static form with 0 digits writes 2.4 as "2".
  document.SetPrecision(3);
  document.SetNumberAttribute(e, "a", 1.5);
  document.SetNumberAttribute(e, "b", std::numeric_limits<double>::infinity());
  document.SetNumberAttribute(e, "c", -std::numeric_limits<double>::infinity());
  LandXmlImEx::SetNumberAttribute(e, "d", 2.4, 0);
  std::string text;
  ASSERT_TRUE(e.GetAttribute("a", &text));
  EXPECT_EQ(text, "1.500");
  EXPECT_FALSE(e.HasAttribute("b"));
  EXPECT_FALSE(e.HasAttribute("c"));
  ASSERT_TRUE(e.GetAttribute("d", &text));
  EXPECT_EQ(text, "2");
}

namespace {

// An export document with one alignment named "Main" in version major.minor.
XmlNode StartExport(LandXmlImEx& exporter, int major, int minor) {
  platform::XmlDocument& xml = exporter.Document();
  const std::string ns = LandXmlImEx::NamespaceAddress(major, minor);
  xml.CreateEmpty();
  XmlNode root = xml.CreateElement("LandXML", ns.c_str());
  xml.SetDocumentElement(root);
  root.SetAttribute("date", "2026-12-14");
  root.SetAttribute("time", "10:00:00");
  XmlNode alignments = root.AppendChild(xml.CreateElement("Alignments", ns.c_str()));
  XmlNode alignment = alignments.AppendChild(xml.CreateElement("Alignment", ns.c_str()));
  alignment.SetAttribute("name", "Main");
  alignment.SetAttribute("length", "0");
  alignment.SetAttribute("staStart", "0");
  XmlNode line = alignment.AppendChild(xml.CreateElement("CoordGeom", ns.c_str()))
                     .AppendChild(xml.CreateElement("Line", ns.c_str()));
  line.AppendChild(xml.CreateElement("Start", ns.c_str())).AppendChild(xml.CreateTextNode("0 0"));
  line.AppendChild(xml.CreateElement("End", ns.c_str())).AppendChild(xml.CreateTextNode("1 0"));
  exporter.SetVersion(major, minor);
  exporter.alignmentElement = alignment;
  return alignment;
}

// Record 0 ends at station 100 with 80 mm clockwise and speed 100. Record 1 starts with that same
// end and ends at 200, counterclockwise with 0.4 mm and a deficiency of 30. Record 2 holds
// nothing.
std::vector<ElementRecord> HandFilledRecords() {
  std::vector<ElementRecord> records(3);
  records[0].station = 100;
  records[0].end.cant = 80;
  records[0].end.speed = 100;
  records[0].end.clockwise = 1;
  records[0].end.cantOffsetStart = 0;
  records[0].end.cantOffsetEnd = 0;
  records[1].station = 200;
  records[1].start = records[0].end;
  records[1].end.cant = 0.4;  // millimetres: whole, it is 0
  records[1].end.cantDeficiency = 30;
  records[1].end.clockwise = 0;
  records[1].end.cantOffsetStart = 0;
  records[1].end.cantOffsetEnd = 0;
  records[2].station = 300;  // no values: nothing written
  return records;
}

}  // namespace

TEST(LandXmlCant, WrittenCantReadsBack) {
  testsupport::TempDir dir;
  LandXmlImEx exporter;
  // A gauge of 0 comes out as 1.500000 in the Cant element below.
  exporter.cantGauge = 0.0;  // written as the standard gauge
  XmlNode alignment = StartExport(exporter, 1, 1);
  exporter.WriteCantStations(HandFilledRecords());
  ASSERT_FALSE(exporter.cantElement.IsNull());
  alignment.AppendChild(exporter.cantElement);
  const std::string bytes = exporter.Document().ToBytes(true);
  EXPECT_NE(bytes.find("<Cant name=\"Main\" gauge=\"1.500000\" rotationPoint=\"center\">"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("appliedCant=\"80.000\""), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("transitionType"), std::string::npos) << bytes;

  // Our schema takes it, and the import reads it back.
  platform::XmlDocument written;
  // The written bytes must load and then validate against the LandXML 1.1 schema subset in the
  // fixtures.
  ASSERT_EQ(written.LoadBytes(bytes), platform::XmlDocument::LoadResult::kOk)
      << written.LastError() << bytes;
  std::string error;
  EXPECT_TRUE(
      platform::ValidateXmlSchemaFile(written, Fixture("landxml-1.1-subset.xsd").c_str(), &error))
      << error;
  LandXmlImEx importer;
  ASSERT_TRUE(importer.LoadLandXml(WriteFile(dir, bytes).c_str(), true));
  double gauge = 0, constant = 0;
  std::string rotation;
  const auto stations =
      importer.ReadCantStations(FirstAlignment(importer), 1.0, 0, &gauge, &constant, &rotation);
  EXPECT_DOUBLE_EQ(gauge, 1.5);
  EXPECT_EQ(rotation, "center");
  struct Expected {
    double station, cant, deficiency, speed;
    int clockwise;
  } expected[] = {
      {100, 80, 0, 100, 1},
      {200, -80, 30, 0, 0},  // the cant before the change, in the new block's sense
      {200, 0, 30, 0, 0},    // 0.4 mm is no cant, not 400 mm
  };
  ASSERT_EQ(stations.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(stations[i].station, expected[i].station);
    EXPECT_DOUBLE_EQ(stations[i].appliedCant, expected[i].cant);
    EXPECT_DOUBLE_EQ(stations[i].cantDeficiency, expected[i].deficiency);
    EXPECT_DOUBLE_EQ(stations[i].speed, expected[i].speed);
    EXPECT_EQ(stations[i].clockwise, expected[i].clockwise);
  }

  // LandXML 1.0 has no cant: nothing is written.
  LandXmlImEx old;
  StartExport(old, 1, 0);
  old.WriteCantStations(HandFilledRecords());
  // For version 1.0 no Cant element is made, yet cantMade is still set.
  EXPECT_TRUE(old.cantElement.IsNull());
  EXPECT_TRUE(old.cantMade);
}
