// The whole roads of the track data exchange, timed per step:
// - the KOF load of a survey of two rails and a centre line (5,000 to 20,000
//   points): the whole load, the feature-code selection alone (the scan of
//   the file), the load with the codes already chosen (split, sort and
//   completion) and the sort and completion alone;
// - the store of a document of 5,000 to 20,000 measured points and 250 to
//   1,000 elements with every writer (type 9, railway mode), and each writer
//   alone on the smallest and the largest document.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include <base/DT_IntListe.h>
#include <exchange/Railex.h>
#include <exchange/TrackDocument.h>
#include <exchange/testing/document.h>
#include <exchange/testing/rails.h>
#include <platform/cfile.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <testsupport/survey_generator.h>
#include <testsupport/tempdir.h>

#include "../../exchange/src/FeatureCodes.h"
#include "../../exchange/src/RailexState.h"

namespace {

constexpr int kLeft = 1, kRight = 2, kCentre = 3;
constexpr double kSpacing = 2.0;

// Repeated S-curves on national grid coordinates.
testsupport::TrackDesign Design(double length) {
  testsupport::TrackDesign design = testsupport::SCurves(length);
  design.start_x += 6500000.0;
  design.start_y += 600000.0;
  return design;
}

railex::FeatureCodeDialogAnswer PlaceCodes(railex::FeatureCodeDialogRequest& r) {
  r.left->LeggTil(new DT_Int(kLeft));
  r.right->LeggTil(new DT_Int(kRight));
  r.centre->LeggTil(new DT_Int(kCentre));
  r.unplaced->SlettAlleIListen(1);
  railex::FeatureCodeDialogAnswer answer;
  answer.ok = true;
  return answer;
}

// Writes a KOF file of n points: a third on each rail, a third on the
// centre line.
void WriteSurvey(const std::string& path, int n) {
  const int samples = n / 3;
  const testsupport::TrackDesign design = Design(samples * kSpacing + 100.0);
  CqSporopPointList left(1), right(1);
  exchange::testing::AppendRails(design, samples, kSpacing, left, right);
  std::string text;
  const auto record = [&text](int code, double x, double y, double z) {
    text += platform::FormatString(" 05 %-10s %-8d %12.3f %12.3f%8.3f\n", "P", code, x, y, z);
  };
  HovedObjekt* l = left.AktiverForste();
  HovedObjekt* r = right.AktiverForste();
  for (int i = 0; i < samples; ++i) {
    const testsupport::DesignPoint c = testsupport::PointOnDesign(design, i * kSpacing);
    const auto* lp = static_cast<DT_Punkt*>(l);
    const auto* rp = static_cast<DT_Punkt*>(r);
    record(kLeft, (*lp)[0], (*lp)[1], (*lp)[2]);
    record(kRight, (*rp)[0], (*rp)[1], (*rp)[2]);
    record(kCentre, c.x, c.y, c.z);
    l = left.AktiverNeste();
    r = right.AktiverNeste();
  }
  platform::ReplaceFileContents(path.c_str(), text, true);
}

void Load(const std::string& path) {
  CFile file;
  file.Open(path.c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  Serialize(&ar, nullptr, railex::kFileKof, 0, 1, 1);
}

struct Survey {
  explicit Survey(int n) : path(dir.File("survey.kof")) {
    WriteSurvey(path, n);
    railex::SetFeatureCodeDialog(PlaceCodes);
  }
  ~Survey() {
    railex::SetFeatureCodeDialog(nullptr);
    railex_ClearCoordinateLists();
    railex_ClearFeatureCodesLists();
  }
  testsupport::TempDir dir;
  std::string path;
};

void BM_KofLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Survey survey(n);
  for (auto _ : state) {
    state.PauseTiming();
    railex_ClearCoordinateLists();
    railex_ClearFeatureCodesLists();
    state.ResumeTiming();
    Load(survey.path);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_KofLoad)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_KofSelection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Survey survey(n);
  CFile file;
  file.Open(survey.path.c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  for (auto _ : state) {
    DT_IntListe centre(1), left(1), right(1);
    benchmark::DoNotOptimize(railex::SelectFeatureCodes(&centre, &left, &right, &ar, 1, nullptr));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_KofSelection)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The codes chosen already: the records split into the lists, then sorted
// and completed.
void BM_KofSplitSortComplete(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Survey survey(n);
  Load(survey.path);
  for (auto _ : state) {
    state.PauseTiming();
    railex_ClearCoordinateLists();
    state.ResumeTiming();
    Load(survey.path);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_KofSplitSortComplete)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The sort and completion alone, on the lists of a load.
void BM_KofSortComplete(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Survey survey(n);
  railex::RailexState& s = railex::State();
  for (auto _ : state) {
    state.PauseTiming();
    railex_ClearCoordinateLists();
    Load(survey.path);
    // The lists as the split left them: in file order.
    CqSporopPointList* lists[] = {&s.CentreLineList, &s.LeftRailList, &s.RightRailList};
    for (CqSporopPointList* list : lists) list->Sorter(1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CheckCenterCoordinateList(nullptr));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_KofSortComplete)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A document of n measured points and elements elements.
struct Saved {
  Saved(int points, int elements) {
    testsupport::TrackDesign design = Design(elements * 150.0);
    design.elements.resize(static_cast<std::size_t>(elements));
    testsupport::SurveyOptions survey;
    survey.spacing = design.Length() / (points - 1);
    exchange::testing::FillDocument(doc, design, survey);
    // The KESO writers ask before they overwrite: yes, silently.
    previous = platform::SetMessageBoxHandler(
        [](const char*, const char*, unsigned) { return platform::IDYES; });
  }
  ~Saved() { platform::SetMessageBoxHandler(previous); }

  void Store(int type) {
    CFile host;
    host.Open(dir.File("saved.host").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&host, CArchive::store);
    Serialize(&ar, &doc, type, 0, 0, 1);
  }

  testsupport::TempDir dir;
  TrackDocument doc;
  platform::MessageBoxHandler previous;
};

void BM_StoreAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Saved saved(n, n / 20);
  for (auto _ : state) saved.Store(railex::kFileAll);
  state.SetComplexityN(n);
}
BENCHMARK(BM_StoreAll)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One writer of the store on n points and n / 20 elements.
void BM_StoreStep(benchmark::State& state) {
  static std::map<int, std::unique_ptr<Saved>> documents;
  const int type = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  std::unique_ptr<Saved>& saved = documents[n];
  if (!saved) saved = std::make_unique<Saved>(n, n / 20);
  CString ext;
  GetFileExtFromFileType(type, ext, false);
  state.SetLabel(ext.c_str());
  for (auto _ : state) saved->Store(type);
}
BENCHMARK(BM_StoreStep)
    ->ArgsProduct({{railex::kFileSpw, railex::kFileKof, railex::kFileLft, railex::kFileAlc,
                    railex::kFileCsv, railex::kFileTit, railex::kFilePld, railex::kFileZkb,
                    railex::kFileTxt, railex::kFileLin, railex::kFileGeo, railex::kFileVer,
                    railex::kFileTdt, railex::kFileHdt, railex::kFileUdt},
                   {5000, 20000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
