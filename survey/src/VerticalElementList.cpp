// The vertical alignment of the measured points: the height profile cut
// into straight runs, the runs joined by vertical curves at their meeting
// points, and the vertices turned into straight and arc elements.
#include <vector>

#include <analysis/primitives.h>
#include <base/B_Linje2.h>
#include <base/DT_PointList.h>
#include <geometry/C_Arc.h>
#include <geometry/CqPolyLine.h>
#include <survey/CqSporopPointList.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/TraceDebug.h>

#include "VerticalRuns.h"

namespace {

// Tangent length of a vertical curve between two runs, and the share of the
// room left that a shortened one takes.
constexpr double kDefaultTangentLength = 10.0;
constexpr double kTangentShortening = 0.9;
// The station traced for a split index without a point.
constexpr double kNoStation = -1.0;

// The curve at P between the runs S-P and P-Q with the tangent length.
void SetCurve(C_Arc* arc, DT_Punkt* s, DT_Punkt* p, DT_Punkt* q, double tangent) {
  arc->StartPoint(s);
  arc->IntersectionPoint(p);
  arc->EndPoint(q);
  B_Linje2 incoming(s, p);
  B_Linje outgoing(p, q);
  DT_Angle deflection(incoming.Vinkelforskjell(&outgoing, 0)->Get());
  arc->Deflection(&deflection);
  DT_Double t(tangent);
  arc->TangentLength(&t);
}

}  // namespace

int CqSporopPointList::CreateVerticalElementList(CqPolyLine* out, QS_LinjePaalegg2* vertices,
                                                 double errLimit) {
  if (out == nullptr || vertices == nullptr) return 0;
  out->SlettAlleIListen(1);
  vertices->SlettAlleIListen(1);
  DT_PointList profile(1);
  for (HovedObjekt* h = AktiverForste(); h != nullptr; h = AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    profile.LeggTil(new DT_Punkt(p->profile, (*p)[2], 0.0));
  }
  auto point = [&profile](std::size_t at, const std::vector<int>& splits) -> DT_Punkt* {
    if (at >= splits.size()) return nullptr;
    return static_cast<DT_Punkt*>(profile.GetIndex(splits[at]));
  };
  TraceDebug(
      "\n[CqSporopPointList::CreateVerticalElementList] Find straight lines... errLimit=%.3f",
      errLimit);
  std::vector<int> splits;
  survey::GreedyCut(
      profile.Antall(), errLimit,
      [&profile](int start, int i) {
        double err = 0.0;
        MaxPerpendicularError(&profile, start, i, &err);
        return err;
      },
      [&](int index) {
        splits.push_back(index);
        auto* p = static_cast<DT_Punkt*>(profile.GetIndex(index));
        TraceDebug(
            "\n[CqSporopPointList::CreateVerticalElementList] splitList.LeggTil(%d) STA=%.3f",
            index, p != nullptr ? (*p)[0] : kNoStation);
      });
  if (splits.size() < 2) return 0;
  TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] Connect straight lines by arcs...");
  std::size_t next = 1;
  DT_Punkt* s = point(0, splits);
  DT_Punkt* p = point(next++, splits);
  DT_Punkt* q = point(next++, splits);
  if (s == nullptr || p == nullptr) return 0;
  vertices->LeggTil(new DT_Punkt((*s)[0], (*s)[1], 0.0));
  TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] brekkList.LeggTil(%f,%f,%f)",
             (*s)[0], (*s)[1], 0.0);
  double prevT = 0.0;
  while (s != nullptr && p != nullptr && q != nullptr) {
    C_Arc arc;
    SetCurve(&arc, s, p, q, kDefaultTangentLength);
    const double seg = (*p)[0] - (*s)[0];
    double tangent = kDefaultTangentLength;
    if (kDefaultTangentLength + prevT > seg && seg - prevT > 0.0) {
      tangent = kTangentShortening * (seg - prevT);
      DT_Double t(tangent);
      arc.TangentLength(&t);
    } else if (seg - prevT <= 0.0) {
      // No room for a curve: the run after this vertex starts the next one,
      // and neither becomes a vertex.
      TraceDebug(
          "\n[CqSporopPointList::CreateVerticalElementList] Skipping (%f,%f,%f) tangLen=%.3f",
          (*p)[0], (*p)[1], arc.Radius()->Get(), kDefaultTangentLength);
      s = q;
      p = point(next++, splits);
      q = point(next++, splits);
      continue;
    }
    const double radius = arc.Radius()->Get();
    vertices->LeggTil(new DT_Punkt((*p)[0], (*p)[1], radius));
    TraceDebug(
        "\n[CqSporopPointList::CreateVerticalElementList] brekkList.LeggTil(%f,%f,%f) tangLen=%.3f",
        (*p)[0], (*p)[1], radius, tangent);
    prevT = tangent;
    s = p;
    p = q;
    q = point(next++, splits);
  }
  if (p != nullptr) {
    vertices->LeggTil(new DT_Punkt((*p)[0], (*p)[1], 0.0));
    TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] brekkList.LeggTil(%f,%f,%f)",
               (*p)[0], (*p)[1], 0.0);
  }
  TraceDebug("\n[CqSporopPointList::CreateVerticalElementList] Convert LPAL to tentable format...");
  vertices->CreateVerticalElements(out, 0);
  return 1;
}
