// A horizontal alignment with the heights of a vertical profile: the height
// at a station, heights for the alignment's points, a 3D chain of chords
// from both, and the extent of part of an alignment.
#include <cmath>
#include <utility>

#include <base/DT_PointList.h>
#include <base/geomhelp.h>
#include <geometry/CqPolyLine.h>
#include <survey/AlignmentUtilities.h>

namespace survey {

namespace {

// The vertical line of a height search starts this far below.
constexpr double kSearchBase = -1000.0;
// A chord is split at a profile point lying within this of it.
constexpr double kSplitDistance = 1.0;
// Reads vertical profile heights and writes them into horizontal alignment points. The profile is
// a line whose x is the station and whose y is the height, and a height is found by intersecting
// it with a vertical line at the station. Build3DChords copies the horizontal alignment and the
// profile and breaks the arcs of both into chords. SplitAtProfilePoints then cuts the horizontal
// chords under each profile chord end and gives every chord point its profile height. When swap is
// set, the passed lines get MapCoord(0, 1) before the work and MapCoord(1, 1) after.
// ExtremeCoordinates chords a copy of part of an alignment to find its bounding coordinates.
constexpr double kTolerance = 1e-9;
// Arcs of the 3D chords turn at most this much per chord.
constexpr double kChordAngle = geomhelp::kPi / 4.0;
// Chords of the extent search.
constexpr double kExtentChordAngle = 0.05;

// Index access goes through the DT_Nodeliste base, and the cast assumes that every node of the
// line is a CqPolyElement.
CqPolyElement* ElementAt(CqPolyLine* line, int index) {
  return static_cast<CqPolyElement*>(line->DT_Nodeliste::GetIndex(index));
}

// Splits the chord element that the point of horizontal at the station
// projects onto (within 1 m): a copy ending there goes before it.
bool SplitChordAt(CqPolyLine* chords, CqPolyLine* horizontal, double station) {
  DT_Punkt at(0.0, 0.0, 0.0);
  DT_Double s(station);
  // A station that horizontal cannot place gives false, so nothing is split.
  if (horizontal->PosAtStation(&at, nullptr, &s, nullptr, nullptr, 0) == 0) return false;
  DT_Double chordStation(0.0), offset(0.0);
  CqPolyElement* element = nullptr;
  // Only a chord whose offset from the point is within kSplitDistance is cut. A failed lookup or a
  // null element also ends here.
  if (chords->StationAtPos(&at, &chordStation, &offset, nullptr, nullptr, &element, 0, 0) == 0 ||
      element == nullptr || !geomhelp::Lik(offset.Get(), 0.0, kSplitDistance))
    return false;
  // At a joint there is nothing to split: the halves would have no length.
  if (geomhelp::Lik(geomhelp::DistPlan(at.Get(), element->StartPoint()->Get()), 0.0, kTolerance) ||
      geomhelp::Lik(geomhelp::DistPlan(at.Get(), element->EndPoint()->Get()), 0.0, kTolerance))
    return false;
  // before is a copy of element cut to end at the split point. element is then moved to start
  // there, so together the two cover the old chord.
  auto* before = new CqPolyElement(element);
  before->EndPoint(&at);
  before->CalcLength(1);
  int index = 0;
  // Insert takes an index, so element's position is found by walking the list. Inserting at that
  // index puts before ahead of element.
  for (HovedObjekt* h = chords->AktiverForste(); h != nullptr && h != element;
       h = chords->AktiverNeste())
    ++index;
  // If the insert fails the copy is deleted and element keeps its full extent, because it has not
  // been changed yet.
  if (chords->Insert(before, index) == 0) {
    delete before;
    return false;
  }
  element->StartPoint(&at);
  element->CalcLength(1);
  // Stations of the chord list are recomputed after the lengths change.
  chords->ResetSTA(nullptr, 1, 1);
  return true;
}

}  // namespace

// Casts a line from (station, kSearchBase) at angle pi/2, straight up in the profile's x/y plane,
// and returns the y of the first reported intersection. A null profile or no hit returns 0 with
// found left at 0. Example: station 120 searches from (120, -1000) upwards.
double ProfileHeightAtStation(double station, CqPolyLine* profile, int swap, int* found) {
  if (found != nullptr) *found = 0;
  if (profile == nullptr) return 0.0;
  if (swap != 0) profile->MapCoord(0, 1);
  DT_Punkt from(station, kSearchBase, 0.0);
  DT_Double angle(geomhelp::kPi / 2.0);
  DT_PointList hits(1);
  const int hit = profile->GetIntersections(&from, &angle, &hits, nullptr, 0, 1);
  // The mapping is reversed before returning so that profile is left in its passed axes.
  if (swap != 0) profile->MapCoord(1, 1);
  if (found != nullptr && hit != 0) *found = 1;
  auto* first = static_cast<DT_Punkt*>(hits.Forste());
  return first != nullptr ? (*first)[1] : 0.0;
}

double ProfileHeightAt(double station, CqPolyLine* profile) {
  return ProfileHeightAtStation(station, profile, 0, nullptr);
}

// Only the first element's start is looked up. Every later start takes the end height of the
// element before it, so each joint has one height. Returns 0 for a null or empty line, otherwise
// 1.
int SetHeightsFromProfile(CqPolyLine* horizontal, CqPolyLine* profile) {
  if (horizontal == nullptr || horizontal->GetCount() == 0) return 0;
  CqPolyElement* previous = nullptr;
  for (HovedObjekt* h = horizontal->AktiverForste(); h != nullptr; h = horizontal->AktiverNeste()) {
    auto* e = static_cast<CqPolyElement*>(h);
    (*e->StartPoint())[2] = previous == nullptr ? ProfileHeightAt(e->StartSTA()->Get(), profile)
                                                : (*previous->EndPoint())[2];
    (*e->EndPoint())[2] = ProfileHeightAt(e->EndSTA()->Get(), profile);
    previous = e;
  }
  return 1;
}

int SplitAtProfilePoints(CqPolyLine* chords, CqPolyLine* profileChords, CqPolyLine* horizontal,
                         CqPolyLine* profile) {
  if (chords == nullptr || profileChords == nullptr || horizontal == nullptr) return 0;
  bool split = false;
  const int profileCount = profileChords->GetCount();
  // The loop runs count + 1 times: once for the start of every profile chord and, at i == count,
  // once for the end of the last one, so every profile vertex station is visited.
  for (int i = 0; i <= profileCount && profileCount > 0; ++i) {
    CqPolyElement* e = ElementAt(profileChords, i < profileCount ? i : profileCount - 1);
    const double station = i < profileCount ? (*e->StartPoint())[0] : (*e->EndPoint())[0];
    // The profile point's x is used as a station on horizontal.
    if (SplitChordAt(chords, horizontal, station)) split = true;
  }
  // Element numbers are reset once, after all the splits.
  if (split) chords->ResetElemNumbers(1, 1, 0);
  bool heights = false;
  const int count = chords->GetCount();
  CqPolyElement* previous = nullptr;
  // The same count + 1 walk runs over the chords. Each start point, and finally the last end
  // point, gets the profile height at its station on horizontal.
  for (int i = 0; i <= count && count > 0; ++i) {
    CqPolyElement* e = ElementAt(chords, i < count ? i : count - 1);
    DT_Punkt* p = i < count ? e->StartPoint() : e->EndPoint();
    DT_Punkt plan((*p)[0], (*p)[1], 0.0);
    DT_Double station(0.0);
    if (horizontal->StationAtPos(&plan, &station, nullptr, nullptr, nullptr, nullptr, 0, 0) != 0) {
      (*p)[2] = ProfileHeightAt(station.Get(), profile);
      // The previous chord's end gets the same height so both sides of a joint match. At i ==
      // count, e is the last element again and p is its own end.
      if (i < count && previous != nullptr) (*previous->EndPoint())[2] = (*p)[2];
      heights = true;
    }
    previous = e;
  }
  // Returns 1 if any chord was split or any height was set.
  return split || heights ? 1 : 0;
}

// Fills out with a 3D chord version of horizontal. Returns 1 if either the arc chording or the
// split and height step reported work, otherwise 0. Null lines or an empty horizontal return 0 and
// leave out untouched.
int Build3DChords(CqPolyLine* horizontal, CqPolyLine* profile, CqPolyLine* out, int swap,
                  double maxSagitta) {
  if (horizontal == nullptr || profile == nullptr || out == nullptr || horizontal->GetCount() == 0)
    return 0;
  if (swap != 0) {
    profile->MapCoord(0, 1);
    horizontal->MapCoord(0, 1);
  }
  CqPolyElement* whole = nullptr;
  out->Copy(horizontal, whole, whole, 1);
  const int chorded = ArcsToChords(out, maxSagitta, kChordAngle);
  CqPolyLine profileChords(1);
  profileChords.Copy(profile, whole, whole, 1);
  ArcsToChords(&profileChords, maxSagitta, kChordAngle);
  // When swap is set the lines are still mapped here, so heights are read in the same axes that
  // the copies were made in.
  const int split = SplitAtProfilePoints(out, &profileChords, horizontal, profile);
  if (swap != 0) {
    profile->MapCoord(1, 1);
    horizontal->MapCoord(1, 1);
  }
  return chorded != 0 || split != 0 ? 1 : 0;
}

// Works on a copy so the alignment's arcs stay as they are. The copy's arcs become chords of
// kExtentChordAngle before GetMaxMinCoord reads the extent.
int ExtremeCoordinates(CqPolyLine* alignment, DT_Punkt* min, DT_Punkt* max, CqPolyElement* first,
                       CqPolyElement* last, int swap) {
  if (alignment == nullptr || alignment->GetCount() == 0) return 0;
  CqPolyLine copy(1);
  copy.Copy(alignment, first, last, swap != 0 ? 0 : 1);
  if (swap != 0) copy.MapCoord(0, 1);
  copy.Arcs2Lines(kExtentChordAngle, 0.0);
  return copy.GetMaxMinCoord(min, max);
}

int ExtremeCoordinatesByIndex(CqPolyLine* alignment, DT_Punkt* min, DT_Punkt* max, int a, int b,
                              int swap) {
  if (alignment == nullptr) return 0;
  const int count = alignment->GetCount();
  // Both indices must lie in 0..count-1, so an empty alignment fails every index.
  if (a < 0 || a > count - 1 || b < 0 || b > count - 1) return 0;
  // Either order of a and b gives the same range.
  if (b < a) std::swap(a, b);
  return ExtremeCoordinates(alignment, min, max, ElementAt(alignment, a), ElementAt(alignment, b),
                            swap);
}

}  // namespace survey
