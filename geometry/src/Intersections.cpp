// Where an alignment meets a search line, an element, another alignment or
// itself, and the perpendicular from a station onto another alignment.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <base/AdsRealListe.h>
#include <base/B_Linje.h>
#include <base/B_Linje2.h>
#include <base/B_Sirkel.h>
#include <base/DT_PointList.h>
#include <base/WinQds.h>
#include <geometry/CqPolyLine.h>

#include "GeoInternal.h"

namespace {

// Half-length of the search line: it reaches this far from the point.
constexpr double kSearchReach = 10000.0;
// A crossing counts when it lies within this of the element.
constexpr double kOnElement = 0.001;
// kNoDistance is the starting best distance in GetNearestIntersection; a crossing at that distance
// or farther is never kept.
constexpr double kTol = 1e-9;
constexpr double kNoDistance = 9999999.9;
// Stations of a pair that agree within this are the pair's shared joint.
constexpr double kSharedJoint = 0.001;
// Plan boxes of two elements closer than this are tested for a crossing.
constexpr double kBoxMargin = 1.0;

// Text numbers passed to GetTekstNr together with the default text of the element-type error.
constexpr int kTextSearchFailed = 71084;
constexpr int kTextOnlyLinesAndArcs = 71085;

// Projects the point onto the element: true with the direction there when
// it lies on it.
bool OnElement(CqPolyElement* e, DT_Punkt* p, double* direction) {
  // A copy of the point is projected with StationAtPos. It is on the element only when the offset
  // is within kOnElement: 0.0005 passes, 0.002 does not.
  DT_Punkt query(p), foot(0.0, 0.0, 0.0);
  DT_Double station(0.0), offset(0.0), dir(0.0);
  if (!e->StationAtPos(&query, &station, &offset, &foot, &dir)) return false;
  if (!geomhelp::Lik(offset.Get(), 0.0, kOnElement)) return false;
  *direction = dir.Get();
  return true;
}

// The point is copied into a new list entry. When a direction list is given, both lists grow
// together, so the n-th direction belongs to the n-th point.
void Append(DT_PointList* points, AdsRealListe* directions, const DT_Punkt& p, double direction) {
  points->LeggTil(new DT_Punkt(&p));
  if (directions) directions->LeggTilReal(direction);
}

struct PlanBox {
  double minX, minY, maxX, maxY;
  // Each test widens by kBoxMargin, so boxes up to 1 apart still count: maxX 10 against minX 10.8
  // overlaps, against 11.5 it does not.
  bool Overlaps(const PlanBox& o) const {
    return minX <= o.maxX + kBoxMargin && o.minX <= maxX + kBoxMargin &&
           minY <= o.maxY + kBoxMargin && o.minY <= maxY + kBoxMargin;
  }
};

// A box that holds the whole element: the end points of a straight, the
// whole circle of an arc; everything for an element that has neither.
PlanBox BoxOf(CqPolyElement* e) {
  const double* s = e->StartPoint()->Get();
  const double* t = e->EndPoint()->Get();
  const int type = e->ElementType();
  if (type == CqPolyElement::kStraight)
    return {std::min(s[0], t[0]), std::min(s[1], t[1]), std::max(s[0], t[0]), std::max(s[1], t[1])};
  DT_Punkt centre(0.0, 0.0, 0.0);
  // The error code is saved before ArcCenter and restored on the fallback path, so a failed centre
  // lookup leaves no error behind.
  const int saved = WINQDS00_ErrCode(-9999);
  if ((type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) &&
      e->ArcCenter(&centre)) {
    // The square around the whole circle, using the absolute radius, holds every part of the arc
    // whichever way it turns.
    const double r = std::fabs(e->StartRadius()->Get());
    if (std::isfinite(r) && std::isfinite(centre[0]) && std::isfinite(centre[1]))
      return {centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r};
  }
  WINQDS00_ErrCode(saved);
  // An infinite box overlaps every other box, so such elements are always tested.
  const double inf = std::numeric_limits<double>::infinity();
  return {-inf, -inf, inf, inf};
}

}  // namespace

CqPolyElement* CqPolyLine::PointOnPolyLine(DT_Punkt* point, DT_Double* direction) {
  if (!point) return nullptr;
  DT_Punkt query(point), foot(0.0, 0.0, 0.0);
  DT_Double station(0.0), offset(0.0), dir(0.0);
  CqPolyElement* element = nullptr;
  if (!StationAtPos(&query, &station, &offset, &foot, &dir, &element, 0, 0)) {
    m_current = nullptr;
    return nullptr;
  }
  // m_current becomes the nearest element even when the point lies off the alignment; only a
  // failed projection clears it.
  m_current = element;
  // The point must lie on the alignment within 1e-9, and direction is written only in that case.
  if (!geomhelp::Lik(offset.Get(), 0.0, kTol)) return nullptr;
  if (direction) direction->Init(dir.Get());
  return element;
}

