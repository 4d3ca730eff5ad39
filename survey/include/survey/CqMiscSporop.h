#pragma once
// CqMiscSporop: stateless helpers over an element list: the chosen cant made
// continuous along each curve, and points sampled every 5 m along the
// elements with heights from a vertical profile.
#include <base/DT_Nodeliste.h>
#include <base/HovedObjekt.h>

class QS_LinjePaalegg;

class CqMiscSporop : public HovedObjekt {
 public:
  // Spacing of the sampled points (m).
  static constexpr double kPointSpacing = 5.0;
  // The cant no chain can reach: no calculated cant found yet.
  static constexpr int kNoCant = 999;
  // The mode that only traces.
  static constexpr int kTraceOnlyMode = 4;

  CqMiscSporop();
  ~CqMiscSporop() override;  // slot 0

  // Slot 16: a point every 5 m from the first element's start station to
  // the last one's end station (x and y exchanged, z the profile's height).
  // 0 with code -1 (NULL list) or -2 (no element); else 1.
  virtual int CreatePointsFromElements(DT_Nodeliste* points, DT_Nodeliste* elements,
                                       QS_LinjePaalegg* profile);
  // Slot 17: each arc's chain of elements with a calculated cant gets the
  // smallest of those cants as its chosen cant (mode 4 writes nothing).
  // 0 for NULL, else 1.
  virtual int CreateContCants(DT_Nodeliste* elements, int mode);
};
