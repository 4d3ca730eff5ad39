/*
 * Builds CqPolyElement alignments from plain value rows for the text-format tests, and reads or
 * writes whole files as raw bytes. ElementSpec rows go through FillElement, which FillAlignment
 * applies to each row of a range such as kThreeElements, appending elements in range order. Golden
 * reads expected files from the exchange folder of the test data directory.
 */
#pragma once
// Small builders and file helpers shared by the tests of the text formats.
#include <fstream>
#include <iterator>
#include <string>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>

namespace exchange_test {

// Fields follow the order of the aggregate rows in kThreeElements. The length is stored as given,
// not derived from the stations.
struct ElementSpec {
  int number;
  double startSta, endSta;
  double x1, y1, x2, y2;
  double r1, r2, a;
  double length;
};

// Fills element with the values of spec.
inline void FillElement(CqPolyElement* e, const ElementSpec& s) {
  e->ElementNumber(s.number);
  const DT_Double sta1(s.startSta), sta2(s.endSta), r1(s.r1), r2(s.r2), a(s.a), len(s.length);
  const DT_Punkt p1(s.x1, s.y1, 0.0), p2(s.x2, s.y2, 0.0);
  e->StartSTA(&sta1);
  e->EndSTA(&sta2);
  e->StartRadius(&r1);
  e->EndRadius(&r2);
  e->TransParameter(&a);
  e->Length(&len);
  e->StartPoint(&p1);
  e->EndPoint(&p2);
}

// A straight, a transition and a quarter arc of radius 50.
inline const ElementSpec kThreeElements[] = {
    {1, 0.0, 100.0, 1000.0, 2000.0, 1100.0, 2000.0, 0.0, 0.0, 0.0, 100.0},
    {2, 100.0, 150.0, 1100.0, 2000.0, 1150.0, 2000.0, 0.0, 500.0, 158.114, 50.0},
    {3, 150.0, 228.5398163397448, 1150.0, 2000.0, 1200.0, 2050.0, 50.0, 50.0, 0.0,
     78.53981633974483},
};

// Element lets a test fill a type derived from CqPolyElement; the range order becomes the
// alignment's element order.
template <typename Element = CqPolyElement, typename Range>
void FillAlignment(CqPolyLine* line, const Range& specs) {
  for (const ElementSpec& s : specs) {
    auto* e = new Element();
    FillElement(e, s);
    line->AddElement(e);
  }
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line endings byte for byte, so golden comparisons see exactly what was
  // written.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Golden(const std::string& relative) {
  return FileBytes(std::string(TESSMAR_TESTDATA_DIR) + "/exchange/" + relative);
}

}  // namespace exchange_test
