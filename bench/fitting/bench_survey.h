#pragma once
// The generated survey both fitting engines are measured on: alternating
// curves with transitions and straights between them, sampled at 1 m, far
// from the origin, cut to the number of points asked for.
#include <vector>

#include <testsupport/survey_generator.h>

inline std::vector<testsupport::SurveyPoint> BenchSurvey(int points, double noise) {
  testsupport::TrackDesign d;
  d.start_x = 6500000.0;
  d.start_y = 600000.0;
  const double radii[] = {450, -800, 300, -1200, 600, -350};
  int k = 0;
  while (d.Length() < points + 500) {
    const double r = radii[k++ % 6];
    d.elements.push_back(testsupport::TrackElement::Straight(120 + 40 * (k % 3)));
    d.elements.push_back(testsupport::TrackElement::Clothoid(40, 0, r));
    d.elements.push_back(testsupport::TrackElement::Arc(90, r));
    d.elements.push_back(testsupport::TrackElement::Clothoid(40, r, 0));
  }
  testsupport::SurveyOptions o;
  o.spacing = 1.0;
  o.noise = noise;
  o.seed = 3;
  auto s = testsupport::GenerateSurvey(d, o);
  s.resize(static_cast<size_t>(points));
  return s;
}
