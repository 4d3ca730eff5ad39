#pragma once
// The calculation plug-in interface: the nine plain functions that a host
// looks up by name in a plug-in module. A plug-in takes the calculation
// parameters, fits alignment elements to a list of measured points with one
// of the survey fitting engines and hands back ZOLK input records.
class DT_Nodeliste;
class StrengListe;

extern "C" {
using ZPPluginGetVersionFn = void (*)(char* buffer, int size);
using ZPPluginGetNameFn = void (*)(char* buffer, int size);
using ZPPluginForceConfigFn = int (*)();
using ZPPluginHasBeenConfigFn = int (*)();
using ZPPluginConfigFn = void (*)();
using ZPPluginAboutFn = void (*)();
using ZPPluginDoFn = void (*)(int silent, DT_Nodeliste* points, StrengListe* lines);
using ZPPluginGetElemCoordFn = int (*)(int i, double* x1, double* y1, double* x2, double* y2);
using ZPPluginParamsFn = void (*)(int iterations, double tolerance, double minStraightLength,
                                  double transitionRadiusLimit, int units);
}

namespace plugins {
// The names the host looks the functions up by.
constexpr const char* kGetVersion = "ZPPluginGetVersion";
constexpr const char* kGetName = "ZPPluginGetName";
constexpr const char* kForceConfig = "ZPPluginForceConfig";
constexpr const char* kHasBeenConfig = "ZPPluginHasBeenConfig";
constexpr const char* kConfig = "ZPPluginConfig";
constexpr const char* kAbout = "ZPPluginAbout";
constexpr const char* kDo = "ZPPluginDo";
constexpr const char* kGetElemCoord = "ZPPluginGetElemCoord";
constexpr const char* kParams = "ZPPluginParams";
// The plug-in folder beside the console.
constexpr const char* kPluginFolder = "Plugins";
// Buffers the host hands to the name and version functions.
constexpr int kNameBufferSize = 260;
constexpr int kVersionBufferSize = 20;
}  // namespace plugins
