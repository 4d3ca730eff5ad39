#pragma once
// CqTransElement: the alignment element of clothoid transitions. It is a
// transition between two radii (type 3), evaluated exactly on the clothoid by
// power series, or one arc piece of a transition (type 4) that also carries
// the whole transition's end points, stations and radii, so that a chain of
// pieces can still be evaluated as the clothoid and merged back into one.
// Other deliverables construct and derive from it, so the order of members
// and virtual operations is kept.
#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyElement.h>
#include <geometry/geoline_export.h>

class CqPolyLine;

class GEOLINE_API CqTransElement : public CqPolyElement {
 public:
  static constexpr int kClassType = 102;
  // Room of a station list of a transition: at most 499 stations are used.
  static constexpr int kMaxStations = 500;

  CqTransElement();
  CqTransElement(const CqTransElement& other) = default;
  CqTransElement& operator=(const CqTransElement& other) = default;
  ~CqTransElement() override;  // slot 0

  using CqPolyElement::Equal;
  using CqPolyElement::Init;

  int KlasseType() const override { return ClassType(); }  // slot 10
  int ClassType() const override;                          // slot 16: 102
  // Copies the transition members too when the source is a transition element.
  int Init(CqPolyElement* from) override;  // slot 21
  int SubstituteXYCoord() override;        // slot 26
  // Always exchanges the element's own stations; the transition stations
  // only with exchangeStations.
  int Turn(int exchangeStations) override;  // slot 27
  // The point and direction on the clothoid (directions grow with a positive
  // radius on a transition, shrink on an arc piece).
  int PosAtStation(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                   DT_Double* offset) override;                                          // slot 29
  int EqualTo(CqPolyElement* other, int mode) override { return Equal(other, mode); }    // slot 34
  int ByttXogYKoordinater() override { return SubstituteXYCoord(); }                     // slot 35
  int ChangeDirection(int exchangeStations) override { return Turn(exchangeStations); }  // slot 36
  int PosRetnIProfilAvsett(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                           DT_Double* offset) override {
    return PosAtStation(point, direction, station, offset);
  }  // slot 37
  // Against another transition element (mode not 0): the transition members
  // only (codes -30 to -33); otherwise the element comparison.
  virtual int Equal(CqPolyElement* other, int mode);  // slot 40

  DT_Punkt* TransStartPoint(const DT_Punkt* value = nullptr);
  DT_Punkt* TransEndPoint(const DT_Punkt* value = nullptr);
  DT_Double* TransStartSTA(const DT_Double* value = nullptr);
  DT_Double* TransEndSTA(const DT_Double* value = nullptr);
  // Appends the transition's chain of arc pieces to the end of the line.
  int AddArcs2PolyLine(CqPolyLine* line);

  DT_Punkt* KlotoideStartPunkt(const DT_Punkt* value = nullptr) { return TransStartPoint(value); }
  DT_Punkt* KlotoideSluttPunkt(const DT_Punkt* value = nullptr) { return TransEndPoint(value); }
  DT_Double* KlotoideStartKjeding(const DT_Double* value = nullptr) { return TransStartSTA(value); }
  DT_Double* KlotoideSluttKjeding(const DT_Double* value = nullptr) { return TransEndSTA(value); }
  int AddBuer2TierTab(CqPolyLine* line) { return AddArcs2PolyLine(line); }

 protected:
  // The stations at which the curve is cut into pieces (at most 499).
  int GetProfNrListe(double stations[], int* count, double* step);
  // Evaluates the clothoid at stations[0..count]; with a line, appends one
  // arc piece per interval.
  int GetPosRetnELLERknvElem(CqPolyLine* line, DT_Punkt* point, DT_Double* direction,
                             double stations[], int count, double step);
  // Clothoid coordinates along (xi) and across (eta) the origin tangent at
  // the tangent angle tau (a negative tau is made positive).
  static void bklikg(double* tau, double* xi, double* eta, double a);
  // Direction from point 1 to point 2 in [0, 2*pi).
  static double bretn8(double x1, double y1, double x2, double y2);
  // Folds into [0, 2*pi]; 2*pi itself stays.
  static void btesv8(double* angle);
  static double fmax(double a, double b) { return a >= b ? a : b; }

  DT_Punkt m_transStartPoint;
  DT_Punkt m_transEndPoint;
  DT_Double m_transStartSTA;
  DT_Double m_transEndSTA;
};
