#pragma once
// Measured-point lists from the seeded survey generator, for the survey
// model's tests, benchmarks and fuzz targets. Each point's codeNumber is its
// position along the design, so that an order can be checked afterwards.
#include <algorithm>
#include <vector>

#include <survey/CqSporopPointList.h>
#include <testsupport/survey_generator.h>

namespace survey::testing {

inline void FillFromSurvey(CqSporopPointList& list,
                           const std::vector<testsupport::SurveyPoint>& survey) {
  // The generator hands the points over shuffled when asked: their true
  // station gives their position along the design.
  std::vector<double> stations;
  stations.reserve(survey.size());
  for (const auto& s : survey) stations.push_back(s.station);
  std::vector<double> sorted = stations;
  std::sort(sorted.begin(), sorted.end());
  for (const auto& s : survey) {
    DT_Punkt at(s.x, s.y, s.z);
    int position = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), s.station) -
                                    sorted.begin());
    list.LeggTil(new CqSporopPoint(&at, &position, "", ""));
  }
}

// A long gentle curve between two straights: no part comes near another.
inline testsupport::TrackDesign LongCurve(int points, double spacing) {
  const double length = points * spacing;
  return testsupport::StraightArcStraight(20000.0, 0.2 * length, 0.4 * length, 0.0);
}

}  // namespace survey::testing
