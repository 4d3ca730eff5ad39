// The parallel alignment at a side distance, and moving, raising and
// transforming an alignment in place.
#include <cmath>

#include <base/B_Linje.h>
#include <base/B_Linje2.h>
#include <base/B_Sirkel.h>
#include <base/WinQds.h>
#include <geometry/B_Arc.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransElement.h>

#include "GeoInternal.h"

namespace {

using geomhelp::Lik;

// Tolerance for treating points as equal and a distance or radius as zero; kTypeTol is the looser
// one used when a turning-pair ratio is tested against zero.
constexpr double kTol = 1e-9;
constexpr double kTypeTol = 1e-6;
// Elements shorter than this are dropped after an offset.
constexpr double kShortestElement = 0.001;
// A turning pair's factor this close to 0 is taken as 1.
constexpr double kFactorFloor = 0.001;

using Kind = CqPolyElement;

// The element accessors set a value through a pointer to DT_Double, so the double is wrapped in a
// local value and the setter is called through the member pointer.
void SetValue(DT_Double* (CqPolyElement::*member)(const DT_Double*), CqPolyElement* e, double v) {
  const DT_Double value(v);
  (e->*member)(&value);
}

// Intersections are found in plan at z = 0, and this puts the wanted height back on the result.
DT_Punkt WithZ(const DT_Punkt& p, double z) { return DT_Punkt(p[0], p[1], z); }

// Both arc kinds are handled as circles here; a parameter arc's transition values are cleared when
// it is offset.
bool IsArcType(int type) { return type == Kind::kArc || type == Kind::kParameterArc; }

// The crossing of the circle with the unbounded line nearer to near; false
// when they do not meet.
bool CircleLineNear(const DT_Punkt& centre, double radius, DT_Punkt* a, DT_Punkt* b, DT_Punkt* near,
                    DT_Punkt* out) {
  // The circle is built in plan with the radius's sign dropped, so a left arc (negative radius)
  // and a right arc give the same circle.
  DT_Punkt c(centre[0], centre[1], 0.0);
  DT_Double r(std::fabs(radius));
  B_Sirkel circle(&c, &r);
  B_Linje line(a, b), hits;
  // WINQDS00_ErrCode(-9999) reads the process-wide code without changing it; on a miss the earlier
  // code is put back, so the failed probe leaves no error behind.
  const int saved = WINQDS00_ErrCode(-9999);
  if (!circle.SkjaeringMed(&line, &hits)) {
    WINQDS00_ErrCode(saved);
    return false;
  }
  // The two crossings are the ends of hits; the one nearer near is the one used.
  B_Linje2 pair(hits.StartPunkt(), hits.SluttPunkt());
  out->Init(pair.NaermesteEndepunkt(near));
  return true;
}

// The crossing of two circles nearer to near.
bool CircleCircleNear(const DT_Punkt& c1, double r1, const DT_Punkt& c2, double r2, DT_Punkt* near,
                      DT_Punkt* out) {
  DT_Punkt a(c1[0], c1[1], 0.0), b(c2[0], c2[1], 0.0);
  DT_Double ra(std::fabs(r1)), rb(std::fabs(r2));
  B_Sirkel first(&a, &ra), second(&b, &rb);
  B_Linje hits;
  const int saved = WINQDS00_ErrCode(-9999);
  if (!first.SkjaeringMed(&second, &hits)) {
    WINQDS00_ErrCode(saved);
    return false;
  }
  B_Linje2 pair(hits.StartPunkt(), hits.SluttPunkt());
  out->Init(pair.NaermesteEndepunkt(near));
  return true;
}

// The crossing of the two unbounded lines when it lies on the first
// segment or ahead of its end.
bool LinesMeetAhead(DT_Punkt* s1, DT_Punkt* e1, DT_Punkt* s2, DT_Punkt* e2, DT_Punkt* out,
                    bool* behind = nullptr) {
  B_Linje2 first(s1, e1);
  B_Linje second(s2, e2);
  const int saved = WINQDS00_ErrCode(-9999);
  if (behind) *behind = false;
  // The crossing counts only when it lies on the first segment or past its end; a crossing before
  // its start sets *behind, which OffsetAsLinesOnly takes to mean the first segment has vanished
  // inside the bend.
  if (!first.SkjaeringMed(&second, out, 1)) {
    WINQDS00_ErrCode(saved);
    return false;
  }
  if (first.PunktPaaLinje(out) || first.PunktIForlengelsen(out)) return true;
  if (behind) *behind = true;
  return false;
}

// Moves the straight's points sideways, each keeping its height.
void OffsetStraight(CqPolyElement* e, double d) {
  // The side of the parallel follows the sign of d, and the same signed distance is used for every
  // element kind in Offset.
  B_Linje2 chord(e->StartPoint(), e->EndPoint());
  DT_Double side(d);
  B_Linje* parallel = chord.ParallellLinje(&side);
  e->StartPoint(parallel->StartPunkt());
  e->EndPoint(parallel->SluttPunkt());
}

// Joins the last element of a closed alignment to its first again after
// both were offset; a missing centre or crossing leaves the corner as is.
void CloseOffset(CqPolyElement* first, CqPolyElement* last) {
  // Every join keeps the first element's start height for the new corner point; pairs with a
  // transition at either end are never passed here.
  const int firstType = first->ElementType(), lastType = last->ElementType();
  DT_Punkt x(0.0, 0.0, 0.0);
  if (firstType == Kind::kStraight && lastType == Kind::kStraight) {
    // Both straights are cut or extended to their crossing; when it lies before the last
    // straight's start, the corner is left as offset.
    if (LinesMeetAhead(last->StartPoint(), last->EndPoint(), first->StartPoint(), first->EndPoint(),
                       &x)) {
      last->EndPoint(&x);
      first->StartPoint(&x);
      last->CalcLength(1);
      first->CalcLength(1);
    }
    return;
  }
  // The code is saved once for all the centre and crossing calls below and restored after every
  // branch.
  const int saved = WINQDS00_ErrCode(-9999);
  DT_Punkt c1(0.0, 0.0, 0.0), c2(0.0, 0.0, 0.0);
  // Last is an arc and first a straight: the arc's end moves to where its circle meets the first
  // straight, taking the crossing nearer that straight's start, and the straight then starts
  // exactly at the arc's new end.
  if (firstType == Kind::kStraight && IsArcType(lastType)) {
    if (last->ArcCenter(&c2) && CircleLineNear(c2, last->EndRadius()->Get(), first->StartPoint(),
                                               first->EndPoint(), first->StartPoint(), &x)) {
      DT_Punkt end = WithZ(x, (*first->StartPoint())[2]);
      last->GetNewLength(nullptr, &end, nullptr);
      first->StartPoint(last->EndPoint());
      first->CalcLength(1);
    }
  } else if (IsArcType(firstType) && lastType == Kind::kStraight) {
    // First is an arc and last a straight: the arc's start moves to the crossing nearer the
    // straight's end, and the straight then ends at the arc's new start.
    if (first->ArcCenter(&c1) && CircleLineNear(c1, first->EndRadius()->Get(), last->StartPoint(),
                                                last->EndPoint(), last->EndPoint(), &x)) {
      DT_Punkt start = WithZ(x, (*first->StartPoint())[2]);
      first->GetNewLength(&start, nullptr, nullptr);
      last->EndPoint(first->StartPoint());
      last->CalcLength(1);
    }
  } else if (IsArcType(firstType) && IsArcType(lastType)) {
    // Two arcs: the crossing of their circles nearer the first arc's start becomes the joint,
    // first set as the last arc's end and then as the first arc's start.
    if (first->ArcCenter(&c1) && last->ArcCenter(&c2) &&
        CircleCircleNear(c2, last->EndRadius()->Get(), c1, first->EndRadius()->Get(),
                         first->StartPoint(), &x)) {
      DT_Punkt end = WithZ(x, (*first->StartPoint())[2]);
      last->GetNewLength(nullptr, &end, nullptr);
      DT_Punkt joint(last->EndPoint());
      first->GetNewLength(&joint, nullptr, nullptr);
    }
  }
  WINQDS00_ErrCode(saved);
}

}  // namespace

