// Gaps and kinks at the joints of an alignment, merging neighbours of one
// direction or radius, and the list of picked handles.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <base/B_Sirkel2.h>
#include <base/DT_PointList.h>
#include <base/StrengListe.h>
#include <base/WinQds.h>
#include <geometry/B_Arc.h>
#include <geometry/CqOkCancel.h>
#include <geometry/CqPolyLine.h>
#include <platform/numfmt.h>

#include "GeoInternal.h"

namespace {

using geomhelp::Lik;

// General tolerance for the bounds of the kink difference and for recognising a reference radius
// of 0 in Filtration.
constexpr double kTol = 1e-9;
// End and start points further apart than this (summed over x, y, z) are a gap.
constexpr double kGap = 0.001;
// Straights whose directions agree within this are merged.
constexpr double kSameDirection = 0.0001;
// Width of the dashed rule under the report heading.
constexpr int kDashes = 75;

// Text numbers looked up through GetTekstNr, each together with the text given beside it.
constexpr int kTextReportHead = 72382;
constexpr int kTextGap = 72383;
constexpr int kTextKink = 72384;
constexpr int kTextAlreadyPicked = 72422;

// The direction of travel at the point (an end of the element), for a
// straight, an arc or an arc piece; false for a transition. An arc without a
// centre keeps the direction passed in.
bool DirectionAt(CqPolyElement* e, const DT_Punkt& point, double radius, double* direction) {
  // A straight takes its plan direction from start to end, whatever point is given.
  const int type = e->ElementType();
  if (type == CqPolyElement::kStraight) {
    *direction = geomhelp::PlanDir(e->StartPoint()->Get(), e->EndPoint()->Get());
    return true;
  }
  if (type != CqPolyElement::kArc && type != CqPolyElement::kParameterArc) return false;
  DT_Punkt centre(0.0, 0.0, 0.0);
  // The error cell is set for the centre search and the earlier code is kept, so that a failed
  // search puts the earlier code back.
  const int saved = WINQDS00_ErrCode(-9999);
  if (!e->ArcCenter(&centre)) {
    WINQDS00_ErrCode(saved);
    return true;
  }
  // The tangent is the radius direction turned a quarter: back for a positive radius (travel
  // clockwise about the centre), forward for a negative one.
  const double quarter = radius >= 0.0 ? -geomhelp::kPi / 2.0 : geomhelp::kPi / 2.0;
  *direction = geomhelp::PlanDir(centre.Get(), point.Get()) + quarter;
  return true;
}

// With both ends at one radius the element is an arc, or a straight for 0, as ElementType sees it
// when no parameter is set.
void SetRadius(CqPolyElement* e, double r) {
  const DT_Double value(r);
  e->StartRadius(&value);
  e->EndRadius(&value);
}

DT_Punkt Flat(const DT_Punkt& p) { return DT_Punkt(p[0], p[1], 0.0); }

}  // namespace

