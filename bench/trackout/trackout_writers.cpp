// Every writer of the track machine export on an alignment of 1,000
// straights, clothoids and arcs (repeated S-curves, about 150 km) with a
// rolling profile, for surveys of 1,000, 5,000 and 20,000 measured points
// along it. Each iteration builds its writer, copies the data in and writes
// one file, as the facade does per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <base/DT_PointList.h>
#include <base/QS_LinjePaalegg.h>
#include <geometry/CqPolyLine.h>
#include <platform/files.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/survey_generator.h>

#include "CqLofteWrite2.h"
#include "CqpWinALC_Core.h"

namespace {

constexpr int kElements = 1000;
constexpr double kVertexSpacing = 1000.0;
constexpr double kVerticalRadius = 10000.0;

// The design's x and y are plotted anticlockwise; the system's x is the
// northing and y the easting, so y changes sign.
DT_Punkt Geodetic(const testsupport::DesignPoint& p) { return DT_Punkt(p.x, -p.y, p.z); }

struct Data {
  CqPolyLine alignment{1};
  QS_LinjePaalegg profile;
  testsupport::TrackDesign design;

  Data() {
    design = testsupport::SCurves(200000.0);
    design.elements.resize(kElements);
    const std::vector<testsupport::DesignPoint> tangents = testsupport::DesignTangentPoints(design);
    for (int i = 0; i < kElements; ++i) {
      const testsupport::TrackElement& d = design.elements[i];
      auto* e = new TierTabElementSporop();
      DT_Punkt start = Geodetic(tangents[i]), end = Geodetic(tangents[i + 1]);
      e->StartPoint(&start);
      e->EndPoint(&end);
      DT_Double r1(d.start_radius), r2(d.end_radius), length(d.length);
      DT_Double s1(tangents[i].station), s2(tangents[i + 1].station);
      e->StartRadius(&r1);
      e->EndRadius(&r2);
      e->Length(&length);
      e->StartSTA(&s1);
      e->EndSTA(&s2);
      if (d.kind == testsupport::TrackElement::Kind::kClothoid) {
        const double k1 = d.start_radius != 0.0 ? 1.0 / std::fabs(d.start_radius) : 0.0;
        const double k2 = d.end_radius != 0.0 ? 1.0 / std::fabs(d.end_radius) : 0.0;
        DT_Double parameter(std::sqrt(d.length / std::fabs(k1 - k2)));
        e->TransParameter(&parameter);
      }
      e->startCant.Init(d.kind == testsupport::TrackElement::Kind::kStraight ? 0.0 : 80.0);
      alignment.AddElement(e);
    }
    const double end = tangents[kElements].station;
    const int count = static_cast<int>(end / kVertexSpacing);
    for (int i = 0; i <= count; ++i) {
      const bool plain = i == 0 || i == count;
      profile.LeggTil(new DT_Punkt(i == count ? end : i * kVertexSpacing, 10.0 + 2.0 * (i % 2),
                                   plain ? 0.0 : kVerticalRadius));
    }
  }

  // The survey of n points along the design, in the system's axes.
  std::unique_ptr<DT_PointList> Survey(int n) const {
    testsupport::SurveyOptions options;
    options.spacing = design.Length() / n;
    options.noise = 0.01;
    options.height_noise = 0.005;
    auto points = std::make_unique<DT_PointList>(1);
    for (const testsupport::SurveyPoint& p : testsupport::GenerateSurvey(design, options))
      points->LeggTil(new DT_Punkt(p.x, -p.y, p.z));
    return points;
  }
};

Data& TheData() {
  static Data data;
  return data;
}

std::string Output(const char* name) { return platform::TempFolder() + "/bench_trackout." + name; }

template <typename Writer, typename RunFn>
void RunWriter(benchmark::State& state, const char* name, RunFn run) {
  Data& data = TheData();
  const std::unique_ptr<DT_PointList> points = data.Survey(static_cast<int>(state.range(0)));
  const std::string output = Output(name);
  for (auto _ : state) {
    Writer writer;
    Streng file(output.c_str());
    writer.SettFilNavn(&file);
    writer.InitLineAlignment(&data.alignment, &data.profile);
    writer.InitMeasuredPoints(points.get());
    benchmark::DoNotOptimize(run(writer));
  }
  platform::RemoveFile(output.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LiftList(benchmark::State& state) {
  RunWriter<CqLofteWrite2>(state, "lft", [](CqLofteWrite2& w) { return w.SkrivLofteData(); });
}
void BM_CsvTable(benchmark::State& state) {
  RunWriter<CqLofteWrite2>(state, "csv", [](CqLofteWrite2& w) { return w.SkrivTraseData(); });
}
void BM_Alc(benchmark::State& state) {
  RunWriter<CqLofteWrite2>(state, "alc",
                           [](CqLofteWrite2& w) { return w.SkrivALCFil(machine::kAlcMode); });
}
void BM_Kof(benchmark::State& state) {
  RunWriter<CqLofteWrite2>(state, "kof",
                           [](CqLofteWrite2& w) { return w.SkrivALCFil(machine::kKofMode); });
}
void BM_WinAlcGeometry(benchmark::State& state) {
  RunWriter<CqpWinALC_Core>(state, "geo", [](CqpWinALC_Core& w) { return w.SkrivLofteData(); });
}
void BM_WinAlcShiftLift(benchmark::State& state) {
  RunWriter<CqpWinALC_Core>(
      state, "ver", [](CqpWinALC_Core& w) { return w.SkrivALCFil(machine::kShiftLiftMode); });
}

#define TRACKOUT_SIZES ->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LiftList) TRACKOUT_SIZES;
BENCHMARK(BM_CsvTable) TRACKOUT_SIZES;
BENCHMARK(BM_Alc) TRACKOUT_SIZES;
BENCHMARK(BM_Kof) TRACKOUT_SIZES;
BENCHMARK(BM_WinAlcGeometry) TRACKOUT_SIZES;
BENCHMARK(BM_WinAlcShiftLift) TRACKOUT_SIZES;

}  // namespace
