#pragma once
// What both plug-ins' tests use: the nine exports as the test binary sees
// them (each links one plug-in's core), a generated survey as a point list,
// and the texts of a line list.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <testsupport/survey_generator.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
void ZPPluginGetName(char* buffer, int size);
void ZPPluginGetVersion(char* buffer, int size);
int ZPPluginHasBeenConfig();
int ZPPluginForceConfig();
void ZPPluginConfig();
void ZPPluginAbout();
void ZPPluginParams(int iterations, double tolerance, double minStraightLength,
                    double transitionRadiusLimit, int units);
void ZPPluginDo(int silent, DT_Nodeliste* points, StrengListe* lines);
int ZPPluginGetElemCoord(int i, double* x1, double* y1, double* x2, double* y2);
}

namespace plugins_testing {

// A straight - transition - arc - transition - straight survey, 5 m apart,
// appended to points.
inline void Survey(DT_Nodeliste* points, double noise, std::uint32_t seed) {
  testsupport::SurveyOptions o;
  o.spacing = 5.0;
  o.noise = noise;
  o.seed = seed;
  for (const auto& p :
       testsupport::GenerateSurvey(testsupport::StraightArcStraight(400.0, 150.0, 250.0, 60.0), o))
    points->LeggTil(new DT_Punkt(p.x, p.y, p.z));
}

// The first count points of a long winding survey, 1 m apart, appended to
// points: a survey of any size that a test needs.
inline void LongSurvey(DT_Nodeliste* points, int count) {
  testsupport::SurveyOptions o;
  o.spacing = 1.0;
  o.noise = 0.002;
  o.seed = 5;
  const std::vector<testsupport::SurveyPoint> survey =
      testsupport::GenerateSurvey(testsupport::SCurves(count * o.spacing), o);
  for (int i = 0; i < count && i < static_cast<int>(survey.size()); ++i)
    points->LeggTil(new DT_Punkt(survey[i].x, survey[i].y, survey[i].z));
}

inline std::vector<std::string> Lines(StrengListe& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Antall(); ++i)
    out.push_back(static_cast<Streng*>(list.GetIndex(i))->Get());
  return out;
}

}  // namespace plugins_testing
