/*
 * Fixes the sample survey: a track design, survey options with a fixed seed, and the survey
 * rendered as text. Equal inputs give equal bytes, which lets a test compare this text with the
 * shipped file.
 */
#include <console/testing/sample_survey.h>
#include <platform/numfmt.h>

namespace console_testing {

testsupport::TrackDesign SampleSurveyDesign() {
  using testsupport::TrackElement;
  testsupport::TrackDesign design;
  design.start_x = 598400.0;
  design.start_y = 6643200.0;
  design.start_z = 120.0;
  design.start_direction = 0.6;
  design.grade = 0.004;
  design.elements = {
      TrackElement::Straight(300.0),    TrackElement::Clothoid(80.0, 0.0, 800.0),
      TrackElement::Arc(250.0, 800.0),  TrackElement::Clothoid(80.0, 800.0, 0.0),
      TrackElement::Straight(200.0),    TrackElement::Clothoid(60.0, 0.0, -600.0),
      TrackElement::Arc(180.0, -600.0), TrackElement::Clothoid(60.0, -600.0, 0.0),
      TrackElement::Straight(250.0),
  };
  return design;
}

testsupport::SurveyOptions SampleSurveyOptions() {
  testsupport::SurveyOptions options;
  options.spacing = 5.0;
  options.noise = 0.003;
  options.height_noise = 0.002;
  // A fixed seed makes the noise the same on every run. Changing it, or any value here, changes
  // the bytes of the shipped file.
  options.seed = 2026;
  return options;
}

std::string SampleSurveyText() {
  std::string text;
  for (const testsupport::SurveyPoint& p :
       testsupport::GenerateSurvey(SampleSurveyDesign(), SampleSurveyOptions()))
    text += platform::FormatString("%.3f %.3f %.3f\r\n", p.x, p.y, p.z);
  return text;
}

}  // namespace console_testing
