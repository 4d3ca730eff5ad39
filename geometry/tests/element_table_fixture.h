#pragma once
// The sample alignment of the element-table file tests and the folder of
// its expected files (testdata/geometry, written by make_element_tables.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <base/DT_Double.h>
#include <base/WinQds.h>
#include <base/testing/raw_files.h>
#include <geometry/CqPolyLine.h>
#include <geometry/SegmentType.h>
#include <geometry/testing/elements.h>

namespace element_table_test {

inline std::string Expected(const std::string& name) {
  return Les(std::string(TESSMAR_TESTDATA_DIR) + "/geometry/" + name);
}

// A straight heading +y, a right-hand arc of radius 100 over an eighth of a
// turn and a straight heading 50 gon that ends 12.5 high. With segments the
// first element carries "Fast" and the third "Lengde".
inline void BuildRoute7(CqPolyLine* line, bool segments = true, bool height = true) {
  using geometry::testing::NewArc;
  using geometry::testing::NewStraight;
  using geometry::testing::Set;
  constexpr double kArcEndX = 1029.2893218813452, kArcEndY = 2170.7106781186548;
  constexpr double kArcLength = 78.53981633974483;
  CqPolyElement* first = NewStraight(1000.0, 2000.0, 1000.0, 2100.0, 0.0);
  CqPolyElement* arc = NewArc(1000.0, 2100.0, kArcEndX, kArcEndY, 100.0, kArcLength, 100.0);
  const double s1 = 100.0 + kArcLength;
  CqPolyElement* last =
      NewStraight(kArcEndX, kArcEndY, 1100.0, 2241.4213562373095, s1, 0.0, height ? 12.5 : 0.0);
  Set(last, &CqPolyElement::Length, 100.0);
  Set(last, &CqPolyElement::EndSTA, s1 + 100.0);
  first->ElementNumber(1);
  arc->ElementNumber(2);
  last->ElementNumber(3);
  if (segments) {
    first->PrivateData(new SegmentType("Fast"));
    first->AutoDeletePrivData(1);
    last->PrivateData(new SegmentType("Lengde"));
    last->AutoDeletePrivData(1);
  }
  line->AddElement(first);
  line->AddElement(arc);
  line->AddElement(last);
  Streng name("Route 7");
  line->LirumData()->ObjectName(&name);
}

// The names of the files in a folder.
inline std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The last error code, and a known value put there before a call.
inline int LastCode() { return WINQDS00_ErrCode(-9999); }
inline void SetCode(int code) { WINQDS00_ErrCode(code); }

inline std::string RecordedName(CqPolyLine* line) {
  Streng name;
  line->InitiatedFromFile(&name, 0);
  return name.c_str();
}

}  // namespace element_table_test
