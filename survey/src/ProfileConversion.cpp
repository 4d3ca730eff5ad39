// Profile scale conversion of vertical curves: curves as chains of arcs or
// of short pieces with the radii of the scaled picture, whole profiles
// converted, and the profile sampled at regular stations.
#include <cmath>
#include <vector>

#include <base/B_Sirkel.h>
#include <base/DT_PointList.h>
#include <base/geomhelp.h>
#include <geometry/C_Arc.h>
#include <geometry/CqPolyLine.h>
#include <survey/ProfileScale.h>
#include <survey/VerticalCurves.h>

namespace survey {

namespace {

constexpr double kTolerance = 1e-9;
// Curve approximation: the sampled curve reaches this far beyond each end.
constexpr double kClipMargin = 0.0001;
// Parabolic pieces: one per 5 m, at least 10.
constexpr double kPieceLength = 5.0;
constexpr int kMinPieces = 10;
// A curve is cut into at most this many pieces, and a profile sampled at
// most this often: beyond that the input is refused.
constexpr double kMaxPieces = 1000000.0;
// Sampling: the vertical line starts this far below the profile's lowest
// point, well within the reach of the line search.
constexpr double kSampleDepth = 1000.0;

// A start radius of zero counts as positive.
double SenseOf(CqPolyElement* e) {
  return geomhelp::MindreEnn(e->StartRadius()->Get(), 0.0, kTolerance) ? -1.0 : 1.0;
}

// Any element type other than straight or transition is treated as a curve.
bool IsCurve(CqPolyElement* e) {
  const int type = e->ElementType();
  return type != CqPolyElement::kStraight && type != CqPolyElement::kTransition;
}

// A scale of 0 is taken as 1 and written back.
double ScaleOf(DT_Double* scale) {
  if (scale == nullptr) return 1.0;
  if (geomhelp::Lik(scale->Get(), 0.0, kTolerance)) scale->Init(1.0);
  return scale->Get();
}

// Appends to out a piece of the source element from a to b with the radius,
// stationed on from *station.
void AppendPiece(CqPolyLine* out, CqPolyElement* source, const DT_Punkt* a, const DT_Punkt* b,
                 double radius, double* station) {
  // Each piece's start station is the previous piece's end, so the pieces of one element are
  // stationed without gaps. Both ends get the same radius.
  auto* piece = new CqPolyElement(source);
  piece->StartPoint(a);
  piece->EndPoint(b);
  const DT_Double r(radius);
  piece->StartRadius(&r);
  piece->EndRadius(&r);
  piece->CalcLength(1);
  const DT_Double s(*station), e(*station + piece->Length()->Get());
  piece->StartSTA(&s);
  piece->EndSTA(&e);
  *station = e.Get();
  out->AddElement(piece);
}

// The radius of a piece of the scaled picture: rr stretched by chord / dx.
double PieceRadius(double rr, const DT_Punkt& a, const DT_Punkt& b) {
  // The radius grows with the slope of the piece. For example, chord 5.1 over dx 5 turns 1000 into
  // 1020. Pieces with dx at or below the tolerance keep rr.
  const double dx = b[0] - a[0];
  if (dx > kTolerance) rr = geomhelp::Dist3D(a.Get(), b.Get()) / dx * rr;
  return rr;
}

void CopyInto(CqPolyLine* out, CqPolyElement* element) {
  out->AddElement(new CqPolyElement(element));
}

}  // namespace

// out is emptied before any check, so it is empty on every 0 return. A circular curve at scale 1
// is copied unchanged. Otherwise, a parabolic curve first gets its equivalent radius and tangent
// points from VerticalArcRadius and ArcTangentPoints.
int VerticalArcToArcs(CqPolyElement* element, CqPolyLine* out, DT_Double* scale, int parabolic,
                      double tolerance) {
  if (out == nullptr) return 0;
  out->SlettAlleIListen(1);
  if (element == nullptr || !IsCurve(element)) return 0;
  const double sc = ScaleOf(scale);
  const double sense = SenseOf(element);
  double r = element->StartRadius()->Abs();
  DT_Punkt start(element->StartPoint()), end(element->EndPoint());
  if (parabolic != 0) {
    const double R = VerticalArcRadius(element, end[0] - start[0], nullptr);
    if (ArcTangentPoints(&start, &end, element, R, nullptr, nullptr, nullptr) == 0) return 0;
    r = std::fabs(R);
  } else if (geomhelp::Lik(sc, 1.0, kTolerance)) {
    CopyInto(out, element);
    return 1;
  }
  std::vector<ArcRecord> records;
  if (ApproximateVerticalCurve(&records, start[0], start[1], end[0], end[1], -sense * r, sc,
                               start[0] - kClipMargin, end[0] + kClipMargin, parabolic,
                               tolerance) == 0)
    return 0;
  // The pieces run from the first record's start point and not from the element's start point.
  // Each piece then starts where the last one ended.
  double station = element->StartSTA()->Get();
  DT_Punkt from(records.front().startX, records.front().startY, 0.0);
  for (const ArcRecord& record : records) {
    double radius = sense * std::fabs(record.radius);
    // At scale 1, parabolic pieces keep the curve's own radius instead of each record's radius.
    if (geomhelp::Lik(sc, 1.0, kTolerance) && parabolic != 0) radius = sense * r;
    DT_Punkt to(record.endX, record.endY, 0.0);
    AppendPiece(out, element, &from, &to, radius, &station);
    from.Init(&to);
  }
  return 1;
}

// The result is a chain of pieces along the curve, each carrying the radius of the scaled picture.
int VerticalArcToChords(CqPolyElement* element, CqPolyLine* out, DT_Double* scale, int parabolic) {
  if (out == nullptr) return 0;
  out->SlettAlleIListen(1);
  if (element == nullptr || !IsCurve(element)) return 0;
  const double sc = ScaleOf(scale);
  const double sense = SenseOf(element);
  const double r = element->StartRadius()->Abs();
  DT_Punkt start(element->StartPoint()), end(element->EndPoint());
  double station = element->StartSTA()->Get();
  if (parabolic != 0) {
    const double length = end[0] - start[0];
    const double R = VerticalArcRadius(element, length, nullptr);
    double g = 0.0;
    if (ArcTangentPoints(&start, &end, element, R, &g, nullptr, nullptr) == 0) return 0;
    // For example, length 23 gives 4 + 1 = 5 pieces, raised to 10. Length 100 gives 21 pieces. A
    // NaN count fails the test below as well.
    const double pieces = std::trunc(length / kPieceLength) + 1.0;
    if (!(pieces <= kMaxPieces)) return 0;
    const int n = pieces < kMinPieces ? kMinPieces : static_cast<int>(pieces);
    const double dx = length / n;
    DT_Punkt previous(&start);
    for (int i = 1; i <= n; ++i) {
      const double x = previous[0] + dx;
      DT_Punkt next(x, ParabolaHeight(start[1], x - start[0], g, R, sense), 0.0);
      // Each piece's radius is r / sc, stretched by its chord over its dx.
      AppendPiece(out, element, &previous, &next,
                  sense * std::fabs(PieceRadius(r / sc, previous, next)), &station);
      previous.Init(&next);
    }
    return 1;
  }
  if (geomhelp::Lik(sc, 1.0, kTolerance)) {
    CopyInto(out, element);
    return 1;
  }
  DT_Punkt centre(0.0, 0.0, 0.0);
  C_Arc arc;
  if (element->ArcCenter(&centre) == 0 || arc.InitFromElement(element, 1) == 0) return 0;
  const double d = std::fabs(arc.Deflection()->Get());
  DT_Double radius(r);
  B_Sirkel circle(&centre, &radius);
  // This first step shrinks as the scale grows and as the deflection nears pi. It only fixes the
  // count, and the step is then made d / n. For example, d = 0.1 and sc = 10 give a step of about
  // 0.00304, 33 pieces, and a step of 0.1 / 33.
  double step = (geomhelp::kPi - d) / (std::fabs(sc) * 100.0);
  const double pieces = std::trunc(d / step) + 1.0;
  if (!(std::fabs(pieces) <= kMaxPieces)) return 0;
  const int n = pieces < kMinPieces ? kMinPieces : static_cast<int>(pieces);
  step = d / n;
  if (geomhelp::Lik(step, 0.0, kTolerance)) return 0;
  // A positive start radius walks the circle towards decreasing angle.
  if (geomhelp::StorreEnn(element->StartRadius()->Get(), 0.0, kTolerance)) step = -step;
  // Each next point lies on the element's circle at the accumulated angle from its centre.
  double angle = centre.AngleTo(&start, 0)->Get();
  DT_Punkt previous(&start);
  for (int j = 1; j <= n; ++j) {
    angle += step;
    DT_Double a(angle);
    DT_Punkt next(0.0, 0.0, 0.0);
    if (circle.BuepunktIVinkel(&a, &next) == 0) return 0;
    const double rr = PieceRadius(element->StartRadius()->Get() / sc, previous, next);
    AppendPiece(out, element, &previous, &next, sense * std::fabs(rr), &station);
    previous.Init(&next);
  }
  return 1;
}

int ConvertProfileElements(CqPolyLine* source, double scale, CqPolyLine* target, int* backwards,
                           int useArcs, double tolerance) {
  if (source == nullptr || source->GetCount() == 0) return 0;
  const int parabolic = UseParabolicArcs(0);
  // Every piece of the k-th source element carries the head's number plus k - 1.
  int number = source->HeadElem()->ElementNumber() - 1;
  CqPolyLine result(1);
  std::vector<CqPolyElement*> elements;
  // The elements are collected before any is converted.
  for (HovedObjekt* h = source->AktiverForste(); h != nullptr; h = source->AktiverNeste())
    elements.push_back(static_cast<CqPolyElement*>(h));
  CqPolyElement* previous = nullptr;
  for (CqPolyElement* e : elements) {
    ++number;
    CqPolyLine pieces(1);
    DT_Double sc(scale);
    const int converted = useArcs != 0 ? VerticalArcToArcs(e, &pieces, &sc, parabolic, tolerance)
                                       : VerticalArcToChords(e, &pieces, &sc, parabolic);
    if (converted != 0 && pieces.GetCount() > 0) {
      auto* first = static_cast<CqPolyElement*>(pieces.Forste());
      // After an arc, a gap to the next piece is bridged by a new joint element numbered -number.
      // After any other element, that element's end point is moved onto the next piece's start
      // point instead.
      if (previous != nullptr) {
        if (previous->ElementType() == CqPolyElement::kArc) {
          if (previous->EndPoint()->Lik(first->StartPoint(), kTolerance, 0) == 0) {
            auto* joint = new CqPolyElement();
            joint->ElementNumber(-number);
            joint->StartPoint(previous->EndPoint());
            joint->EndPoint(first->StartPoint());
            joint->CalcLength(1);
            result.AddElement(joint);
          }
        } else {
          previous->EndPoint(first->StartPoint());
          previous->CalcLength(1);
        }
      }
      while (pieces.GetCount() > 0) {
        auto* piece = static_cast<CqPolyElement*>(pieces.TaUtForste());
        piece->ElementNumber(number);
        result.AddElement(piece);
        previous = piece;
      }
    } else {
      // An element that was not converted (straight, transition or failed) is moved on the source
      // itself to start at the previous end, and a copy is appended.
      if (previous != nullptr) {
        e->StartPoint(previous->EndPoint());
        e->CalcLength(1);
      }
      auto* copy = new CqPolyElement(e);
      copy->ElementNumber(number);
      result.AddElement(copy);
      previous = copy;
    }
  }
  // The stations are rebuilt over the whole chain before it is handed over.
  result.ResetSTA(nullptr, 1, 1);
  // With no target, the source's own elements are replaced by the result.
  if (target == nullptr) target = source;
  target->SlettAlleIListen(1);
  while (result.GetCount() > 0)
    target->AddElement(static_cast<CqPolyElement*>(result.TaUtForste()));
  if (backwards != nullptr) *backwards = HasBackwardElements(target);
  return 1;
}

int ProfileForDisplay(CqPolyLine* source, double scale, CqPolyLine* target, int* backwards,
                      int useArcs, double tolerance) {
  ConvertProfileElements(source, scale, target, backwards, useArcs, tolerance);
  // The heights are scaled on whichever list received the elements.
  ScaleProfileHeights(target != nullptr ? target : source, scale);
  return 1;
}

int SampleProfile(CqPolyLine* profile, DT_Nodeliste* points, double step, double offset, int swap) {
  if (points == nullptr) return 0;
  // points is emptied first, so it is empty on every 0 return.
  points->SlettAlleIListen(1);
  if (profile == nullptr || profile->GetCount() == 0) return 0;
  const double s = std::fabs(step);
  // A step of 0 (or none at all) would never advance.
  if (!(s > 0.0) || !std::isfinite(s)) return 0;
  // With swap set, the profile's coordinates are exchanged for the sampling and exchanged back at
  // the end.
  if (swap != 0) profile->MapCoord(0, 1);
  DT_Double x((*profile->HeadElem()->StartPoint())[0]);
  // The first and last x are rounded to the step by RundAv before the grid is walked.
  x.RundAv(s, 1);
  DT_Double end((*profile->TailElem()->EndPoint())[0]);
  end.RundAv(s, 0);
  // More samples than any drawing needs are refused as well.
  const bool sampled = (end.Get() - x.Get()) / s <= kMaxPieces;
  DT_Punkt low(0.0, 0.0, 0.0), high(0.0, 0.0, 0.0);
  profile->GetMaxMinCoord(&low, &high);
  // At each x, a vertical ray upwards from below the lowest point finds the profile. The hit's
  // height is shifted by offset.
  const double base = low[1] - kSampleDepth;
  for (double at = x.Get(); sampled && geomhelp::MindreEllerLik(at, end.Get(), kTolerance);) {
    DT_Punkt from(at, base, 0.0), hit(0.0, 0.0, 0.0);
    DT_Double angle(geomhelp::kPi / 2.0);
    if (profile->GetNearestIntersection(&from, &angle, &hit, nullptr, 0, 1) != 0)
      points->LeggTil(new DT_Punkt(hit[0], hit[1] + offset, 0.0));
    const double following = at + s;
    // A step too small to change x at its magnitude would loop forever.
    if (following == at) break;
    at = following;
  }
  if (swap != 0) profile->MapCoord(1, 1);
  return sampled ? 1 : 0;
}

}  // namespace survey
