/*
 * Checks the header that CreateLandXmlDocument writes and the bytes that SaveLandXml puts on disk.
 * Each test pins the clock, user name and application version through CaptureClock. It then
 * creates a document on a fresh LandXmlImEx and reads attributes back from the root element or
 * from the saved file. After the header, currentParent points at the Project element, which is
 * where the layout test appends its own nodes.
 */
#include <gtest/gtest.h>

#include <string>

#include <platform/clock.h>
#include <platform/files.h>
#include <testsupport/capture_clock.h>
#include <testsupport/tempdir.h>

#include "LandXmlImEx.h"
#include "landxml_export_fixture.h"
#include "landxml_fixture.h"

using namespace landxmltest;
using platform::XmlNode;

namespace {

// Reads one attribute of the document element by name and returns it by value.
std::string RootAttribute(LandXmlImEx& object, const char* name) {
  std::string value;
  object.Document().DocumentElement().GetAttribute(name, &value);
  return value;
}

}  // namespace

// The local date and clock with the zone's true offset; none at UTC.
TEST(LandXmlHeader, DateAndTimeWithTheLocalOffset) {
  // PinnedClock takes the day, the local hour and the zone offset in minutes. 60 prints +01:00,
  // 330 prints +05:30, and -45 prints -00:45, keeping the sign on a zero hour; 0 prints no suffix.
  // The date is the local one, so the case just after local midnight carries the later day.
  const struct {
    platform::DateTime local;
    const char* date;
    const char* time;
  } cases[] = {
      {PinnedClock(14, 14, 0), "2026-12-14", "14:05:09"},
      {PinnedClock(14, 14, 60), "2026-12-14", "14:05:09+01:00"},
      {PinnedClock(14, 9, -300), "2026-12-14", "09:05:09-05:00"},
      {PinnedClock(14, 19, 330), "2026-12-14", "19:05:09+05:30"},
      {PinnedClock(15, 0, 60), "2026-12-15", "00:05:09+01:00"},  // just after local midnight
      {PinnedClock(14, 23, -45), "2026-12-14", "23:05:09-00:45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    testsupport::CaptureClock clock(c.local);
    LandXmlImEx object;
    ASSERT_TRUE(object.CreateLandXmlDocument(false));
    EXPECT_EQ(RootAttribute(object, "date"), c.date);
    EXPECT_EQ(RootAttribute(object, "time"), c.time);
    EXPECT_EQ(RootAttribute(object, "version"), "1.1");
  }
}

TEST(LandXmlHeader, ChildrenAndAuthor) {
  // The user name fills an empty createdBy. The tab, blanks and newline around the application
  // version are trimmed before it is written.
  testsupport::CaptureClock clock(PinnedClock(14, 14, 0), "surveyor", "\t 7.1.0 \n");
  const std::string longText(700, 'c');
  const struct {
    std::string createdBy;
    std::string expected;
  } cases[] = {
      {"", "surveyor"},
      {"Calculated by me", "Calculated by me"},
      {longText, std::string(599, 'c')},
      {"bell\x07 and tab\t", "bell? and tab\t"},
  };
  // createdBy is cut to 599 characters. A control character such as the bell becomes a question
  // mark, while a tab is kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.substr(0, 20));
    LandXmlImEx object;
    object.createdBy = c.createdBy;
    ASSERT_TRUE(object.CreateLandXmlDocument(false));
    const XmlNode root = object.Document().DocumentElement();
    std::string names;
    for (const XmlNode& child : root.ChildNodes()) names += child.NodeName() + " ";
    EXPECT_EQ(names, "Units Application Project ");
    std::string value;
    const XmlNode application = root.SelectSingleNode("lx:Application");
    application.GetAttribute("version", &value);
    EXPECT_EQ(value, "7.1.0");
    application.SelectSingleNode("lx:Author").GetAttribute("createdBy", &value);
    EXPECT_EQ(value, c.expected);
    // GetAttribute succeeds for the Project name, so the attribute is written even though it is
    // empty.
    EXPECT_TRUE(root.SelectSingleNode("lx:Project").GetAttribute("name", &value));
    EXPECT_EQ(value, "");
    // The header leaves the Project as the current parent.
    EXPECT_EQ(object.currentParent, root.SelectSingleNode("lx:Project"));
  }
}

