// Point lists from bytes (any doubles: NaN, infinities, 1e300; clusters of
// equal points; long names) through the survey model's passes, filters, the
// duplicate removal, the split-point search and the measured-point sort.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <base/DT_IntListe.h>
#include <survey/CqMeasurePointSort.h>
#include <survey/CqSporopPointList.h>

#include "fuzz_bytes.h"

namespace {

constexpr int kMaxPoints = 300;

using survey_fuzz::Bytes;

void Fill(CqSporopPointList& list, Bytes& in) {
  std::string name;
  double x = 0.0, y = 0.0, z = 0.0;
  while (!in.Empty() && list.Antall() < kMaxPoints) {
    const uint8_t op = in.Byte();
    switch (op % 4) {
      case 0:  // a new point
        x = in.Double();
        y = in.Double();
        z = in.Double();
        break;
      case 1:  // a point near the last one
        x += static_cast<int8_t>(in.Byte()) * 0.5;
        y += static_cast<int8_t>(in.Byte()) * 0.5;
        break;
      case 2:  // the same point again
        break;
      case 3:  // a long name for the following points
        name.assign(static_cast<std::size_t>(in.Byte()) * 2, 'n');
        continue;
    }
    auto* p = new CqSporopPoint(x, y, z, name.c_str(), name.c_str());
    p->profile = list.Antall() * 1.0;
    list.LeggTil(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const uint8_t flags = in.Byte();
  CqSporopPointList list(1);
  Fill(list, in);

  list.DefaultStationing(flags & 1, nullptr, 0);
  list.UpdateDirections(1);
  list.UpdateChordDirections();
  list.UpdateCurvatures7();
  list.UpdateCurvatures(7, 3);
  list.UpdateCurvatures3();
  list.UpdateVerticalCurvatures();
  {
    DT_IntListe splits(1), after(1);
    list.GenerateSplitPointList(0, &splits, flags & 2, &after, flags % 101, (flags >> 4) % 6, 0.2);
  }
  list.Curvature7OutlierFilter();
  list.Curvature7SlopeFilter();
  list.DirectionChangeFilter(100.0);
  list.RemoveDuplicatePoints(0.01, (flags & 4) != 0);

  CqMeasurePointSort sorter;
  sorter.Sort(&list, 1, 0);
  return 0;
}
