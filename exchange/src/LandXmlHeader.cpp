// The header of a new LandXML document (declaration, root with namespaces,
// date and time, Units, Application, Project) and its saving, laid out one
// element a line with tab indentation.
#include <cstring>
#include <string>

#include <platform/clock.h>
#include <platform/files.h>
#include <platform/numfmt.h>

#include "LandXmlImEx.h"
#include "TextLines.h"

using platform::XmlNode;

namespace {

// Bound to the xsi prefix on the root, so that the root's schemaLocation attribute is read in that
// namespace.
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
// The declaration design systems expect at the head of the file.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// Splits the zone offset into hours and minutes: -90 minutes is written as "-01:30".
constexpr int kMinutesPerHour = 60;

// The local clock, with the zone's offset when it is not UTC.
std::string TimeText(const platform::DateTime& now) {
  std::string text = platform::FormatString("%02i:%02i:%02i", now.hour, now.minute, now.second);
  if (now.utcOffsetMinutes != 0) {
    // The magnitude is split and the sign is written on its own, since / and % of a negative
    // offset would give negative parts; 330 minutes west gives "-05:30", so 14:05:09 there reads
    // "14:05:09-05:30".
    const int offset = now.utcOffsetMinutes < 0 ? -now.utcOffsetMinutes : now.utcOffsetMinutes;
    text += platform::FormatString("%c%02i:%02i", now.utcOffsetMinutes < 0 ? '-' : '+',
                                   offset / kMinutesPerHour, offset % kMinutesPerHour);
  }
  return text;
}

}  // namespace

// Builds the root from one text rather than node by node, so the default namespace, schema
// location, date, time and version arrive together; each Write method below appends to the root
// and moves currentParent, so currentParent ends on a Project in both branches.
bool LandXmlImEx::CreateLandXmlDocument(bool keepExisting) {
  if (!document_.IsLoaded()) {
    const platform::DateTime now = platform::CurrentDateTime();
    // Versions 1 and 2 give "1.2", used both for the version attribute and for the schema file
    // name LandXML-1.2.xsd after the namespace.
    const std::string version = platform::FormatString("%d.%d", versionMajor_, versionMinor_);
    const std::string text =
        std::string(kDeclaration) + "<LandXML xmlns=\"" + namespaceAddress_ + "\" xmlns:xsi=\"" +
        kSchemaInstance + "\" xsi:schemaLocation=\"" + namespaceAddress_ + " " + namespaceAddress_ +
        "/LandXML-" + version + ".xsd\" date=\"" +
        platform::FormatString("%04i-%02i-%02i", now.year, now.month, now.day) + "\" time=\"" +
        TimeText(now) + "\" version=\"" + version + "\"/>";
    if (document_.LoadBytes(text) != platform::XmlDocument::LoadResult::kOk) return false;
    // A document made here is selected through "lx:", so Select finds the elements created in
    // namespaceAddress_.
    document_.SetSelectionNamespace("lx", namespaceAddress_.c_str());
    selectionPrefix_ = "lx:";
  }
  const XmlNode root = document_.DocumentElement();
  if (root.IsNull()) return false;
  if (keepExisting) {
    currentParent = root.SelectSingleNode(Select("Project").c_str());
    if (currentParent.IsNull()) WriteProject();
    return true;
  }
  // This call order fixes the order of the root's children: Units, Application, Project.
  WriteUnits();
  WriteApplication();
  WriteProject();
  return true;
}

void LandXmlImEx::WriteUnits() {
  XmlNode units = document_.CreateElement("Units", namespaceAddress_.c_str());
  XmlNode metric = document_.CreateElement("Metric", namespaceAddress_.c_str());
  // Angles and directions are declared in radians, matching the directions in [0, 2 pi) that the
  // geometry writers compute.
  static constexpr const char* kMetric[][2] = {
      {"areaUnit", "squareMeter"},    {"linearUnit", "meter"},  {"volumeUnit", "cubicMeter"},
      {"temperatureUnit", "celsius"}, {"pressureUnit", "mmHG"}, {"angularUnit", "radians"},
      {"directionUnit", "radians"},
  };
  for (const auto& attribute : kMetric) metric.SetAttribute(attribute[0], attribute[1]);
  units.AppendChild(metric);
  document_.DocumentElement().AppendChild(units);
  units.RemoveAttribute("xmlns");
  currentParent = units;
}

