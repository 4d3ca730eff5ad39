#pragma once
// Routines every element dialog shares: metres to and from the measure
// system shown to the user, rounding to a step, taking a numeric edit into
// its member while the user types, moving a point sideways off an element,
// the clothoid relation between a transition's length and parameter, the
// two-line record through which the dialogs copy and compare elements, and
// the red-and-bold look of values that failed a check. None keeps state.
#include <platform/dialog.h>

#include <initializer_list>

class CqPolyElement;
class DT_Punkt;
class Streng;

namespace dialogs {

// Measure systems: metric, and US survey feet; any other value shows
// metres unchanged.
constexpr int kMetric = 1;
constexpr int kUsSurveyFeet = 2;
constexpr double kMetresToFeet = 3.2808333333333333;
constexpr double kFeetToMetres = 0.3048006096012192;
// Factors of ToDisplayUnit: lengths, stations and radii; cant in mm.
constexpr double kLengthFactor = 1.0;
constexpr double kCantFactor = 0.001;
// The step every dialog rounds its shown values to.
constexpr double kDisplayStep = 0.001;
// Below this a radius or a clothoid parameter counts as zero.
constexpr double kZeroTolerance = 1e-9;

double ToDisplayUnit(double value, int measureSystem, double factor);
double FromDisplayUnit(double value, int measureSystem, double factor);

// x brought to the nearest multiple of step, a half going up, for either
// sign; x as it is when it is a whole number of steps beyond 2^52 of them.
double RoundToStep(double x, double step);

// Takes the text of the numeric edit id into the dialog's members: "" sets
// *value to 0 and shows "0" selected; "." becomes "0." with the caret
// behind it and *value 0; any other text goes through the data exchange.
void ReadNumberField(platform::Dialog* dialog, double* value, int id);

// Moves point (north in x, east in y) by d off a straight (to the right of
// its direction for d > 0) or an arc (away from its centre for d > 0 unless
// its radius is positive). 1, or 0 when nothing was done.
int PointBesideElement(CqPolyElement* element, DT_Punkt* point, double d);

// What the clothoid relation did with its output: wrote it, found nothing
// to relate by (no element, or no curvature change: both radii zero, or
// equal), or came to a result that is not finite. Only a written output
// changes.
constexpr int kRelationWritten = 1;
constexpr int kRelationNone = 0;
constexpr int kRelationNotFinite = -1;

// The clothoid relation for the element's radii, lengths in metres.
int ElementParameterFromLength(double length, double* parameter, CqPolyElement* element);
int ElementLengthFromParameter(double parameter, double* length, CqPolyElement* element);

// Keep a transition page's length and parameter fields consistent while
// one is typed in: the typed field is read, the other computed and shown
// with three decimals (0 when there is nothing to relate by). The length
// field shows the measure system's units; the relation works in metres. A
// result that is not finite is refused with the number message and leaves
// the other field and its value as they were.
void UpdateParameterField(platform::Dialog* page, double* length, double* parameter,
                          CqPolyElement* element, int lengthId, int parameterId,
                          int measureSystem = kMetric);
void UpdateLengthField(platform::Dialog* page, double* length, double* parameter,
                       CqPolyElement* element, int lengthId, int parameterId,
                       int measureSystem = kMetric);

// Refuses a value as the data exchange refuses a field without a number:
// the number message, under the dialog's caption.
void RefuseNumber(platform::Dialog* dialog);

// Sends a message from window to its owner, if it has one: true when window
// is still there afterwards, false when the owner deleted it meanwhile, and
// then nothing of window may run on.
bool SendToOwner(platform::Window* window, platform::Window* owner, unsigned message,
                 platform::WPARAM wParam = 0, platform::LPARAM lParam = 0);

// A numeric field of a dialog bound to its member.
struct NumberField {
  int id;
  double* value;
};
// The data exchange of numeric fields taken all or none: when one field is
// refused while saving, none of the members changes.
void ExchangeAllOrNone(platform::DataExchange& exchange, std::initializer_list<NumberField> fields);

// The element record: line 1 the number, start station, radii and
// parameter; line 2 the start and end point and the end station. 0 when
// an argument is missing.
int ElementRecordLines(CqPolyElement* element, Streng* line1, Streng* line2);
// 1 when both records are equal texts (the elements agree to three
// decimals); 0 otherwise or when an argument is missing.
int ElementRecordsEqual(CqPolyElement* a, CqPolyElement* b);
// The destination from the source's record, with the source's length to
// three decimals; 0 when an argument is missing.
int InitElementFromRecord(CqPolyElement* destination, CqPolyElement* source);

// How a value whose check failed is drawn: red and bold when the checks
// are not suppressed and one of the control's bits is set in the mask.
platform::ControlColour HighlightColour(int suppress, int mask, int bits);

}  // namespace dialogs
