// Element lists from bytes (kinds, radii with NaN and 0, zero lengths, sign
// flips, coincident points) through the element append, the three repairs,
// the continuous cant and the segment types.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <survey/CqMiscSporop.h>
#include <survey/CqSegmentList.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/ElementCreation.h>
#include <survey/TierTabElementSporop.h>

#include "fuzz_bytes.h"

namespace {

constexpr int kMaxElements = 60;

// A radius: mostly ordinary values, sometimes raw bytes (NaN, huge, 0).
double Radius(survey_fuzz::Bytes& in) {
  const uint8_t pick = in.Byte();
  switch (pick % 5) {
    case 0:
      return 0.0;
    case 1:
      return in.Double();
    case 2:
      return -(50.0 + in.Byte() * 20.0);
    default:
      return 50.0 + in.Byte() * 20.0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  survey_fuzz::Bytes in(data, size);
  CqSporopElementList elements(1);
  CqSporopPointList points(1);
  double x = 0.0, y = 0.0;
  int number = 0;
  while (!in.Empty() && elements.GetCount() < kMaxElements) {
    const uint8_t op = in.Byte();
    DT_Punkt start(x, y, 0.0);
    if (op & 1) {
      x += static_cast<int8_t>(in.Byte());
      y += static_cast<int8_t>(in.Byte());
    }
    if (op & 2) x = in.Double();
    DT_Punkt end(x, y, 0.0);
    if (op & 4) end.Init(&start);  // a zero-length element
    const double r1 = Radius(in);
    const double r2 = (op & 8) ? r1 : Radius(in);
    const double length = (op & 16) ? 0.0 : in.Byte() * 0.5;
    survey::CreateElementSP(++number, (op & 32) ? &end : &start, &end, r1, (op & 64) ? -r2 : r2,
                            in.Byte() % 4, in.Byte() % 4, &elements, 1 + (op >> 7), length, 0);
    if (TierTabElementSporop* t = TierTabElementSporop::From(elements.TailElem())) {
      t->calcStartCant.Init(in.Byte() * 0.7);
      t->calcEndCant.Init((op & 8) ? in.Double() : in.Byte());
      t->locked.Init(in.Byte() & 1);
    }
    auto* p = new CqSporopPoint(x, y, 0.0, "", "");
    p->direction = in.Byte() * 0.03;
    points.LeggTil(p);
  }
  elements.ElementsTailToHead();
  elements.RepairTwoStraights();
  points.RepairElementList(&elements);
  elements.CreateContCants(1);
  CqSegmentList segments(1);
  segments.CompareWithTierTable(&elements, nullptr, 0);
  segments.MapToElements(&elements);
  CqSegmentList naming(0);
  segments.CompareWithTierTable(&elements, &naming, 1);
  naming.SlettAlleIListen(0);
  // The owning list goes before the elements that refer to its types.
  for (CqPolyElement* e = elements.ActivateHead(); e; e = elements.ActivateNext())
    if (e->AutoDeletePrivData() == 0) e->PrivateData(nullptr, 1);
  return 0;
}
