#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_Punkt.h>
#include <base/StrengListe.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqZolk_DLL.h>
#include <platform/numfmt.h>
#include <plugins/evaluate_run.h>
#include <plugins/plugin_dump.h>

#include <cmath>
#include <cstring>

namespace plugins {
namespace {

// Lengths shorter than the minimum by less than this count as long enough.
constexpr double kLengthTolerance = 1e-9;
// Element records of the engine input begin with this code.
constexpr const char* kElementRecordCode = "02";
// CqPolyElement::ElementType of a straight.
constexpr int kStraightType = 1;

bool HasElementRecord(StrengListe* lines) {
  for (int i = 0; i < lines->Antall(); ++i) {
    const char* text = static_cast<Streng*>(lines->GetIndex(i))->Get();
    if (std::strncmp(text, kElementRecordCode, 2) == 0) return true;
  }
  return false;
}

// Builds the alignment from the result records taken in pairs, with the
// radii as the engine signs them (positive turning left).
void FillAlignment(StrengListe* results, CqPolyLine* alignment) {
  for (int i = 0; i + 1 < results->Antall(); i += 2) {
    CqPolyElement* element = new CqPolyElement();
    element->Init(static_cast<Streng*>(results->GetIndex(i)),
                  static_cast<Streng*>(results->GetIndex(i + 1)));
    alignment->AddElement(element);
  }
}

// Turns every transition into its arc pieces and gives every element the
// element table's signs (positive turning right), the engine signing radii
// the other way round. The pieces are made while the radii still carry the
// engine's signs: a transition is evaluated with a positive radius turning
// left, so with the element table's signs its pieces would lie on its
// mirror image and bulge the wrong way. A piece's transition radii are
// turned too, as a piece evaluates its transition with them reversed.
void ToMeasuredArcs(CqPolyLine* alignment) {
  alignment->TransCurves2Arcs();
  for (int i = 0; i < alignment->GetCount(); ++i) {
    CqPolyElement* element = nullptr;
    alignment->GetIndex(&element, i);
    if (!element) continue;
    DT_Double start(-element->StartRadius()->Get()), end(-element->EndRadius()->Get());
    DT_Double transStart(-element->TransStartRadius()->Get());
    DT_Double transEnd(-element->TransEndRadius()->Get());
    element->StartRadius(&start);
    element->EndRadius(&end);
    element->TransStartRadius(&transStart);
    element->TransEndRadius(&transEnd);
  }
}

bool HasShortStraight(CqPolyLine* alignment, double minStraightLength) {
  for (int i = 0; i < alignment->GetCount(); ++i) {
    CqPolyElement* element = nullptr;
    alignment->GetIndex(&element, i);
    if (element && element->ElementType() == kStraightType &&
        element->Length()->MindreEnn(minStraightLength, kLengthTolerance))
      return true;
  }
  return false;
}

}  // namespace

double EvaluateRun(StrengListe* lines, DT_Nodeliste* points, double* sum, double* minStraightLength,
                   double* largestOffset, double* stationOfLargest, DT_DoubleListe* offsets,
                   const EvaluateForm& form) {
  std::vector<double> values;
  const double result = EvaluateRun(lines, points, sum, minStraightLength, largestOffset,
                                    stationOfLargest, values, form);
  if (offsets)
    for (double value : values) offsets->LeggTil(new DT_Double(value));
  return result;
}

double EvaluateRun(StrengListe* lines, DT_Nodeliste* points, double* sum, double* minStraightLength,
                   double* largestOffset, double* stationOfLargest, std::vector<double>& offsets,
                   const EvaluateForm& form) {
  offsets.clear();
  double result = 0.0;
  auto finish = [&](double value) {
    if (sum) *sum = value;
    return value;
  };
  if (!lines) return finish(kRunNoRecordLines);

  StrengListe results(1), report(1);
  CqPolyLine alignment(1);
  CqZolk_DLL engine;
  engine.InputLines(lines);
  engine.ResultLines(&results);
  engine.ReportLines(&report);
  if (!HasElementRecord(lines)) return finish(kRunNoElementRecord);

  if (engine.Run() != 1 || results.Antall() == 0) return finish(kRunEngineFailed);
  FillAlignment(&results, &alignment);
  if (HasShortStraight(&alignment, minStraightLength ? *minStraightLength : 0.0))
    return finish(kRunShortStraight);

  ToMeasuredArcs(&alignment);
  if (form.restation) {
    DT_Double zero(0.0);
    alignment.ResetSTA(&zero, 1, 1);
  }
  double largest = 0.0, largestStation = 0.0;
  if (points) {
    int placed = 0;
    // One point, station and offset for all the points: each is a full
    // object of the base library, and a survey has many points.
    DT_Punkt point(0.0, 0.0, 0.0);
    DT_Double station, offset;
    alignment.ActivateHead();
    for (int i = 0; i < points->Antall(); ++i) {
      DT_Punkt* measured = static_cast<DT_Punkt*>(points->GetIndex(i));
      if (!measured) continue;
      if (form.lineFitDump) {
        // The search starts one element after the one that placed the last
        // point, or at the first element when none did.
        if (!alignment.ActiveElem() || !alignment.ActivateNext()) alignment.ActivateHead();
      }
      point.Init((*measured)[0], (*measured)[1], 0.0);
      CqPolyElement* element = nullptr;
      if (alignment.StationAtPos(&point, &station, &offset, nullptr, nullptr, &element, 1, 1) != 1)
        continue;
      ++placed;
      offsets.push_back(offset.Get());
      result += std::fabs(offset.Get());
      if (std::fabs(offset.Get()) > largest) {
        largest = std::fabs(offset.Get());
        largestStation = station.Get();
      }
      if (form.lineFitDump && element)
        DumpText(platform::FormatString("%12.3f - %6.0f (rad=%.3f)", station.Get(),
                                        offset.Get() * 1000.0, element->StartRadius()->Get())
                     .c_str());
    }
    if (kPlacedShare * points->Antall() > placed) result = kRunTooFewPlaced;
  }
  if (largestOffset) *largestOffset = largest;
  if (stationOfLargest) *stationOfLargest = largestStation;
  return finish(result);
}

}  // namespace plugins
