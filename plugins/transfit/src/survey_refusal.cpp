/*
 * Refuses a survey with more points than most allows. When PointLimitRefusal gives a reason, the
 * result lines are emptied and the error is traced, dumped, shown in a box unless silent, and
 * returned. An empty string, also for a null list, lets the run go on.
 */
#include <plugins/survey_refusal.h>

#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <platform/msgbox.h>
#include <platform/trace.h>
#include <plugins/plugin_dump.h>
#include <plugins/point_limit.h>

namespace plugins {

std::string RefuseLargerSurvey(const char* plugin, int silent, DT_Nodeliste* points, int most,
                               StrengListe* lines) {
  if (!points) return std::string();
  const std::string refusal = PointLimitRefusal(points->Antall(), most);
  if (refusal.empty()) return refusal;
  const std::string text = "Error: " + refusal;
  if (lines) lines->SlettAlleIListen(1);
  platform::TraceF("%s: %s", plugin, text.c_str());
  DumpText(text.c_str());
  if (!silent) platform::MessageBox(text.c_str(), plugin, platform::MB_OK | platform::MB_ICONERROR);
  return text;
}

}  // namespace plugins
