#pragma once
// TransFitPlug's own texts and their units: with units code 2 or 4 a length
// field "%...3fm" becomes "%...3fft"; with code 2 every length handed to a
// text is first converted from metres to US survey feet.
#include <string>

namespace plugins {

enum TransFitText {
  kTextCalculating = 1002,
  kTextAnalyzing = 1003,
  kTextShortStraight = 1004,
  kTextTooFewPoints = 1005,
  kTextEngineFailed = 1006,
  kTextSumOffset = 1007,
  kTextIterationResult = 1008,
  kTextAnalyzeResult = 1009,
  kTextFinalIterated = 1010,
  kTextFinalBest = 1011,
  kTextNoResult = 1012,
  kTextFinished = 1013,
};

// US survey feet per metre.
constexpr double kFeetPerMetre = 3.2808333333333333;

// The text as loaded, with its length units changed for units codes 2 and 4.
std::string LoadText(int id, int units);
// A length in the unit the texts show for the units code.
double ShownLength(double metres, int units);

}  // namespace plugins
