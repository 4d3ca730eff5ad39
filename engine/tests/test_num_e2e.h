#pragma once
// Input records for the end-to-end runs of the element drivers, and a run
// helper that reads the result records back.
#include "testsupport/zolk_engine.h"
#include "zolk_storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zolktest {

using testsupport::ZolkValue;

// First 02 record of an element.
inline std::string Rec02a(int number, double r1, double r2, double a, double length = 0,
                          int arcCode = 0) {
  return "02 " + std::to_string(number) + " " + ZolkValue(r1) + " " + ZolkValue(r2) + " " +
         ZolkValue(a) + " " + ZolkValue(length) + " " + ZolkValue(arcCode);
}
// Second 02 record: points given x first, then the part and remaining
// lengths, the offsets and the segment codes.
inline std::string Rec02b(double x1, double x2, double y1, double y2, int code1, int code2 = 0,
                          double part = 0, double rest = 0) {
  return "02 " + ZolkValue(x1) + " " + ZolkValue(x2) + " " + ZolkValue(y1) + " " + ZolkValue(y2) +
         " " + ZolkValue(part) + " " + ZolkValue(rest) + " - - " + std::to_string(code1) + " " +
         (code2 ? std::to_string(code2) : std::string("-"));
}

// Point at distance s from (x0, y0) in direction t (from x towards y).
struct Pt {
  double x, y;
};
inline Pt Along(Pt p, double t, double s) { return {p.x + s * std::cos(t), p.y + s * std::sin(t)}; }

struct E2eRun {
  testsupport::ZolkFeeder feeder;
  std::vector<testsupport::ZolkResultElement> elements;
  std::string why;
  bool ok = false;

  void Run(const std::vector<std::string>& elementRecords) {
#ifdef TESSMAR_TESTDATA_DIR
    feeder.LoadTexts(testsupport::ZolkTextFile());
#endif
    zolk::ResetStorageFaults();
    feeder.Run(testsupport::ZolkDataSet(elementRecords));
    // The run stays inside the engine's tables.
    EXPECT_EQ(zolk::StorageFaults(), 0);
    ok = testsupport::ReadResultElements(feeder.results, elements, &why);
  }
  const testsupport::ZolkResultElement* Element(int number) const {
    for (const auto& e : elements)
      if (std::fabs(e.number - number) < 0.5) return &e;
    return nullptr;
  }
};

}  // namespace zolktest
