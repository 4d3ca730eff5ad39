/*
 * Looks texts up by id in a fixed table and fits the length texts to the units code. For ids
 * kTextSumOffset to kTextFinalBest under units 2 or 4, LoadText rewrites each "3fm" as "3fft", so
 * "%7.3fm" becomes "%7.3fft". ShownLength converts metres only for code 2, so code 4 labels
 * lengths as feet while the numbers stay in metres.
 */
#include "transfit_texts.h"

namespace plugins {
namespace {

struct TextEntry {
  int id;
  const char* text;
};

constexpr TextEntry kTexts[] = {
    {kTextCalculating, "Calculating results..."},
    {kTextAnalyzing, "Analyzing..."},
    {kTextShortStraight, "Error: Minimum straight line length not accomplished!"},
    {kTextTooFewPoints, "Error: Not enough measured points on alignment!"},
    {kTextEngineFailed, "Error: ZOLK calculation failed!"},
    {kTextSumOffset, "Sum offset: %.3fm"},
    {kTextIterationResult,
     "Result from iteration: %d\nTolerance: %7.3fm\n%s\nBest sum offset: %.3fm (tolerance: "
     "%.3fm)"},
    {kTextAnalyzeResult,
     "Result from analyze:\nTolerance: %7.3fm\nSum offset: %.3fm\nBest sum offset: %.3fm "
     "(tolerance: %.3fm)"},
    {kTextFinalIterated,
     "Analyze result:\nTolerance used=%.3fm\nThis gave a sum offset, from each measured point, of "
     "%.3fm\nStandard deviation=%.1f, Coefficient variation=%.2f%%"},
    {kTextFinalBest,
     "Final analyze result:\nBest result was achieved using tolerance=%.3fm\nThis gave a sum "
     "offset, from each measured point, of %.3fm\nStandard deviation=%.1f, Coefficient "
     "variation=%.2f%%"},
    {kTextNoResult,
     "Final analyze result:\nCould not find a result with the given parameters,\nplease try again "
     "with different parameters."},
    {kTextFinished, "Calculation finished!"},
};

constexpr int kUnitsFeet = 2;
constexpr int kUnitsFeetLabelOnly = 4;

}  // namespace

std::string LoadText(int id, int units) {
  std::string text;
  // The loop does not stop at a match, so a later entry with the same id wins. An id missing from
  // the table gives an empty text.
  for (const TextEntry& entry : kTexts)
    if (entry.id == id) text = entry.text;
  // This relies on the enum order: ids 1007 to 1011 are the texts with length fields. The error
  // texts and kTextNoResult are left as they are.
  const bool lengthText = id >= kTextSumOffset && id <= kTextFinalBest;
  if (lengthText && (units == kUnitsFeet || units == kUnitsFeetLabelOnly)) {
    // The search goes on from the replaced spot. "3fft" holds no "3fm", so no field is changed
    // twice. "%%" and "%.1f" are left as they are.
    for (std::size_t at = text.find("3fm"); at != std::string::npos; at = text.find("3fm", at))
      text.replace(at, 3, "3fft");
  }
  return text;
}

// Under code 2, 100 m gives 328.083 ft. Under code 4 or any other code, the value comes back
// unchanged.
double ShownLength(double metres, int units) {
  return units == kUnitsFeet ? metres * kFeetPerMetre : metres;
}

}  // namespace plugins
