#pragma once
// CqpWinALC_Core: the target geometry file of the WinALC track-machine
// system ("SollGeom", the GEO file): a horizontal table of element codes,
// curvature and cant values and a vertical table of grades and vertical
// curves, each row at a fixed point. It runs the lift list's sequence with
// its own tables; with SkrivALCFil mode 2 it writes the WinALC shift and lift
// file ("VerschHoehen").
#include "CqLofteWrite2.h"

namespace machine {

// Element codes of the horizontal table.
constexpr int kCodeStraight = 449;
constexpr int kCodeArc = 450;
constexpr int kCodeTransition = 451;
// Cant codes: constant along the element, or changing.
constexpr int kCantConstant = 464;
constexpr int kCantChanging = 465;
// Codes of the vertical table: first grade, grade change with a curve,
// plain end of a grade.
constexpr int kVertStart = 480;
constexpr int kVertCurve = 478;
constexpr int kVertPlain = 479;
// The vertical radius that marks the last vertex of the profile, and the
// start value of the walks.
constexpr double kProfileEndMark = -999999.0;
constexpr double kNoValue = -99999.0;
// The row written before a point where two transitions meet.
constexpr double kFobLeadIn = 0.005;

}  // namespace machine

class CqpWinALC_Core : public CqLofteWrite2 {
 public:
  CqpWinALC_Core();
  ~CqpWinALC_Core() override;

  int SkrivFastPkt() override;
  int SkrivHeading() override;
  int SkrivHastighet() override;
  int SkrivVulData() override;
  int SkrivHorData() override;
  int SkrivVertData() override;
  int LesHorData() override;
  int BeregnFastpunkter() override;
  int BeregnVertFastpunkter() override;
};