// Walks neighbouring pairs. A start point that misses the previous end point by more than kGap is
// a gap, stored with the two element numbers as x and y. Otherwise the difference of the two
// directions, folded into 0 to π, is a kink when above the tolerance, stored with the difference
// in radians as z. Returns 1 with no findings or when the report is accepted, and 0 otherwise.
int CqPolyLine::CheckTangentPointsAndContinuity(int showReport, int sameAxisOrder, double tolerance,
                                                DT_PointList* kinks, DT_PointList* gaps) {
  if (Antall() < 2) return 1;
  // X and y are exchanged for the walk and exchanged back before any return below; the two swaps
  // cancel.
  if (sameAxisOrder == 0) SubstituteXYCoord();
  auto gapList = std::make_unique<DT_PointList>(1);
  auto kinkList = std::make_unique<DT_PointList>(1);
  const double limit = std::fabs(tolerance);
  // These values are kept across joints, so an arc whose centre cannot be found reuses the
  // direction found at an earlier joint.
  double endDirection = 0.0, startDirection = 0.0;
  CqPolyElement* a = nullptr;
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    auto* b = static_cast<CqPolyElement*>(node);
    if (!a) {
      a = b;
      continue;
    }
    const double numberA = a->ElementNumber(), numberB = b->ElementNumber();
    // A gap skips the direction test for that joint.
    if (!b->StartPoint()->Lik(a->EndPoint(), kGap)) {
      gapList->LeggTil(new DT_Punkt(numberA, numberB, 0.0));
    } else if (DirectionAt(a, *a->EndPoint(), a->EndRadius()->Get(), &endDirection) &&
               DirectionAt(b, *b->StartPoint(), b->StartRadius()->Get(), &startDirection)) {
      const double da = geomhelp::Fold0To2Pi(endDirection);
      const double db = geomhelp::Fold0To2Pi(startDirection);
      // Example in degrees: 350 and 10 give a raw difference of -340, its magnitude 340, then 360
      // - 340 = 20.
      double difference = db - da;
      if (difference <= -kTol) difference = std::fabs(difference);
      if (difference >= geomhelp::kPi + kTol) difference = geomhelp::kTwoPi - difference;
      if (!Lik(difference, 0.0, limit))
        kinkList->LeggTil(new DT_Punkt(numberA, numberB, difference));
    }
    a = b;
  }
  if (sameAxisOrder == 0) SubstituteXYCoord();
  // With no findings the owned lists are freed on return and nothing is handed over.
  if (gapList->Antall() == 0 && kinkList->Antall() == 0) return 1;

  if (!showReport) {
    // The findings move into the lists that are given. An empty list is
    // not handed over: the list append keeps an empty list alive.
    if (kinks && kinkList->Antall() > 0) kinks->LeggTil(kinkList.release());
    if (gaps && gapList->Antall() > 0) gaps->LeggTil(gapList.release());
    return 0;
  }

  std::vector<std::string> lines;
  lines.emplace_back(GetTekstNr(kTextReportHead, "Feil ved f\xF8lgende elementovergang(er):"));
  lines.emplace_back(kDashes, '-');
  const char* gapText =
      GetTekstNr(kTextGap, "Ulikt Slutt- og StartPunkt til hhv element nr. %.0f og %.0f");
  const char* kinkText =
      GetTekstNr(kTextKink, "Ulik tangentretning mellom element nr. %.0f og %.0f (diff = %6.3fg)");
  // Gaps and kinks in element order; at the same element the gap first.
  DT_Punkt* gap = static_cast<DT_Punkt*>(gapList->AktiverForste());
  DT_Punkt* kink = static_cast<DT_Punkt*>(kinkList->AktiverForste());
  while (gap || kink) {
    // Both lists are in element order, so this merge keeps the report ordered by the first element
    // number.
    if (gap && (!kink || (*gap)[0] <= (*kink)[0])) {
      lines.push_back(platform::FormatString(gapText, (*gap)[0], (*gap)[1]));
      gap = static_cast<DT_Punkt*>(gapList->AktiverNeste());
    } else {
      // Radians are turned into gon (200 to a half turn) for the report.
      lines.push_back(platform::FormatString(kinkText, (*kink)[0], (*kink)[1],
                                             (*kink)[2] * 200.0 / geomhelp::kPi));
      kink = static_cast<DT_Punkt*>(kinkList->AktiverNeste());
    }
  }
  // The lists are freed before the dialog runs; the report text already holds everything.
  gapList.reset();
  kinkList.reset();

  CqOkCancel dialog(nullptr);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) dialog.m_reportText += '\n';
    dialog.m_reportText += lines[i];
  }
  // Only OK counts as accepting the findings.
  return dialog.DoModal() == platform::kIdOk ? 1 : 0;
}

