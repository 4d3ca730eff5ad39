// Arcs to chords: an alignment as a polygon, and halving long elements.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include <base/B_Linje2.h>
#include <base/WinQds.h>
#include <geometry/CqPolyLine.h>
#include <geometry/DT_DoubleInt2.h>

#include "GeoInternal.h"

namespace {

using geomhelp::Lik;

constexpr double kTol = 1e-9;
// Elements not longer than this are taken as straights, whatever their type.
constexpr double kShortElement = 0.001;
// Radii above this are chorded at half the angle step.
constexpr double kFineRadius = 100.0;
constexpr double kSmallestStep = 1e-6;
// The int of a chord: which end of the arc it touches, times the arc kind.
constexpr int kShortArc = 1;
constexpr int kLongArc = 2;
// The chord step of the polygon whose turn sum gives the sense of rotation.
constexpr double kPolygonStep = 0.05;
// SplitLinesLongerThan makes no more elements than an element table can
// number (seven digits), and refuses with this code a length that would.
constexpr double kMostPieces = 9999999.0;
constexpr int kTooManyPieces = 1;
constexpr double kTurnSumTol = 1e-6;

CqPolyElement* NewChord(const DT_Punkt& start, const DT_Punkt& end) {
  auto* e = new CqPolyElement();
  e->StartPoint(&start);
  e->EndPoint(&end);
  return e;
}

void DeleteAll(std::vector<CqPolyElement*>& elements) {
  for (CqPolyElement* e : elements) delete e;
  elements.clear();
}

bool SameInPlan(const DT_Punkt& a, const DT_Punkt& b) {
  return const_cast<DT_Punkt&>(a).Lik(&b, kTol, 1) != 0;
}

// The straight as one element, or as pieces of at most maxLength.
void StraightPieces(CqPolyElement* e, double maxLength, std::vector<CqPolyElement*>* out) {
  const DT_Punkt& start = *e->StartPoint();
  const DT_Punkt& end = *e->EndPoint();
  if (Lik(maxLength, 0.0, kTol)) {
    out->push_back(NewChord(start, end));
    return;
  }
  const double direction = geomhelp::PlanDir(start.Get(), end.Get());
  const double length = e->Length()->Get();
  const double step = std::fabs(maxLength);
  DT_Punkt p(&start);
  for (double c = step; c <= length - kTol; c += step) {
    DT_Punkt q(0.0, 0.0, 0.0);
    q.InitPolar(direction, c, start.Get());
    out->push_back(NewChord(p, q));
    p.Init(&q);
    // A step too small to move the distance on would never end the walk.
    if (c + step == c) break;
  }
  if (!p.Lik(&end, kTol)) out->push_back(NewChord(p, end));
}

// The arc (or transition piece) as chords on its circle; false when it has
// no centre.
bool ArcChords(CqPolyElement* e, double maxAngle, std::vector<CqPolyElement*>* out) {
  const double r = e->StartRadius()->Get();
  double step = maxAngle;
  if (std::fabs(r) > kFineRadius) step = maxAngle * 0.5;
  DT_Punkt centre(0.0, 0.0, 0.0);
  if (!e->ArcCenter(&centre)) return false;
  const double flatCentre[3] = {centre[0], centre[1], 0.0};
  const double angleStart = geomhelp::PlanDir(flatCentre, e->StartPoint()->Get());
  const double angleEnd = geomhelp::PlanDir(flatCentre, e->EndPoint()->Get());
  const bool left = geomhelp::MindreEnn(r, 0.0, kTol);
  // Chords always run counter-clockwise from a0 to a1.
  double a0 = left ? angleStart : angleEnd;
  double a1 = left ? angleEnd : angleStart;
  B_Linje2 chord(e->StartPoint(), e->EndPoint());
  const double side = chord.DistTo3DLine(&centre)->Get();
  const int kind = (left && side >= kTol) || (!left && side <= -kTol) ? kLongArc : kShortArc;
  while (a0 >= a1 + kTol) a1 += geomhelp::kTwoPi;
  if (Lik(step, 0.0, kTol)) step = kSmallestStep;
  const double sweep = a1 - a0;
  DT_Double n(std::fabs(sweep) / std::fabs(step));
  n.RundAv(1.0, 0);
  double count = n.Get();
  if (count == 0.0) count = 1.0;
  double t = std::fabs(sweep) / std::fabs(count);
  if (Lik(t, 0.0, kTol)) t = kSmallestStep;

  const double radius = std::fabs(r);
  std::vector<CqPolyElement*> pieces;
  DT_Punkt p(0.0, 0.0, 0.0);
  p.InitPolar(a0, radius, centre.Get());
  do {
    a0 += t;
    if (a0 >= a1 + kTol) a0 = a1;
    DT_Punkt q(0.0, 0.0, 0.0);
    q.InitPolar(a0, radius, centre.Get());
    CqPolyElement* piece = NewChord(p, q);
    auto* data = new DT_DoubleInt2(r);
    if (SameInPlan(p, *e->StartPoint()) || SameInPlan(q, *e->StartPoint()))
      data->SetInt(-kind);
    else if (SameInPlan(p, *e->EndPoint()) || SameInPlan(q, *e->EndPoint()))
      data->SetInt(kind);
    piece->PrivateData(data);
    piece->AutoDeletePrivData(1);
    pieces.push_back(piece);
    p.Init(&q);
  } while (!(a0 > a1 - kTol));
  if (!left) {
    // Made from the end to the start: back into the element's direction.
    std::reverse(pieces.begin(), pieces.end());
    for (CqPolyElement* piece : pieces) piece->Turn(0);
  }
  out->insert(out->end(), pieces.begin(), pieces.end());
  return true;
}

}  // namespace