CqPolyElement* CqPolyLine::etPktPaaTierTabellen(DT_Punkt* point, DT_Double* direction) {
  return PointOnPolyLine(point, direction);
}

int CqPolyLine::GetIntersections(DT_Punkt* point, DT_Double* direction, DT_PointList* points,
                                 AdsRealListe* directions, int bothWays, int stopEarly) {
  if (!point || !direction || !points) return ErrorKode(-1);
  if (Antall() == 0) return ErrorKode(1);
  DT_Punkt start(point), end(0.0, 0.0, 0.0);
  // The search line runs 10000 from the point along the direction. With bothWays it also starts
  // 10000 behind, so it is 20000 long and centred on the point.
  end.InitPolar(direction->Get(), kSearchReach, point->Get());
  if (bothWays) start.InitPolar(direction->Get(), -kSearchReach, point->Get());
  B_Linje2 search(&start, &end);
  points->SlettAlleIListen(1);
  if (directions) directions->SlettAlleIListen(1);

  const int count = Antall();
  // Elements are taken by index in order, so the results follow alignment order.
  for (int i = 0; i < count; ++i) {
    CqPolyElement* e = nullptr;
    if (!GetIndex(&e, i)) continue;
    const int type = e->ElementType();
    double dir = 0.0;
    if (type == CqPolyElement::kStraight) {
      B_Linje chord(e->StartPoint(), e->EndPoint());
      DT_Punkt crossing(0.0, 0.0, 0.0);
      const int saved = WINQDS00_ErrCode(-9999);
      // A crossing counts only when it also lies on the straight within kOnElement. Its direction
      // comes from the projection onto the straight.
      if (search.SkjaeringMed(&chord, &crossing, bothWays)) {
        if (OnElement(e, &crossing, &dir)) Append(points, directions, crossing, dir);
      } else {
        // With no crossing, the error code is restored and the collinear case is checked: the
        // straight's line must pass within kOnElement of the search point.
        WINQDS00_ErrCode(saved);
        DT_Punkt searchPoint(point);
        if (geomhelp::Lik(chord.DistTo3DLine(searchPoint)->Get(), 0.0, kOnElement)) {
          // The search runs along the straight: its start point ahead, or
          // its end point when the straight comes towards the search point.
          const double angle = search.Vinkelforskjell(&chord, 0)->Get();
          const double chordDirection = chord.Vinkel()->Get();
          if (geomhelp::Lik(angle, 0.0, kTol))
            Append(points, directions, *e->StartPoint(), chordDirection);
          else if (geomhelp::Lik(angle, geomhelp::kPi, kTol))
            Append(points, directions, *e->EndPoint(), chordDirection);
        }
      }
    } else if (type == CqPolyElement::kArc || type == CqPolyElement::kParameterArc) {
      DT_Punkt centre(0.0, 0.0, 0.0);
      const int saved = WINQDS00_ErrCode(-9999);
      if (!e->ArcCenter(&centre)) {
        // An arc without a centre offers no crossing.
        WINQDS00_ErrCode(saved);
      } else {
        // The full circle is built with the absolute radius; SkjaeringMed returns up to two hits
        // as a line's two ends.
        DT_Double radius(std::fabs(e->StartRadius()->Get()));
        B_Sirkel circle(&centre, &radius);
        B_Linje hits;
        if (circle.SkjaeringMed(static_cast<B_Linje*>(&search), &hits)) {
          DT_Punkt* candidates[2] = {hits.StartPunkt(), hits.SluttPunkt()};
          for (DT_Punkt* c : candidates) {
            DT_Punkt foot(0.0, 0.0, 0.0);
            int onSegment = 0;
            // A hit counts only when its foot lies on the search segment and on the arc itself,
            // not just on its circle.
            search.DistTo3DLine(*c, &foot, &onSegment);
            if (onSegment && OnElement(e, &foot, &dir)) Append(points, directions, *c, dir);
          }
        }
      }
    } else {
      // Any other element type gives an error message and ErrorKode(-2). Points found before it
      // stay in the list.
      Error1("%s%s", GetTekstNr(kTextSearchFailed, "CqPolyLine::GetIntersections: Feil..."),
             GetTekstNr(kTextOnlyLinesAndArcs,
                        "\nElementene m\xE5 v\xE6re en rett linje eller sirkel"));
      return ErrorKode(-2);
    }
    // With stopEarly, the scan ends once the list holds exactly one point. An arc that adds both
    // its hits at once does not stop it.
    if (stopEarly && points->Antall() == 1) break;
  }
  AktiverForste();
  // No crossing at all gives ErrorKode(2), after the current element has been reset to the first.
  if (points->Antall() == 0) return ErrorKode(2);
  return 1;
}