void LandXmlImEx::WriteApplication() {
  XmlNode application = document_.CreateElement("Application", namespaceAddress_.c_str());
  application.SetAttribute("name", kApplicationName);
  application.SetAttribute("manufacturer", kManufacturer);
  application.SetAttribute("version", XmlText(railex::TrimText(std::string(GetProductVersion()))));
  application.SetAttribute("manufacturerURL", kManufacturerUrl);
  XmlNode author = document_.CreateElement("Author", namespaceAddress_.c_str());
  // An explicit createdBy wins over the logged-on user's name; either one is cut to kCreatedByMax
  // characters before it is made XML-safe.
  std::string by = createdBy.empty() ? platform::CurrentUserName() : createdBy;
  if (by.size() > kCreatedByMax) by.resize(kCreatedByMax);
  author.SetAttribute("createdBy", XmlText(by));
  application.AppendChild(author);
  document_.DocumentElement().AppendChild(application);
  currentParent = application;
}

void LandXmlImEx::WriteProject() {
  XmlNode project = document_.CreateElement("Project", namespaceAddress_.c_str());
  project.SetAttribute("name", "");
  document_.DocumentElement().AppendChild(project);
  currentParent = project;
}

// Appended to the root after whatever the root already holds, not placed before Project.
void LandXmlImEx::WriteCoordinateSystem(const std::string& name, const std::string& fileLocation) {
  XmlNode system = document_.CreateElement("CoordinateSystem", namespaceAddress_.c_str());
  system.SetAttribute("name", XmlText(name));
  system.SetAttribute("fileLocation", XmlText(fileLocation));
  document_.DocumentElement().AppendChild(system);
  currentParent = system;
}

CString LandXmlImEx::GetProductVersion() { return CString(platform::ProductVersion().c_str()); }

bool LandXmlImEx::SaveLandXml(const char* path) {
  const XmlNode root = document_.DocumentElement();
  if (path == nullptr || root.IsNull()) {
    lastError_ = kErrorSave;
    return false;
  }
  // Indenting inserts text nodes, so a second save finds text in every indented element and adds
  // no more.
  IndentNode(document_, root, 0);
  // The library writes its own declaration; the file carries ours.
  std::string bytes = document_.ToBytes(false);
  // Only a leading declaration is replaced, up to its "?>"; output without one is written as it
  // is.
  if (bytes.compare(0, 5, "<?xml") == 0) {
    const std::size_t end = bytes.find("?>");
    if (end != std::string::npos) bytes.replace(0, end + 2, kDeclaration);
  }
  if (!platform::ReplaceFileContents(path, bytes, false)) {
    lastError_ = kErrorSave;
    return false;
  }
  return true;
}

void LandXmlImEx::IndentNode(platform::XmlDocument& document, XmlNode node, int level) {
  // The children are taken before any text node is inserted, so the inserted whitespace is never
  // visited or indented.
  const std::vector<XmlNode> children = node.ChildNodes();
  bool hasText = false;
  bool hasElement = false;
  for (const XmlNode& child : children) {
    if (child.NodeType() == XmlNode::kText) {
      hasText = true;
    } else if (child.NodeType() == XmlNode::kElement) {
      hasElement = true;
      IndentNode(document, child, level + 1);
    }
  }
  // A node holding text, such as a point's coordinates, keeps its content exactly, and an empty
  // node gets no whitespace.
  if (hasText || !hasElement) return;
  const std::string inner = "\n" + std::string(static_cast<std::size_t>(level) + 1, '\t');
  const std::string outer = "\n" + std::string(static_cast<std::size_t>(level), '\t');
  // At level 0 each child gets "\n\t" before it and the closing tag gets "\n"; at level 1 these
  // become "\n\t\t" and "\n\t".
  for (const XmlNode& child : children) node.InsertBefore(document.CreateTextNode(inner), child);
  node.AppendChild(document.CreateTextNode(outer));
}
