// The two calculation plug-ins, loaded from the installed plug-in folder the
// way a host loads them, each of their nine exports called once: a fit of a
// straight run of points through the whole interface.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <platform/module.h>
#include <plugins/zpplugin.h>

#include <string>

#include "check.h"

namespace {

template <class Function>
Function Lookup(platform::ModuleHandle module, const char* name) {
  return reinterpret_cast<Function>(platform::ModuleSymbol(module, name));
}

void UsePlugin(const std::string& path) {
  platform::ModuleHandle module = platform::LoadModule(path.c_str());
  Check(module != nullptr, path.c_str());
  if (module == nullptr) return;
  char name[plugins::kNameBufferSize] = {}, version[plugins::kVersionBufferSize] = {};
  Lookup<ZPPluginGetNameFn>(module, plugins::kGetName)(name, sizeof name);
  Check(name[0] != '\0', "ZPPluginGetName");
  Lookup<ZPPluginGetVersionFn>(module, plugins::kGetVersion)(version, sizeof version);
  Check(version[0] != '\0', "ZPPluginGetVersion");
  Lookup<ZPPluginForceConfigFn>(module, plugins::kForceConfig)();
  Lookup<ZPPluginHasBeenConfigFn>(module, plugins::kHasBeenConfig)();
  // Headless: the configuration and about dialogs are pressed OK at once.
  Lookup<ZPPluginConfigFn>(module, plugins::kConfig)();
  Lookup<ZPPluginAboutFn>(module, plugins::kAbout)();
  Lookup<ZPPluginParamsFn>(module, plugins::kParams)(100, 5.0, 50.0, 500.0, 1);
  DT_Nodeliste points(1);
  for (int i = 0; i < 60; ++i) points.LeggTil(new DT_Punkt(600000.0 + 5.0 * i, 6640000.0, 0.0));
  StrengListe lines(1);
  Lookup<ZPPluginDoFn>(module, plugins::kDo)(1, &points, &lines);
  Check(lines.Antall() > 0, "ZPPluginDo");
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Lookup<ZPPluginGetElemCoordFn>(module, plugins::kGetElemCoord)(0, &x1, &y1, &x2, &y2);
  platform::FreeModule(module);
}

}  // namespace

void UsePlugins(const std::string& pluginFolder) {
  UsePlugin(pluginFolder + "/10-TransFitPlug.so");
  UsePlugin(pluginFolder + "/20-LineFitPlug.so");
}