// Merges adjacent straights of one plan direction, and adjacent arcs that fit one circle, into the
// first element of each pair. The radius tolerance is the argument's magnitude divided by 100.
// Fails with error 1 or 2 when an element cannot be fetched; otherwise returns 1.
int CqPolyLine::Filtration(double radiusTolerance) {
  if (Antall() < 2) return 1;
  const double tolerance = std::fabs(radiusTolerance) / 100.0;
  double reference = 0.0;
  for (int i = 1; i < Antall(); ++i) {
    CqPolyElement* a = nullptr;
    CqPolyElement* b = nullptr;
    if (!GetIndex(&a, i - 1)) return ErrorKode(1);
    if (!GetIndex(&b, i)) return ErrorKode(2);
    const int typeA = a->ElementType(), typeB = b->ElementType();
    bool merged = false;
    if (typeA == CqPolyElement::kStraight && typeB == CqPolyElement::kStraight) {
      // A straight pair ends any run of arcs, so the next arc pair takes a fresh reference radius.
      reference = 0.0;
      const double dirA = geomhelp::PlanDir(a->StartPoint()->Get(), a->EndPoint()->Get());
      const double dirB = geomhelp::PlanDir(b->StartPoint()->Get(), b->EndPoint()->Get());
      if (Lik(dirA, dirB, kSameDirection)) {
        a->EndPoint(b->EndPoint());
        const DT_Double length(geomhelp::Dist3D(a->StartPoint()->Get(), a->EndPoint()->Get()));
        a->Length(&length);
        merged = true;
      }
    } else if (typeA == CqPolyElement::kArc && typeB == CqPolyElement::kArc) {
      // The first arc of a run fixes the reference, and each later arc in the run is compared with
      // that radius rather than with its neighbour's, so radii that drift slowly are not merged.
      if (Lik(reference, 0.0, kTol)) reference = a->StartRadius()->Get();
      bool same = Lik(b->StartRadius()->Get(), reference, tolerance);
      DT_Punkt start(0.0, 0.0, 0.0);
      DT_Double direction(0.0), station(a->StartSTA()->Get());
      const int saved = WINQDS00_ErrCode(-9999);
      // The direction at the first arc's start, and the plan circle through that start and the
      // second arc's end with this direction, decide the merged radius.
      same = same && a->PosAtStation(&start, &direction, &station, nullptr);
      DT_Punkt flatStart = Flat(*a->StartPoint()), flatEnd = Flat(*b->EndPoint());
      B_Sirkel2 circle;
      DT_Double r(0.0);
      same = same && circle.SirkelGjennomToPunkterMedRetning(&flatStart, &flatEnd, &direction, &r);
      if (same) {
        SetRadius(a, r.Get());
        a->EndPoint(b->EndPoint());
        DT_Punkt centre(circle[0], circle[1], 0.0);
        B_Arc arc;
        // The arc's side follows the sign of the new radius; its length becomes the merged
        // element's length.
        arc.InitFromCenter(&flatStart, &flatEnd, &centre,
                           geomhelp::MindreEnn(r.Get(), 0.0, kTol) ? -1 : 1);
        const DT_Double length(arc.Length()->Get());
        a->Length(&length);
        merged = true;
      } else {
        // On a failed fit the saved error code is put back and the run restarts.
        WINQDS00_ErrCode(saved);
        reference = 0.0;
      }
    } else {
      reference = 0.0;
    }
    if (merged) {
      // The second element is removed, numbers and stations are rebuilt, and i steps back so that
      // the grown element is compared with its new neighbour.
      Aktiver(i);
      delete TaUtAktiv();
      ResetElemNumbers(1, 1, 0);
      ResetSTA(nullptr, 1, 1);
      --i;
    }
  }
  return 1;
}

// Returns 0 for a null handle, 1 with a message when the handle is already listed, 0 when it is
// new and add is 0, and -1 after adding it.
int CqPolyLine::AlreadyPickedPolyLine(Streng* handle, int add) {
  if (!handle) return 0;
  if (m_pickedHandles.Finnes(handle, 1, 0) > 0) {
    Printf("%s", GetTekstNr(kTextAlreadyPicked, "Elementet er allerede valgt."));
    return 1;
  }
  if (add == 0) return 0;
  m_pickedHandles.LeggTilStreng(handle->Get());
  return -1;
}