int CqPolyLine::Arcs2Lines(double maxAngle, double maxLength) {
  // A step of 0 would make a million chords per radian, and one that is
  // not a number would never end.
  if (maxAngle == 0.0 || !std::isfinite(maxAngle)) return 0;
  CqPolyElement* head = ActivateHead();
  if (!head) return 0;
  DT_Double startStation(head->StartSTA()->Get());
  const int firstNumber = head->ElementNumber();

  std::vector<CqPolyElement*> result;
  const int saved = WINQDS00_ErrCode(-9999);
  CqPolyElement* e = nullptr;
  while (GetNext(&e)) {
    if (SameInPlan(*e->StartPoint(), *e->EndPoint())) continue;
    const int type = e->ElementType();
    if (type == CqPolyElement::kStraight ||
        geomhelp::MindreEllerLik(e->Length()->Get(), kShortElement, kTol)) {
      StraightPieces(e, maxLength, &result);
    } else if ((type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) &&
               ArcChords(e, maxAngle, &result)) {
      continue;
    } else {
      DeleteAll(result);
      WINQDS00_ErrCode(saved);
      return 0;
    }
  }
  WINQDS00_ErrCode(saved);
  SlettAlleIListen(1);
  for (CqPolyElement* chord : result) LeggTil(chord);
  ResetElemNumbers(firstNumber, 1, 0);
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste())
    static_cast<CqPolyElement*>(node)->CalcLength(1);
  ResetSTA(&startStation, 1, 1);
  return 1;
}

int CqPolyLine::SplitLinesLongerThan(double maxLength) {
  // Halving never reaches a piece no longer than 0 (or than NaN).
  if (!(maxLength > 0.0) || !std::isfinite(maxLength)) return 0;
  // Count the pieces first: a length far below the elements' would make
  // more of them than an element table can number (and take for ever).
  double pieces = 0.0;
  for (int i = 0; i < Antall(); ++i) {
    CqPolyElement* e = nullptr;
    if (!GetIndex(&e, i)) continue;
    double length = geomhelp::DistPlan(e->StartPoint()->Get(), e->EndPoint()->Get());
    double count = 1.0;
    while (length > maxLength && count <= kMostPieces) {
      length /= 2.0;
      count *= 2.0;
    }
    pieces += count;
    if (pieces > kMostPieces) return ErrorKode(kTooManyPieces);
  }
  bool split = false;
  for (int i = 0; i < Antall();) {
    CqPolyElement* e = nullptr;
    if (!GetIndex(&e, i)) {
      ++i;
      continue;
    }
    const double* s = e->StartPoint()->Get();
    const double* t = e->EndPoint()->Get();
    if (!(geomhelp::DistPlan(s, t) > maxLength)) {
      ++i;
      continue;
    }
    auto* half = new (std::nothrow) CqPolyElement();
    if (!half) break;
    DT_Punkt middle((s[0] + t[0]) / 2.0, (s[1] + t[1]) / 2.0, s[2] + (t[2] - s[2]) * 0.5);
    half->StartPoint(&middle);
    half->EndPoint(e->EndPoint());
    e->EndPoint(&middle);
    e->CalcLength(1);
    half->CalcLength(1);
    // Only a chord's own record is carried over; other attached objects
    // (a segment type, say) stay with their element.
    if (auto* data = dynamic_cast<DT_DoubleInt2*>(e->PrivateData())) {
      auto* copy = new DT_DoubleInt2(data->Get());
      copy->SetInt(data->GetInt());
      half->PrivateData(copy);
      half->AutoDeletePrivData(1);
    }
    Insert(half, i + 1);
    split = true;
  }
  if (split) {
    ResetElemNumbers(1, 1, 0);
    ResetSTA(nullptr, 1, 1);
  }
  return 1;
}

int CqPolyLine::PolygonDirection(int wanted) {
  if (Antall() == 0) return ErrorKode(1);
  // The turn sum is taken on a flat copy whose arcs are chords.
  CqPolyLine polygon(1);
  polygon.Copy(this, static_cast<CqPolyElement*>(nullptr), static_cast<CqPolyElement*>(nullptr), 0);
  polygon.SetZ(0.0, static_cast<DT_Double*>(nullptr), static_cast<DT_Double*>(nullptr));
  polygon.Arcs2Lines(kPolygonStep, 0.0);
  std::vector<CqPolyElement*> chords;
  for (HovedObjekt* node = polygon.AktiverForste(); node; node = polygon.AktiverNeste())
    chords.push_back(static_cast<CqPolyElement*>(node));
  double sum = 0.0;
  const size_t n = chords.size();
  for (size_t i = 0; i < n; ++i) {
    CqPolyElement* p = chords[i];
    CqPolyElement* q = chords[(i + 1) % n];
    B_Linje2 previous(p->StartPoint(), p->EndPoint());
    B_Linje next(q->StartPoint(), q->EndPoint());
    const double turn = previous.Vinkelforskjell(&next, 0)->Get();
    const double side = previous.DistTo3DLine(q->EndPoint())->Get();
    sum += geomhelp::MindreEnn(side, 0.0, kTol) ? -turn : turn;
  }
  if (Lik(sum, 0.0, kTurnSumTol)) return 0;
  if ((wanted != 0 && sum >= kTurnSumTol) || (wanted == 0 && sum <= -kTurnSumTol)) Turn(1);
  return 1;
}
