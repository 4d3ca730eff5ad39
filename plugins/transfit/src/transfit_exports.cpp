// The nine plain functions through which a host drives TransFitPlug.
#include <plugins/about_dialog.h>
#include <plugins/transfitplug_export.h>
#include <plugins/zpplugin.h>

#include "transfit_plugin.h"

namespace {

// Text for the about box; it is passed to the dialog only when that dialog is first made.
constexpr const char* kAboutText =
    "Torvo was the first analyze method made for roads. The current method is based on this DOS "
    "version.";

// Makes one about dialog on the first call and hands back that same dialog on every later call.
plugins::CAboutDlg& AboutDialog() {
  static plugins::CAboutDlg dialog(kAboutText);
  return dialog;
}

}  // namespace

extern "C" {

TRANSFITPLUG_API void ZPPluginGetVersion(char* buffer, int size) {
  plugins::CopyText(plugins::kTransFitVersion, buffer, size);
}

TRANSFITPLUG_API void ZPPluginGetName(char* buffer, int size) {
  plugins::CopyText(plugins::kTransFitName, buffer, size);
}

TRANSFITPLUG_API int ZPPluginForceConfig() { return plugins::TransFit().forceConfig; }

TRANSFITPLUG_API int ZPPluginHasBeenConfig() { return plugins::TransFit().hasBeenConfigured; }

// A forceConfig of -1 leaves the dialog unshown. hasBeenConfigured is set only when the dialog
// closes with OK, and nothing here clears it. RunTransFit does nothing while forceConfig is 1 and
// this flag is still 0.
TRANSFITPLUG_API void ZPPluginConfig() {
  plugins::TransFitState& state = plugins::TransFit();
  if (state.forceConfig == -1) return;
  state.config.name = plugins::kTransFitName;
  state.config.version = plugins::kTransFitVersion;
  if (state.config.Show() == platform::kIdOk) state.hasBeenConfigured = 1;
}

TRANSFITPLUG_API void ZPPluginAbout() {
  plugins::CAboutDlg& about = AboutDialog();
  about.name = plugins::kTransFitName;
  about.version = plugins::kTransFitVersion;
  about.DoModal();
}

TRANSFITPLUG_API void ZPPluginDo(int silent, DT_Nodeliste* points, StrengListe* lines) {
  plugins::RunTransFit(silent, points, lines);
}

TRANSFITPLUG_API int ZPPluginGetElemCoord(int i, double* x1, double* y1, double* x2, double* y2) {
  return plugins::TransFit().adapter.GetTorvoCoord(i, x1, y1, x2, y2);
}

TRANSFITPLUG_API void ZPPluginParams(int iterations, double tolerance, double minStraightLength,
                                     double transitionRadiusLimit, int units) {
  plugins::CConfigDlg& p = plugins::TransFit().config;
  p.iterations = iterations;
  p.tolerance = tolerance;
  p.minStraightLength = minStraightLength;
  p.radiusLimit = transitionRadiusLimit;
  // Transitions are on only for a positive limit: a limit of 0 or -5 switches them off, but that
  // value is still stored in radiusLimit.
  p.transitions = transitionRadiusLimit > 0.0 ? 1 : 0;
  // Iteration is switched on here, never off.
  if (iterations > 1) p.iterate = 1;
  // A units code of 0 or below keeps the code already set.
  if (units > 0) p.units = units;
}

}  // extern "C"