int CqPolyLine::GetNearestIntersection(DT_Punkt* point, DT_Double* direction, DT_Punkt* out,
                                       DT_Double* outDirection, int bothWays, int stopEarly) {
  if (!point || !direction || !out) return ErrorKode(-1);
  if (Antall() == 0) return ErrorKode(1);
  DT_PointList points(1);
  AdsRealListe directions(1);
  if (!GetIntersections(point, direction, &points, &directions, bothWays, stopEarly))
    return ErrorKode(2);
  double best = kNoDistance;
  DT_Punkt* kept = nullptr;
  DT_Double* keptDirection = nullptr;
  points.AktiverForste();
  directions.AktiverForste();
  DT_Punkt* p = nullptr;
  while (points.GetNeste(&p)) {
    DT_Double* d = nullptr;
    // The direction list is walked in step with the points; a missing entry leaves no direction.
    if (!directions.GetNeste(&d)) d = nullptr;
    const double distance = geomhelp::Dist3D(point->Get(), p->Get());
    // The nearest in 3D to the search point wins. A tie within kTol keeps the earlier one in
    // alignment order.
    if (geomhelp::MindreEnn(distance, best, kTol)) {
      best = distance;
      kept = p;
      keptDirection = d;
    }
  }
  // If no point is nearer than kNoDistance, out stays unchanged and 1 is still returned.
  if (kept) out->Init(kept);
  if (outDirection && keptDirection) outDirection->Init(keptDirection->Get());
  return 1;
}

int CqPolyLine::GetIntersection(CqPolyElement* first, CqPolyElement* second, DT_Punkt* point,
                                int onBoth, DT_Double* stationFirst, DT_Double* stationSecond) {
  if (!first) return ErrorKode(-1);
  return first->GetIntersection(second, point, onBoth, stationFirst, stationSecond);
}

int CqPolyLine::GetIntersection(CqPolyElement* element, DT_Punkt* point, int onBoth,
                                DT_Double* stationHere, DT_Double* stationElement,
                                CqPolyElement** hit) {
  if (!element || !point) return ErrorKode(-1);
  if (Antall() == 0) return ErrorKode(1);
  AktiverForste();
  CqPolyElement* e = nullptr;
  // The first element of this alignment, in order, that meets the given one wins; later crossings
  // are not searched for.
  while (GetNext(&e)) {
    if (e->GetIntersection(element, point, onBoth, stationHere, stationElement)) {
      if (hit) *hit = e;
      return 1;
    }
  }
  if (hit) *hit = nullptr;
  // A miss returns 0 rather than an error code, and hit is cleared.
  return 0;
}

int CqPolyLine::GetIntersection(CqPolyLine* other, DT_Punkt* point, DT_Double* stationHere,
                                DT_Double* stationOther, CqPolyElement** hitHere,
                                CqPolyElement** hitOther) {
  if (!other || !point) return ErrorKode(-1);
  if (Antall() == 0 || other->Antall() == 0) return ErrorKode(1);
  other->AktiverForste();
  CqPolyElement* theirs = nullptr;
  // Each of other's elements is tested in order against all of this alignment, with the point
  // required on both (1). The first pair found is reported.
  while (other->GetNext(&theirs)) {
    CqPolyElement* mine = nullptr;
    if (GetIntersection(theirs, point, 1, stationHere, stationOther, &mine)) {
      if (hitHere) *hitHere = mine;
      if (hitOther) *hitOther = theirs;
      return 1;
    }
  }
  if (hitHere) *hitHere = nullptr;
  if (hitOther) *hitOther = nullptr;
  return 0;
}

