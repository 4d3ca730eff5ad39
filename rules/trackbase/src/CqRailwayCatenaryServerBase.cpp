// Contact line formulas.
#include <trackbase/CqRailwayCatenaryServerBase.h>

#include <cmath>

namespace {

// Constants of the span formula: stagger e, wind deflection factor a,
// tension P and the allowed deviation b.
constexpr double kE = 0.2;
constexpr double kA = 15.0;
constexpr double kP = 20000.0;
constexpr double kB = 0.55;
// Radius above which the span follows the large-radius formula, m.
constexpr double kLargeRadius = 3500.0;
// Span count of a half tensioning length.
constexpr int kMostSpans = 11;
constexpr int kFewestSpans = 9;

// The offset of the contact wire for a large radius.
double LargeRadiusOffset(double r) {
  if (r > 20000.0) return 0.2;
  if (r >= 10000.0) return 0.13;
  if (r >= 7000.0) return 0.06;
  if (r >= 5000.0) return 0.0;
  if (r >= 4000.0) return 0.08;
  return 0.15;
}

}  // namespace

CqRailwayCatenaryServerBase::CqRailwayCatenaryServerBase()
    : m_maxSpanA(kDefaultMaxSpan), m_maxSpanB(kDefaultMaxSpan) {}
CqRailwayCatenaryServerBase::~CqRailwayCatenaryServerBase() = default;

int CqRailwayCatenaryServerBase::KNT_Amax(DT_Double* span, DT_Double* R) {
  if (!span || !R) return 0;
  // A left-hand curve has the span of the right-hand one.
  const double r = R->Abs();
  double s = 0.0;
  if (r < 1e-9) {
    s = 2.0 * std::sqrt((std::sqrt(kB * kB - kE * kE) + kB) * kP / kA);
  } else if (r > kLargeRadius) {
    const double c = LargeRadiusOffset(r);
    const double w = 2.0 * kB - kE - c;
    s = std::sqrt((std::sqrt(w * w - (kE - c) * (kE - c)) + w) * 2.0 * kP / (kA - kP / r));
  } else {
    s = 2.0 * std::sqrt((kE + kB) * 2.0 * kP / (kP / r + kA));
  }
  if (s > m_maxSpanA.Get()) s = m_maxSpanA.Get();
  span->Init(s);
  return 1;
}

int CqRailwayCatenaryServerBase::KNT_HalvKPart(DT_Double* length, DT_Int* count, DT_Double* span) {
  if (!length || !count || !span) return 0;
  const double a = span->Get();
  const double l = a * 9.555555556 + 33.333333334;
  int n = kMostSpans;
  // Counts below the fewest are raised to it anyway.
  while (n >= kFewestSpans && l < a * (n + 1)) --n;
  if (n < kFewestSpans) n = kFewestSpans;
  length->Init(l);
  count->Init(n);
  return 1;
}

DT_Double* CqRailwayCatenaryServerBase::KNT_SpennMaxA() { return &m_maxSpanA; }
DT_Double* CqRailwayCatenaryServerBase::KNT_SpennMaxB() { return &m_maxSpanB; }
