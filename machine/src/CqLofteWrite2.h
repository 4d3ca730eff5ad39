#pragma once
// CqLofteWrite2: the writer that works from real data, the design alignment,
// its vertical profile and the measured track points. It takes over the
// initialising steps of CqLofteWrite so that the lift list, the CSV table and
// the WinALC files are computed from these data, and writes for every
// measured point how far the track must be shifted sideways and lifted:
// mode 0 an ALC file, mode 1 a KOF file of the measured points, mode 2 the
// WinALC shift and lift table.
#include <base/DT_PointList.h>
#include <base/QS_LinjePaalegg.h>
#include <geometry/CqPolyLine.h>
#include <survey/CqSporopElementList.h>

#include "CqLofteWrite.h"

namespace machine {

// Modes of SkrivALCFil.
constexpr int kAlcMode = 0;
constexpr int kKofMode = 1;
constexpr int kShiftLiftMode = 2;

}  // namespace machine

class CqLofteWrite2 : public CqLofteWrite {
 public:
  CqLofteWrite2();
  ~CqLofteWrite2() override;

  int InitHorData() override;
  int InitVertData() override;
  int InitierRefLinje() override;
  int HentSporvekselData() override;

  using CqLofteWrite::SkrivALCFil;
  virtual int SkrivALCFil(int mode);
  virtual int InitLineAlignment(CqPolyLine* alignment, QS_LinjePaalegg* profile);
  virtual int InitMeasuredPoints(DT_PointList* points);

  // The point code written into every KOF record (mode 1).
  void SetKofPointCode(int code) { m_kofPointCode = code; }

 protected:
  int m_kofPointCode = 0;
  DT_PointList m_points;
  CqSporopElementList m_elements;
};