int CqPolyLine::GetIntersections(CqPolyLine* other, DT_Punkt* firstPoint,
                                 DT_Double* firstStationHere, DT_Double* firstStationOther,
                                 CqPolyElement** firstHere, CqPolyElement** firstOther,
                                 DT_PointList* points, AdsRealListe* stationsHere,
                                 AdsRealListe* stationsOther) {
  if (!other || other->Antall() == 0 || Antall() == 0) return 0;
  if (points) points->SlettAlleIListen(1);
  if (stationsHere) stationsHere->SlettAlleIListen(1);
  if (stationsOther) stationsOther->SlettAlleIListen(1);
  // Without any list to fill, the walk stops at the first crossing.
  const bool collect = points || stationsHere || stationsOther;
  bool found = false;
  other->AktiverForste();
  CqPolyElement* theirs = nullptr;
  while (other->GetNext(&theirs)) {
    DT_Punkt p(0.0, 0.0, 0.0);
    DT_Double here(0.0), there(0.0);
    CqPolyElement* mine = nullptr;
    // Each of other's elements adds at most one crossing: the first element here that meets it.
    // Two crossings with the same element of other therefore give one point.
    if (!GetIntersection(theirs, &p, 1, &here, &there, &mine)) continue;
    if (!found) {
      found = true;
      if (firstPoint) firstPoint->Init(&p);
      if (firstStationHere) firstStationHere->Init(here.Get());
      if (firstStationOther) firstStationOther->Init(there.Get());
      if (firstHere) *firstHere = mine;
      if (firstOther) *firstOther = theirs;
    }
    if (!collect) break;
    if (points) points->LeggTil(new DT_Punkt(&p));
    if (stationsHere) stationsHere->LeggTilReal(here.Get());
    if (stationsOther) stationsOther->LeggTilReal(there.Get());
  }
  return found ? 1 : 0;
}

int CqPolyLine::GetSelfIntersection(CqPolyElement** first, CqPolyElement** second, DT_Punkt* point,
                                    DT_Double* stationFirst, DT_Double* stationSecond) {
  const int count = Antall();
  if (count < 2) return ErrorKode(1);
  // Every pair is asked in i-then-j order; a pair whose boxes lie apart
  // cannot cross and is passed over without the element intersection.
  std::vector<CqPolyElement*> elements;
  std::vector<PlanBox> boxes;
  elements.reserve(count);
  boxes.reserve(count);
  // Each element and its box are gathered once, so the pair tests read them without walking the
  // list.
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    elements.push_back(static_cast<CqPolyElement*>(node));
    boxes.push_back(BoxOf(elements.back()));
  }
  for (int i = 0; i < count; ++i) {
    // The current element follows i during the scan and becomes j on success. With no crossing it
    // is left at the last i.
    ActivateIndex(i, 0);
    for (int j = i + 1; j < count; ++j) {
      if (!boxes[i].Overlaps(boxes[j])) continue;
      DT_Punkt p(0.0, 0.0, 0.0);
      DT_Double si(0.0), sj(0.0);
      if (!elements[i]->GetIntersection(elements[j], &p, 1, &si, &sj)) continue;
      // Two elements meeting where their stations agree within kSharedJoint meet at a joint they
      // share, such as the end of one and the start of the next. That is not a crossing.
      if (geomhelp::Lik(si.Get(), sj.Get(), kSharedJoint)) continue;
      ActivateIndex(j, 0);
      if (first) *first = elements[i];
      if (second) *second = elements[j];
      if (point) point->Init(&p);
      if (stationFirst) stationFirst->Init(si.Get());
      if (stationSecond) stationSecond->Init(sj.Get());
      return 1;
    }
  }
  return 0;
}

int CqPolyLine::DistFromSTA_PerpToPLine(DT_Double* station, CqPolyLine* other, B_Linje* segment,
                                        DT_Double* stationOther, DT_Double* directionOther) {
  if (!station || !other || !segment) return ErrorKode(-1);
  DT_Punkt p(0.0, 0.0, 0.0);
  DT_Double direction(0.0);
  // The position at the station on this alignment becomes the segment's start. A station with no
  // position returns ErrorKode(1) and leaves segment untouched.
  if (!PosAtStation(&p, &direction, station, nullptr, nullptr, 0)) return ErrorKode(1);
  segment->StartPunkt(&p);
  DT_Punkt query(&p), foot(0.0, 0.0, 0.0);
  DT_Double st(0.0), offset(0.0), dir(0.0);
  // The foot of the perpendicular on other ends the segment, so the segment's length is the
  // distance. If the projection fails, the segment keeps its new start and ErrorKode(2) is
  // returned.
  if (!other->StationAtPos(&query, &st, &offset, &foot, &dir, nullptr, 0, 0)) return ErrorKode(2);
  segment->SluttPunkt(&foot);
  if (stationOther) stationOther->Init(st.Get());
  if (directionOther) directionOther->Init(dir.Get());
  return 1;
}
