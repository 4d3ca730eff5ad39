#pragma once
// The sample survey that ships in testdata/sample/survey.txt: the centre
// line of a generated track (straights, clothoid transitions and arcs of
// both hands) measured every 5 m with 3 mm of noise, in national-grid-sized
// coordinates. The file is this survey, one "x y z" line per point with
// CR LF line ends; a test keeps the two the same.
#include <string>

#include <testsupport/survey_generator.h>

namespace console_testing {

testsupport::TrackDesign SampleSurveyDesign();
testsupport::SurveyOptions SampleSurveyOptions();
// The point file's bytes.
std::string SampleSurveyText();

}  // namespace console_testing