// Returns ErrorKode(1) when empty, ErrorKode(2) for a zero distance, 0 without head or tail, -1
// when any transition was met and 1 otherwise; the one pass offsets each element and then joins
// the previous, already offset element to it.
int CqPolyLine::Offset(double distance) {
  if (Antall() == 0) return ErrorKode(1);
  if (Lik(distance, 0.0, kTol)) return ErrorKode(2);
  CqPolyElement* head = HeadElem();
  CqPolyElement* tail = TailElem();
  if (!head || !tail) return 0;
  // Closure must be tested before any point moves, since offsetting changes the end points.
  const bool closed = head->StartPoint()->Lik(tail->EndPoint(), kTol) != 0;

  // Any transition makes the method return -1 before the zero-length sweep, which would otherwise
  // delete the transitions left at length 0.
  bool sawTransition = false;
  CqPolyElement* prev = nullptr;
  int prevType = 0;
  // The plan circle of the last offset arc; arc-to-straight and arc-to-arc joins need it because
  // the element stores only points and radii.
  B_Arc lastArc;
  // What a transition leaves for a following one (a turning pair).
  double keptParameter = 0.0;

  // Only prev is changed at its end while the current element is fitted at its start, so the
  // element order of the walk matters.
  for (CqPolyElement* e = ActivateHead(); e; e = ActivateNext()) {
    const int type = e->ElementType();
    if (type == Kind::kStraight) {
      OffsetStraight(e, distance);
      // Two straights are joined at their crossing only if it lies on or ahead of prev; otherwise
      // the gap or overlap stays.
      if (prev && prevType == Kind::kStraight) {
        DT_Punkt x(0.0, 0.0, 0.0);
        if (LinesMeetAhead(prev->StartPoint(), prev->EndPoint(), e->StartPoint(), e->EndPoint(),
                           &x)) {
          prev->EndPoint(&x);
          prev->CalcLength(1);
          e->StartPoint(&x);
        }
      } else if (prev && prevType == Kind::kTransition) {
        // A transition running into a straight gets end radius 0 and ends where the offset
        // straight starts.
        SetValue(&CqPolyElement::EndRadius, prev, 0.0);
        prev->EndPoint(e->StartPoint());
      } else if (prev && IsArcType(prevType)) {
        DT_Punkt x(0.0, 0.0, 0.0);
        // The previous arc's end moves to where its circle meets this straight, taking the
        // crossing nearer the straight's start; with or without a crossing, the straight then
        // starts at the arc's end.
        if (CircleLineNear(*lastArc.Center(), lastArc.Radius()->Get(), e->StartPoint(),
                           e->EndPoint(), e->StartPoint(), &x)) {
          DT_Punkt end = WithZ(x, (*e->StartPoint())[2]);
          prev->GetNewLength(nullptr, &end, nullptr);
        }
        e->StartPoint(prev->EndPoint());
      }
      e->CalcLength(1);
    } else if (IsArcType(type)) {
      if (type == Kind::kParameterArc) {
        // A parameter arc loses its transition parameter and radii and is then offset as a plain
        // circle.
        SetValue(&CqPolyElement::TransParameter, e, 0.0);
        SetValue(&CqPolyElement::TransStartRadius, e, 0.0);
        SetValue(&CqPolyElement::TransEndRadius, e, 0.0);
      }
      DT_Punkt centre(0.0, 0.0, 0.0);
      const int saved = WINQDS00_ErrCode(-9999);
      // An arc whose centre cannot be found is not offset, lastArc keeps the earlier circle, yet
      // the arc still becomes prev.
      if (!e->ArcCenter(&centre)) {
        // Left as it is, and not joined.
        WINQDS00_ErrCode(saved);
      } else {
        centre.Init(centre[0], centre[1], 0.0);
        const double zStart = (*e->StartPoint())[2], zEnd = (*e->EndPoint())[2];
        DT_Punkt start = WithZ(*e->StartPoint(), 0.0), end = WithZ(*e->EndPoint(), 0.0);
        // A negative end radius marks a left arc, so side -1 builds the arc turning the other way
        // about the same centre.
        const int side = geomhelp::MindreEnn(e->EndRadius()->Get(), 0.0, kTol) ? -1 : 1;
        B_Arc arc;
        arc.InitFromCenter(&start, &end, &centre, side);
        DT_Double d(distance);
        arc.Offset(&d);
        // The arc is offset in plan, and each new end takes the height of the original end on the
        // same side.
        DT_Punkt newStart = WithZ(*arc.StartPoint(), zStart);
        DT_Punkt newEnd = WithZ(*arc.EndPoint(), zEnd);
        e->StartPoint(&newStart);
        e->EndPoint(&newEnd);
        SetValue(&CqPolyElement::StartRadius, e, arc.Radius()->Get());
        SetValue(&CqPolyElement::EndRadius, e, arc.Radius()->Get());
        SetValue(&CqPolyElement::Length, e, arc.Length()->Get());
        // A transition before the arc ends at the arc's new start with a matching end radius.
        if (prev && prevType == Kind::kTransition) {
          prev->EndPoint(e->StartPoint());
          SetValue(&CqPolyElement::EndRadius, prev, e->StartRadius()->Get());
        } else if (prev && (prevType == Kind::kStraight || IsArcType(prevType))) {
          DT_Punkt x(0.0, 0.0, 0.0);
          if (prevType == Kind::kStraight) {
            // A straight before the arc is cut or extended to the circle, taking the crossing
            // nearer the straight's end.
            if (CircleLineNear(*arc.Center(), arc.Radius()->Get(), prev->StartPoint(),
                               prev->EndPoint(), prev->EndPoint(), &x)) {
              DT_Punkt end2 = WithZ(x, (*prev->EndPoint())[2]);
              prev->EndPoint(&end2);
              prev->CalcLength(1);
            }
          } else {
            // Between two arcs, the crossing of their circles nearer this arc's start is the
            // joint; without one, the previous arc is stretched to this arc's offset start.
            if (!CircleCircleNear(*lastArc.Center(), lastArc.Radius()->Get(), *arc.Center(),
                                  arc.Radius()->Get(), e->StartPoint(), &x))
              x.Init(e->StartPoint());
            DT_Punkt end2 = WithZ(x, (*prev->EndPoint())[2]);
            prev->GetNewLength(nullptr, &end2, nullptr);
          }
          // This arc is then refitted to begin exactly where prev now ends.
          DT_Punkt joint(prev->EndPoint());
          e->GetNewLength(&joint, nullptr, nullptr);
        }
        lastArc.Init(&arc);
      }
    } else if (type == Kind::kTransition) {
      sawTransition = true;
      // The original parameter and radii are read before any value below is overwritten.
      const double a0 = e->TransParameter()->Get();
      const double rs0 = e->StartRadius()->Get();
      const double re0 = e->EndRadius()->Get();
      // Second transition of a turning pair: it starts where the first ends, with the same radius.
      // A nonzero end radius moves in by the distance, for example 300 with distance 5 gives 295,
      // while an end radius of 0 stays 0.
      if (prev && prevType == Kind::kTransition) {
        e->StartPoint(prev->EndPoint());
        SetValue(&CqPolyElement::StartRadius, e, prev->EndRadius()->Get());
        SetValue(&CqPolyElement::TransParameter, e, 0.0);
        const double re1 = Lik(re0, 0.0, kTol) ? re0 : re0 - distance;
        SetValue(&CqPolyElement::EndRadius, e, re1);
        double ap = keptParameter;
        double a = a0;
        // Parameters are reworked only if both this one and the one kept from the first transition
        // are positive; otherwise both transitions keep parameter 0.
        if (geomhelp::StorreEnn(a, 0.0, kTol) && geomhelp::StorreEnn(ap, 0.0, kTol)) {
          // When a is already the reciprocal of ap, the ratio is a itself; else ap becomes ap / a.
          // For example a = 2 and ap = 4 give ratio 0.5 and ap 2.
          const double ratio = Lik(a, 1.0 / ap, kTol) ? a : a / ap;
          ap = Lik(ratio, 0.0, kTypeTol) ? 0.0 : 1.0 / ratio;
          // When exactly one original radius of this transition is zero, the pair's factor comes
          // from the first transition's nonzero radius and this one's new end radius, and this
          // transition takes its reciprocal.
          if (Lik(rs0, 0.0, kTol) != Lik(re0, 0.0, kTol)) {
            double rp = prev->StartRadius()->Get();
            if (Lik(rp, 0.0, kTol)) rp = prev->EndRadius()->Get();
            DT_Double factor(0.0);
            CalcTurningTransCurveParam(rp, re1, &factor, nullptr);
            ap = Lik(factor.Get(), 0.0, kFactorFloor) ? 1.0 : factor.Get();
            a = 1.0 / ap;
          }
          SetValue(&CqPolyElement::TransParameter, prev, ap);
          SetValue(&CqPolyElement::TransParameter, e, a);
          keptParameter = ap;
        }
      } else {
        // A transition that does not follow another keeps its parameter in keptParameter for a
        // following one, and its own parameter is cleared.
        keptParameter = a0;
        SetValue(&CqPolyElement::TransParameter, e, 0.0);
        if (prev) {
          e->StartPoint(prev->EndPoint());
          SetValue(&CqPolyElement::StartRadius, e, prev->EndRadius()->Get());
        } else if (!Lik(rs0, 0.0, kTol)) {
          SetValue(&CqPolyElement::StartRadius, e, rs0 - distance);
        }
        if (!Lik(re0, 0.0, kTol)) SetValue(&CqPolyElement::EndRadius, e, re0 - distance);
      }
      // Every offset transition is left at length 0.
      SetValue(&CqPolyElement::Length, e, 0.0);
    }
    prev = e;
    // The type is read again after the edits, so the next element sees this one as it now stands.
    prevType = e->ElementType();
  }

  // Head and tail are read again after the walk, and a closed line is joined only when neither end
  // is a transition.
  head = HeadElem();
  tail = TailElem();
  const int headType = head->ElementType(), tailType = tail->ElementType();
  if (closed && headType != Kind::kTransition && tailType != Kind::kTransition)
    CloseOffset(head, tail);

  ResetSTA(nullptr, 1, 1);
  ActivateHead();
  if (sawTransition) return -1;
  // Elements shorter than kShortestElement are removed before renumbering; this happens only when
  // no transition was met.
  DeleteElemWithZeroLength(0, kShortestElement);
  ResetElemNumbers(1, 1, 1);
  return 1;
}

