#pragma once
// Input records for the end-to-end runs of the element drivers, and a run
// helper that reads the result records back.
#include <engine/testing/zolk_engine.h>
#include "zolk_geo.h"
#include "zolk_storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The checks every end-to-end run that should succeed starts with: it ran,
// it wrote n elements, and they join up. A macro so that the fatal checks
// end the calling test and every failure names the line it came from.
#define ASSERT_E2E_ELEMENTS(run, n)                                                        \
  do {                                                                                     \
    ASSERT_TRUE((run).ok) << (run).why << "\n" << (run).feeder.ReportText();               \
    ASSERT_EQ((run).elements.size(), n) << (run).feeder.ReportText();                      \
    EXPECT_TRUE(testsupport::CheckAlignment((run).elements)) << (run).feeder.ReportText(); \
  } while (0)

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

// A right-turning clothoid of parameter a leaving its origin o (x, y) with
// axis direction w: its point at distance s from the origin.
inline Pt ClothoidAt(Pt o, double w, double a, double s) {
  double lx, ly;
  ZolkClothoidPoint(s * s / (2 * a * a), lx, ly, a);
  return {o.x + lx * std::cos(w) - ly * std::sin(w), o.y + lx * std::sin(w) + ly * std::cos(w)};
}
// The origin of that clothoid when its point at distance s lies at p with
// direction t.
inline Pt ClothoidOrigin(Pt p, double t, double a, double s) {
  const double w = t - s * s / (2 * a * a);
  const Pt rel = ClothoidAt({0, 0}, w, a, s);
  return {p.x - rel.x, p.y - rel.y};
}

// Point of the circle about (cx, cy) of signed radius r where the
// direction of travel is t.
inline Pt ArcAt(double cx, double cy, double r, double t) {
  return {cx + r * std::sin(t), cy - r * std::cos(t)};
}

// Lays an element of length len whose curvature runs linearly from k0 to
// k1 (1 / radius, positive turning towards +y), starting at p with direction
// t: returns its end point and turns t to its end direction. Simpson's rule
// over 2000 steps, far below the engine's tolerances.
inline Pt LayElement(Pt p, double& t, double k0, double k1, double len) {
  const int n = 2000;
  const double h = len / n;
  double x = 0, y = 0;
  for (int i = 0; i <= n; ++i) {
    const double s = i * h;
    const double phi = t + k0 * s + (k1 - k0) * s * s / (2.0 * len);
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    x += w * std::cos(phi);
    y += w * std::sin(phi);
  }
  t += k0 * len + (k1 - k0) * len / 2.0;
  return {p.x + x * h / 3.0, p.y + y * h / 3.0};
}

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
