#pragma once
// Small LandXML documents for the LandXML tests: a file around a CoordGeom,
// written to a temporary folder, and the paths of the hand-made fixtures.
#include <string>

#include <platform/files.h>
#include <testsupport/tempdir.h>

namespace landxmltest {

inline constexpr const char* kNamespace11 = "http://www.landxml.org/schema/LandXML-1.1";

inline std::string Fixture(const char* name) {
  return std::string(TESSMAR_TESTDATA_DIR) + "/landxml/" + name;
}

// A LandXML 1.1 document (or one without namespace) with the units given and
// body inside the root.
inline std::string Document(const std::string& body, bool withNamespace = true,
                            const std::string& units = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LandXML ";
  if (withNamespace) text += "xmlns=\"" + std::string(kNamespace11) + "\" ";
  text += "date=\"2026-12-14\" time=\"10:00:00\" version=\"1.1\">\n";
  if (!units.empty()) text += "<Units>" + units + "</Units>\n";
  return text + body + "\n</LandXML>\n";
}

// One alignment starting at station 0 with the CoordGeom children given and
// more (profiles, cant) after the CoordGeom.
inline std::string Alignment(const std::string& coordGeom, const std::string& more = "",
                             const std::string& name = "A") {
  return "<Alignment name=\"" + name + "\" length=\"0\" staStart=\"0\"><CoordGeom>" + coordGeom +
         "</CoordGeom>" + more + "</Alignment>";
}

inline std::string Alignments(const std::string& alignments) {
  return "<Alignments>" + alignments + "</Alignments>";
}

// Writes text into the folder as name and returns its path.
inline std::string WriteFile(const testsupport::TempDir& dir, const std::string& text,
                             const char* name = "file.xml") {
  const std::string path = dir.File(name);
  platform::ReplaceFileContents(path.c_str(), text, false);
  return path;
}

}  // namespace landxmltest
