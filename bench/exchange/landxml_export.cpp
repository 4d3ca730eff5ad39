// The LandXML export of a generated alignment of 1,000 and 10,000 elements
// (straight, clothoid, arc, clothoid, by turns to either side, continuous),
// with a profile vertex and a cant per element, written to a scratch file.
// The tangent directions of every curve and clothoid are projections onto
// the whole alignment: this shows whether the export stays near n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include <exchange/TrackDocument.h>
#include <exchange/testing/track_document.h>
#include <platform/files.h>

#include "LandXmlExport.h"

namespace {

constexpr double kRadius = 600.0;
constexpr double kParameter = 300.0;  // clothoids of 150 m
constexpr double kStraight = 80.0;
constexpr double kArc = 120.0;

struct Walker {
  double x = 0, y = 0, heading = 0, station = 0;
  int number = 0;

  // Appends an element ending at the displacement (along, across) of the
  // current heading, turning the heading by turn.
  void Add(TrackDocument* doc, double length, double along, double across, double turn, double r1,
           double r2, double a) {
    const double c = std::cos(heading), s = std::sin(heading);
    const double ex = x + along * c - across * s, ey = y + along * s + across * c;
    exchange::testing::ElementSpec spec{station, station + length, x, y, ex, ey, r1, r2, a};
    spec.startCant = r1 == 0.0 && r2 == 0.0 ? 0.0 : 90.0;
    spec.speed = 120;
    doc->ResultAlignment.AddElement(exchange::testing::NewTrackElement(spec, ++number));
    doc->PldPoints.LeggTil(
        new DT_Punkt(station, 100.0 + (number % 7) * 0.5, number % 3 ? 0 : 8000));
    x = ex;
    y = ey;
    heading += turn;
    station += length;
  }
};

void Generate(TrackDocument* doc, int elements) {
  Walker w;
  const double l = kParameter * kParameter / kRadius;
  const double tau = l / (2.0 * kRadius);
  double along = 0, across = 0;
  exchange::testing::ClothoidPoint(l, kParameter, &along, &across);
  for (int i = 0; w.number < elements; ++i) {
    const double side = i % 2 == 0 ? 1.0 : -1.0;  // positive radius: heading rises
    const double r = side * kRadius;
    w.Add(doc, kStraight, kStraight, 0, 0, 0, 0, 0);
    if (w.number >= elements) break;
    w.Add(doc, l, along, side * across, side * tau, 0, r, kParameter);
    if (w.number >= elements) break;
    const double sweep = kArc / kRadius;
    w.Add(doc, kArc, kRadius * std::sin(sweep), side * kRadius * (1.0 - std::cos(sweep)),
          side * sweep, r, r, 0);
    if (w.number >= elements) break;
    // Back to straight: the mirrored clothoid run backwards.
    const double backAlong = along * std::cos(tau) + across * std::sin(tau);
    const double backAcross = along * std::sin(tau) - across * std::cos(tau);
    w.Add(doc, l, backAlong, side * backAcross, side * tau, r, 0, kParameter);
  }
  w.Add(doc, kStraight, kStraight, 0, 0, 0, 0, 0);
}

void BM_ExportLandXml(benchmark::State& state) {
  TrackDocument document;
  Generate(&document, static_cast<int>(state.range(0)));
  const std::string path = platform::MakeUniqueFile(platform::TempFolder().c_str(), "lxexport");
  for (auto _ : state) {
    LandXmlImEx object;
    if (object.ExportLandXml(&document, path.c_str()) != 0) state.SkipWithError("export failed");
  }
  platform::RemoveFile(path.c_str());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportLandXml)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    // Several rounds of the large case: its first round pays for touching a
    // fresh heap.
    ->MinTime(3.0)
    ->Complexity(benchmark::oNLogN);

}  // namespace
