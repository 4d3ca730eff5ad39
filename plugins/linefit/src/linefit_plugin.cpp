// LineFitPlug: regression without transition curves. One run of the
// line-fit engine in plan mode from station 0; the run is checked only for
// the dump file.
#include <base/DT_DoubleListe.h>
#include <fitting/calcvelko.h>
#include <platform/dialog.h>
#include <platform/numfmt.h>
#include <plugins/about_dialog.h>
#include <plugins/evaluate_run.h>
#include <plugins/linefitplug_export.h>
#include <plugins/plugin_dump.h>
#include <plugins/survey_refusal.h>
#include <plugins/zpplugin.h>

#include <string>
#include <vector>

#include "linefit_plugin.h"

namespace plugins {
namespace {

constexpr const char* kAboutText =
    "Velko was the first analyze method made for railways. The current method is based on this "
    "DOS version.";
constexpr int kPlanMode = 1;

}  // namespace

LineFitState::LineFitState() : about(kAboutText) {}

// One state for the process, made on the first call, so the dialogs and switches set by the
// exports outlast every run.
LineFitState& LineFit() {
  static LineFitState state;
  return state;
}

CqSporopAdapter& LineFitAdapter() {
  thread_local CqSporopAdapter adapter;
  return adapter;
}

std::string RunLineFit(int silent, DT_Nodeliste* points, StrengListe* lines) {
  LineFitState& state = LineFit();
  // With forceConfig 1, a run before a confirmed configuration returns an empty text and leaves
  // the caller's lines untouched.
  if (state.forceConfig == 1 && !state.hasBeenConfigured) return std::string();
  // A survey larger than the engine takes is refused before any run: the
  // engine would stop at its arrays' end and fit only the first points.
  const std::string refusal =
      RefuseLargerSurvey(kLineFitDeliverable, silent, points, fitting::kVelkoMaxPoints, lines);
  if (!refusal.empty()) return refusal;
  // A local copy lets the engine write back through the pointer, and each run starts at station 0.
  double startStation = 0.0;
  CqSporopAdapter& adapter = LineFitAdapter();
  adapter.Run(points, kPlanMode, &startStation, nullptr, nullptr);
  if (lines) {
    // The caller's old lines go first, so a run never mixes them with the new ones.
    lines->SlettAlleIListen(1);
    StrengListe* own = adapter.Lines();
    // AutoSlett is off while TaUtForste moves each line across and is turned back on afterwards.
    // The adapter's list ends empty, and with no caller list the lines stay there until a later
    // run that has one.
    own->AutoSlett(0);
    while (own->Antall() > 0) lines->LeggTil(own->TaUtForste());
    own->AutoSlett(1);
  }
  // EvaluateRun fills this with the signed offset of each placed point, and DumpOffsets writes
  // these in millimetres.
  DT_DoubleListe offsets(1);
  double sum = 0.0, minStraight = 0.0;
  EvaluateForm form;
  // Without restationing the engine's stations are kept. The dump form moves the active element on
  // before each point, so not every point need be placed.
  form.restation = false;
  form.lineFitDump = true;
  // The result only reaches the dump summary: with a NULL list it is -999, written as SO=-999.000,
  // and the returned text stays empty either way.
  const double result =
      EvaluateRun(lines, points, &sum, &minStraight, nullptr, nullptr, &offsets, form);
  DumpOffsets("VELKO", &offsets, result);
  return std::string();
}

}  // namespace plugins

extern "C" {

LINEFITPLUG_API void ZPPluginGetVersion(char* buffer, int size) {
  plugins::CopyText(plugins::kLineFitVersion, buffer, size);
}

LINEFITPLUG_API void ZPPluginGetName(char* buffer, int size) {
  plugins::CopyText(plugins::kLineFitName, buffer, size);
}

LINEFITPLUG_API int ZPPluginForceConfig() { return plugins::LineFit().forceConfig; }

LINEFITPLUG_API int ZPPluginHasBeenConfig() { return plugins::LineFit().hasBeenConfigured; }

LINEFITPLUG_API void ZPPluginConfig() {
  plugins::LineFitState& state = plugins::LineFit();
  // At its built value of -1, nothing is shown and hasBeenConfigured stays 0.
  if (state.forceConfig == -1) return;
  state.config.name = plugins::kLineFitName;
  state.config.version = plugins::kLineFitVersion;
  // Name and version are set before DoModal because OnInitDialog builds the caption from them.
  if (state.config.DoModal() == platform::kIdOk) state.hasBeenConfigured = 1;
}

LINEFITPLUG_API void ZPPluginAbout() {
  plugins::CAboutDlg& about = plugins::LineFit().about;
  about.name = plugins::kLineFitName;
  about.version = plugins::kLineFitVersion;
  about.DoModal();
}

LINEFITPLUG_API void ZPPluginDo(int silent, DT_Nodeliste* points, StrengListe* lines) {
  plugins::RunLineFit(silent, points, lines);
}

LINEFITPLUG_API int ZPPluginGetElemCoord(int i, double* x1, double* y1, double* x2, double* y2) {
  // Reads the element ends of the last run made on the calling thread.
  return plugins::LineFitAdapter().GetVelkoCoord(i, x1, y1, x2, y2);
}

LINEFITPLUG_API void ZPPluginParams(int iterations, double tolerance, double minStraightLength,
                                    double transitionRadiusLimit, int units) {
  plugins::CConfigDlg& p = plugins::LineFit().config;
  p.iterations = iterations;
  p.tolerance = tolerance;
  p.minStraightLength = minStraightLength;
  p.radiusLimit = transitionRadiusLimit;
  // A positive radius limit turns transitions on: 300.0 gives 1, and 0.0 gives 0.
  p.transitions = transitionRadiusLimit > 0.0 ? 1 : 0;
  // A units value of 0 or below keeps the previous one.
  if (units > 0) p.units = units;
}

}  // extern "C"
