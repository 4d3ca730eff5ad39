// The text formats of the exchange on large documents: the project file
// written and read with 20,000 measured points and 1,000 elements in each
// alignment (and at a quarter and a half of that, to show the growth), and
// the KESO and TXT writers on 1,000 elements.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include <base/DT_Punkt.h>
#include <exchange/Keso.h>
#include <exchange/SpwFile.h>
#include <exchange/TrackDocument.h>
#include <platform/files.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>

#include "../../exchange/src/TxtAlignment.h"

namespace {

constexpr double kElementLength = 20.0;
constexpr int kPointsPerElement = 20;

// A gently turning chain of straights on national grid coordinates.
template <typename Element>
void Chain(CqPolyLine* line, int count) {
  double x = 6500000.0, y = 600000.0, heading = 0.3, station = 0.0;
  for (int i = 0; i < count; ++i) {
    auto* e = new Element();
    const double x2 = x + kElementLength * std::cos(heading);
    const double y2 = y + kElementLength * std::sin(heading);
    const DT_Double s1(station), s2(station + kElementLength), len(kElementLength);
    const DT_Punkt p1(x, y, 0.0), p2(x2, y2, 0.0);
    e->ElementNumber(i + 1);
    e->StartSTA(&s1);
    e->EndSTA(&s2);
    e->Length(&len);
    e->StartPoint(&p1);
    e->EndPoint(&p2);
    line->AddElement(e);
    x = x2;
    y = y2;
    station += kElementLength;
    heading += 0.002 * std::sin(i * 0.05);
  }
}

void Fill(TrackDocument& d, int elements, int points) {
  Chain<TierTabElementSporop>(&d.InputAlignment, elements);
  Chain<TierTabElementSporop>(&d.ResultAlignment, elements);
  Chain<CqPolyElement>(&d.PreviousAlignment, elements);
  Chain<CqPolyElement>(&d.PldAlignment, elements);
  for (int i = 0; i < points; ++i) {
    auto* p = new CqSporopPoint(6500000.0 + i, 600000.0 + 0.5 * i, 10.0 + 0.001 * i,
                                CString("CL 1"), CString("P"));
    p->profile = i;
    p->curvature = 1e-4;
    d.MeasuredPoints.LeggTil(p);
  }
  for (int i = 0; i <= elements; ++i) d.PldPoints.LeggTil(new DT_Punkt(i * 20.0, 10.0, 2000.0));
}

std::string Scratch(const char* prefix) { return platform::MakeUniqueFile("", prefix); }

void BM_SpwRoundTrip(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  TrackDocument doc;
  Fill(doc, elements, elements * kPointsPerElement);
  const std::string path = Scratch("bench_spw_");
  CqSPW_File file(path.c_str());
  TrackDocument back;
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.Write(&doc, false, true));
    benchmark::DoNotOptimize(file.Read(&back, false, false, true));
  }
  platform::RemoveFile(path.c_str());
  state.SetComplexityN(elements);
}
BENCHMARK(BM_SpwRoundTrip)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SpwWrite(benchmark::State& state) {
  TrackDocument doc;
  Fill(doc, 1000, 20000);
  const std::string path = Scratch("bench_spw_");
  CqSPW_File file(path.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(file.Write(&doc, false, true));
  platform::RemoveFile(path.c_str());
}
BENCHMARK(BM_SpwWrite)->Unit(benchmark::kMillisecond);

void BM_SpwRead(benchmark::State& state) {
  TrackDocument doc;
  Fill(doc, 1000, 20000);
  const std::string path = Scratch("bench_spw_");
  CqSPW_File file(path.c_str());
  file.Write(&doc, false, true);
  TrackDocument back;
  for (auto _ : state) benchmark::DoNotOptimize(file.Read(&back, false, false, true));
  platform::RemoveFile(path.c_str());
}
BENCHMARK(BM_SpwRead)->Unit(benchmark::kMillisecond);

// The writers' full signature: the last two arguments (whether the user kept
// an existing file, and whether to ask before replacing one) are left at
// their defaults; the file is removed after each write, so no question is
// ever asked inside the timed loop.
template <int (*Write)(KesoFileHeader*, TrackDocument*, const char*, bool*, bool)>
void BM_Keso(benchmark::State& state) {
  TrackDocument doc;
  Fill(doc, 1000, 0);
  const std::string path = Scratch("bench_keso_");
  platform::RemoveFile(path.c_str());  // no overwrite question on the first write
  KesoFileHeader header;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Write(&header, &doc, path.c_str(), nullptr, true));
    state.PauseTiming();
    platform::RemoveFile(path.c_str());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Keso<railex::WriteKesoTDT>)->Name("BM_KesoTDT")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keso<railex::WriteKesoHDT>)->Name("BM_KesoHDT")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keso<railex::WriteKesoUDT>)->Name("BM_KesoUDT")->Unit(benchmark::kMillisecond);

void BM_TxtWrite(benchmark::State& state) {
  TrackDocument doc;
  Fill(doc, 1000, 0);
  const std::string path = Scratch("bench_txt_");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        railex::WriteTxtAlignment(path.c_str(), &doc.ResultAlignment, &doc.PldPoints));
  platform::RemoveFile(path.c_str());
}
BENCHMARK(BM_TxtWrite)->Unit(benchmark::kMillisecond);

}  // namespace