// Every element is offset as its chord in plan and keeps the height at each end; a zero distance
// or an empty line returns 1 unchanged.
int CqPolyLine::OffsetAsLinesOnly(double distance) {
  if (Lik(distance, 0.0, kTol) || Antall() == 0) return 1;
  // The first station is kept so the stations can be rebuilt from it after elements are deleted.
  DT_Double startStation(HeadElem()->StartSTA()->Get());
  CqPolyElement* prev = nullptr;
  int prevIndex = -1;
  DT_Punkt prevStart(0.0, 0.0, 0.0), prevEnd(0.0, 0.0, 0.0);
  // The index advances only when an element is kept. When one is deleted, i steps back, so the
  // current element is taken again against the element before the deleted one. Example: at i = 2,
  // if element 1 is behind, it is deleted, i becomes 1 (the old element 2) and prev becomes
  // element 0.
  for (int i = 0; i < Antall();) {
    CqPolyElement* e = nullptr;
    if (!GetIndex(&e, i)) {
      ++i;
      continue;
    }
    DT_Punkt s = WithZ(*e->StartPoint(), 0.0), t = WithZ(*e->EndPoint(), 0.0);
    B_Linje2 chord(&s, &t);
    DT_Double side(distance);
    B_Linje* moved = chord.ParallellLinje(&side);
    DT_Punkt curStart(moved->StartPunkt()), curEnd(moved->SluttPunkt());
    if (prev) {
      DT_Punkt x(0.0, 0.0, 0.0);
      bool behind = false;
      // Crossing on or ahead of prev: this chord starts there and prev ends there, keeping prev's
      // own end height.
      if (LinesMeetAhead(&prevStart, &prevEnd, &curStart, &curEnd, &x, &behind)) {
        curStart.Init(&x);
        DT_Punkt end = WithZ(x, (*prev->EndPoint())[2]);
        prev->EndPoint(&end);
        prev->CalcLength(1);
      } else if (behind) {
        // The previous element vanishes on the inside of the bend: drop it
        // and take this element again against the one before.
        Aktiver(prevIndex);
        delete TaUtAktiv();
        --i;
        prev = nullptr;
        // The new prev's stored ends are already offset and joined, so they are read back as they
        // are.
        if (prevIndex > 0 && GetIndex(&prev, prevIndex - 1)) {
          --prevIndex;
          prevStart = WithZ(*prev->StartPoint(), 0.0);
          prevEnd = WithZ(*prev->EndPoint(), 0.0);
        } else {
          prev = nullptr;
          prevIndex = -1;
        }
        continue;
      }
    }
    // Parallel chords with no crossing fall through to here and keep their offset ends unjoined.
    DT_Punkt newStart = WithZ(curStart, (*e->StartPoint())[2]);
    DT_Punkt newEnd = WithZ(curEnd, (*e->EndPoint())[2]);
    e->StartPoint(&newStart);
    e->EndPoint(&newEnd);
    e->CalcLength(1);
    prev = e;
    prevIndex = i;
    prevStart = WithZ(newStart, 0.0);
    prevEnd = WithZ(newEnd, 0.0);
    ++i;
  }
  // Numbers and stations are rebuilt because chords and deletions change both the count and the
  // lengths.
  ResetElemNumbers(1, 1, 0);
  ResetSTA(&startStation, 1, 1);
  return 1;
}

