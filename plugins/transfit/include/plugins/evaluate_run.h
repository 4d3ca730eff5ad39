#pragma once
#include <vector>

// The run check that both plug-ins make: the fitted record lines go through
// the alignment calculation engine, and the measured points are measured
// against the alignment that comes out.
class StrengListe;
class DT_Nodeliste;
class DT_DoubleListe;

namespace plugins {

// Results of EvaluateRun other than a sum of offsets.
constexpr double kRunEngineFailed = -1.0;     // the engine failed or gave no record
constexpr double kRunTooFewPlaced = -2.0;     // fewer than 85 % of the points were placed
constexpr double kRunShortStraight = -3.0;    // a straight is shorter than the minimum
constexpr double kRunNoElementRecord = -4.0;  // no line begins with "02"
constexpr double kRunNoRecordLines = -999.0;  // no record lines at all
// Share of the points that must lie on the alignment.
constexpr double kPlacedShare = 0.85;

// How the two plug-ins' forms of the check differ.
struct EvaluateForm {
  // Station the arc-only alignment again from 0 before projecting.
  bool restation = true;
  // Move the active element on by one before each point is projected, and
  // write a dump line per placed point (the line-fit plug-in's form).
  bool lineFitDump = false;
};

// The sum of the absolute offsets of the placed points in metres (also in
// *sum), or one of the codes above. offsets (may be NULL) receives the signed
// offset of every placed point, in point order.
double EvaluateRun(StrengListe* lines, DT_Nodeliste* points, double* sum, double* minStraightLength,
                   double* largestOffset, double* stationOfLargest, DT_DoubleListe* offsets,
                   const EvaluateForm& form = EvaluateForm());
// The same check with the signed offsets in a plain list of numbers, which
// is cleared first and keeps its room, so that a series of runs allocates
// nothing per point.
double EvaluateRun(StrengListe* lines, DT_Nodeliste* points, double* sum, double* minStraightLength,
                   double* largestOffset, double* stationOfLargest, std::vector<double>& offsets,
                   const EvaluateForm& form = EvaluateForm());

}  // namespace plugins
