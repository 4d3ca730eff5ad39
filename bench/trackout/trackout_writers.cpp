// Every writer of the track machine export on an alignment of 1,000
// straights, clothoids and arcs (repeated S-curves, about 150 km) with a
// rolling profile, for surveys of 1,000, 5,000 and 20,000 measured points
// along it; and the ALC file of a survey of 100,000 points handed over in
// track order, against it and shuffled. Each iteration builds its writer,
// copies the data in and writes one file, as the facade does per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <random>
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

// The design's x and y are plotted anticlockwise, its y growing north; the
// system's x is the northing and y the easting, so the two change places
// (a mirror, as the system's axes are to the design's). Every file then
// carries the coordinates in its own columns: a KOF file has room for a
// northing of seven digits in x, not for a negative one in y.
DT_Punkt Geodetic(const testsupport::DesignPoint& p) { return DT_Punkt(p.y, p.x, p.z); }

enum class SurveyOrder { kInOrder, kReversed, kShuffled };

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

  // The survey of n points along the design, in the system's axes, in
  // track order, reversed or shuffled.
  std::unique_ptr<DT_PointList> Survey(int n, SurveyOrder order = SurveyOrder::kInOrder) const {
    testsupport::SurveyOptions options;
    options.spacing = design.Length() / n;
    options.noise = 0.01;
    options.height_noise = 0.005;
    std::vector<testsupport::SurveyPoint> survey = testsupport::GenerateSurvey(design, options);
    if (order == SurveyOrder::kReversed) std::reverse(survey.begin(), survey.end());
    if (order == SurveyOrder::kShuffled)
      std::shuffle(survey.begin(), survey.end(), std::mt19937(7));
    auto points = std::make_unique<DT_PointList>(1);
    for (const testsupport::SurveyPoint& p : survey) points->LeggTil(new DT_Punkt(p.y, p.x, p.z));
    return points;
  }
};

Data& TheData() {
  static Data data;
  return data;
}

std::string Output(const char* name) { return platform::TempFolder() + "/bench_trackout." + name; }

template <typename Writer, typename RunFn>
void RunWriter(benchmark::State& state, const char* name, RunFn run,
               SurveyOrder order = SurveyOrder::kInOrder) {
  Data& data = TheData();
  const std::unique_ptr<DT_PointList> points = data.Survey(static_cast<int>(state.range(0)), order);
  const std::string output = Output(name);
  for (auto _ : state) {
    Writer writer;
    Streng file(output.c_str());
    writer.SettFilNavn(&file);
    writer.InitLineAlignment(&data.alignment, &data.profile);
    writer.InitMeasuredPoints(points.get());
    // A write that fails would time its refusal instead.
    if (run(writer) == 0) {
      state.SkipWithError("the writer refused the data");
      break;
    }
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

// The ALC file of 100,000 points: the survey in track order, against it
// and shuffled.
void BM_AlcSurveyOrder(benchmark::State& state) {
  const auto order = static_cast<SurveyOrder>(state.range(1));
  static const char* const kLabels[] = {"in order", "reversed", "shuffled"};
  state.SetLabel(kLabels[state.range(1)]);
  RunWriter<CqLofteWrite2>(
      state, "alc", [](CqLofteWrite2& w) { return w.SkrivALCFil(machine::kAlcMode); }, order);
}

#define TRACKOUT_SIZES ->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LiftList) TRACKOUT_SIZES;
BENCHMARK(BM_CsvTable) TRACKOUT_SIZES;
BENCHMARK(BM_Alc) TRACKOUT_SIZES;
BENCHMARK(BM_Kof) TRACKOUT_SIZES;
BENCHMARK(BM_WinAlcGeometry) TRACKOUT_SIZES;
BENCHMARK(BM_WinAlcShiftLift) TRACKOUT_SIZES;
BENCHMARK(BM_AlcSurveyOrder)
    ->ArgsProduct({{100000}, {0, 1, 2}})
    ->ArgNames({"points", "order"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