int CqPolyLine::Move(double distance, double direction) {
  if (Antall() == 0) return ErrorKode(1);
  // Each element stores its own end points, so both ends of every element get the same polar step.
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(node);
    e->StartPoint()->InitPolar(direction, distance);
    e->EndPoint()->InitPolar(direction, distance);
  }
  // The walk leaves a later element active, so the head is made active again.
  ActivateHead();
  return 1;
}

int CqPolyLine::IncreaseZ(double dz) {
  if (Antall() == 0) return ErrorKode(1);
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(node);
    // Plan coordinates are untouched; only the height of both ends of every element changes by dz.
    e->StartPoint()->InitRel(0.0, 0.0, dz);
    e->EndPoint()->InitRel(0.0, 0.0, dz);
  }
  ActivateHead();
  return 1;
}

int CqPolyLine::TransformCoordinates(int fromSystem, int toSystem, int sameAxisOrder) {
  DT_Punkt init(0.0, 0.0, 0.0);
  // The line's init point is transformed too, and this happens even when the line has no elements.
  GetInitPoint(&init);
  init.Transformer(fromSystem, toSystem);
  SetInitPoint(&init);
  for (HovedObjekt* node = AktiverForste(); node; node = AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(node);
    // With sameAxisOrder 0, x and y are swapped before the transform and swapped back after it.
    if (sameAxisOrder == 0) e->SubstituteXYCoord();
    e->StartPoint()->Transformer(fromSystem, toSystem);
    e->EndPoint()->Transformer(fromSystem, toSystem);
    // Transition elements carry two more points that have to follow the transform.
    if (e->ClassType() == CqTransElement::kClassType) {
      auto* t = static_cast<CqTransElement*>(e);
      t->TransStartPoint()->Transformer(fromSystem, toSystem);
      t->TransEndPoint()->Transformer(fromSystem, toSystem);
    }
    if (sameAxisOrder == 0) e->SubstituteXYCoord();
  }
  return 1;
}