// One element a line, a tab a level; text content stays as it is, and the
// namespace is declared on the root only.
TEST(LandXmlHeader, SavedLayout) {
  testsupport::CaptureClock clock(PinnedClock(14, 14, 0), "surveyor", "1.0");
  testsupport::TempDir dir;
  LandXmlImEx object;
  ASSERT_TRUE(object.CreateLandXmlDocument(false));
  platform::XmlDocument& xml = object.Document();
  XmlNode project = object.currentParent;
  XmlNode note = xml.CreateElement("Note", kNamespace11);
  note.AppendChild(xml.CreateTextNode("  two  blanks "));
  XmlNode mixed = xml.CreateElement("Mixed", kNamespace11);
  mixed.AppendChild(xml.CreateTextNode("a"));
  mixed.AppendChild(xml.CreateElement("B", kNamespace11));
  project.AppendChild(note);
  project.AppendChild(xml.CreateComment("c"));
  project.AppendChild(mixed);
  const std::string path = dir.File("layout.xml");
  ASSERT_TRUE(object.SaveLandXml(path.c_str()));
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileContents(path.c_str(), &bytes));
  // Attributes keep the order in which they were set, and empty elements close themselves. An
  // element holding text keeps its content on one line without added indentation, as Mixed shows.
  // The comment is indented like an element.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.landxml.org/schema/LandXML-1.1 "
      "http://www.landxml.org/schema/LandXML-1.1/LandXML-1.1.xsd\" date=\"2026-12-14\" "
      "time=\"14:05:09\" version=\"1.1\">\n"
      "\t<Units>\n"
      "\t\t<Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
      "temperatureUnit=\"celsius\" pressureUnit=\"mmHG\" angularUnit=\"radians\" "
      "directionUnit=\"radians\"/>\n"
      "\t</Units>\n"
      "\t<Application name=\"Kelvaro\" manufacturer=\"Quorran Solutions Brasko AS\" "
      "version=\"1.0\" manufacturerURL=\"www.quorran.no\">\n"
      "\t\t<Author createdBy=\"surveyor\"/>\n"
      "\t</Application>\n"
      "\t<Project name=\"\">\n"
      "\t\t<Note>  two  blanks </Note>\n"
      "\t\t<!--c-->\n"
      "\t\t<Mixed>a<B/></Mixed>\n"
      "\t</Project>\n"
      "</LandXML>\n";
  EXPECT_EQ(bytes, expected);
}

TEST(LandXmlHeader, FailedSave) {
  testsupport::TempDir dir;
  LandXmlImEx object;
  // Saving before any document exists fails with kErrorSave. So does a path that names the
  // temporary directory itself.
  EXPECT_FALSE(object.SaveLandXml(dir.File("x.xml").c_str()));  // nothing to save
  EXPECT_EQ(object.LastError(), LandXmlImEx::kErrorSave);
  ASSERT_TRUE(object.CreateLandXmlDocument(false));
  // A folder in the way of the file.
  EXPECT_FALSE(object.SaveLandXml(dir.Path().c_str()));
  EXPECT_EQ(object.LastError(), LandXmlImEx::kErrorSave);
}

TEST(LandXmlHeader, KeepExistingAndCoordinateSystem) {
  LandXmlImEx object;
  ASSERT_TRUE(object.CreateLandXmlDocument(false));
  const XmlNode root = object.Document().DocumentElement();
  // Clearing currentParent and creating again with true keeps the existing document. The Project
  // is found again as the current parent and is not added a second time.
  object.currentParent = XmlNode();
  ASSERT_TRUE(object.CreateLandXmlDocument(true));
  EXPECT_EQ(object.currentParent, root.SelectSingleNode("lx:Project"));
  std::vector<XmlNode> projects;
  root.SelectNodes("lx:Project", &projects);
  EXPECT_EQ(projects.size(), 1u);
  // Control characters in the file location become question marks, as in createdBy.
  object.WriteCoordinateSystem("UTM 32", "a\x01.prj");
  std::string value;
  root.SelectSingleNode("lx:CoordinateSystem").GetAttribute("fileLocation", &value);
  EXPECT_EQ(value, "a?.prj");
}
