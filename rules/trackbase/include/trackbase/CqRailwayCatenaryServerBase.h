#pragma once
// Contact line formulas: the largest span for a radius, and the division of
// a tensioning length into spans. Each returns 1, or 0 for a NULL argument.
#include <base/DT_Double.h>
#include <base/DT_Int.h>
#include <trackbase/CqRailwayServerBase.h>
#include <trackbase/trackbase_export.h>

class TRACKBASE_API CqRailwayCatenaryServerBase : public virtual CqRailwayServerBase {
 public:
  // The maximum spans before anything sets them, m.
  static constexpr double kDefaultMaxSpan = 70.0;

  CqRailwayCatenaryServerBase();
  CqRailwayCatenaryServerBase(const CqRailwayCatenaryServerBase& other) = default;
  CqRailwayCatenaryServerBase& operator=(const CqRailwayCatenaryServerBase& other) = default;
  ~CqRailwayCatenaryServerBase() override;

  // The largest span at radius R (either hand), at most maximum span A.
  int KNT_Amax(DT_Double* span, DT_Double* R);
  // Half the tensioning length for a span and its number of spans (9 to 11).
  int KNT_HalvKPart(DT_Double* length, DT_Int* count, DT_Double* span);
  // The maximum spans, read or set through the pointer.
  DT_Double* KNT_SpennMaxA();
  DT_Double* KNT_SpennMaxB();

 private:
  DT_Double m_maxSpanA;
  DT_Double m_maxSpanB;
};
