// Vertex profiles from bytes (equal stations, zero and huge radii, NaN)
// through the conversions to and from elements, the text lines and the
// profile scale conversion; the profiles reach these from exchanged files.
// Point lists from the same bytes through the vertical alignment and the
// point filters.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <base/DT_PointList.h>
#include <base/StrengListe.h>
#include <geometry/CqPolyLine.h>
#include <platform/msgbox.h>
#include <survey/CqSporopPointList.h>
#include <survey/ProfileScale.h>
#include <survey/QS_LinjePaalegg2.h>

#include "fuzz_bytes.h"

namespace {

constexpr int kMaxVertices = 40;

using survey_fuzz::Bytes;

// Small steps mostly, any double now and then.
double Value(Bytes& in) {
  if (in.Byte() < 200) return (static_cast<int>(in.Byte()) - 128) * 0.5;
  return in.Double();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::SetMessageBoxHandler(
        [](const char*, const char*, unsigned flags) { return platform::DefaultButtonOf(flags); });
    return true;
  }();
  (void)quiet;
  Bytes in(data, size);
  const uint8_t options = in.Byte();
  QS_LinjePaalegg2 profile(0.001);
  double x = 0.0, y = 0.0;
  while (!in.Empty() && profile.Antall() < kMaxVertices) {
    x += Value(in) * 4.0;
    y += Value(in) * 0.1;
    const double r = Value(in) * 500.0;
    profile.LeggTil(new DT_Punkt(x, y, r));
  }
  CqPolyLine elements(1);
  profile.CreateVerticalElements(&elements, options & 1);
  StrengListe lines(1);
  profile.CreateLines(&lines, 1 + ((options >> 1) & 1));
  QS_LinjePaalegg2 back(0.001);
  back.BuildFromVertical(&elements, (options >> 2) & 1);
  back.BuildFromGradeLines(&elements);
  back.CreateLines(&lines, 2);
  int backwards = 0;
  CqPolyLine display(1);
  survey::ProfileForDisplay(&elements, 1.0 + (options >> 4), &display, &backwards,
                            (options >> 3) & 1, 0.01);
  DT_PointList samples(1);
  survey::SampleProfile(&elements, &samples, 5.0, 0.0, 0);

  // The vertices as measured points.
  CqSporopPointList points(1);
  for (auto* h = profile.AktiverForste(); h != nullptr; h = profile.AktiverNeste()) {
    auto* v = static_cast<DT_Punkt*>(h);
    auto* p = new CqSporopPoint((*v)[0], (*v)[2], (*v)[1], "", "");
    p->profile = (*v)[0];
    points.LeggTil(p);
  }
  QS_LinjePaalegg2 vertices(0.001);
  CqPolyLine vertical(1);
  points.CreateVerticalElementList(&vertical, &vertices, 0.01 * (options & 7));
  points.DirectionFilter();
  points.Curvature7Filter(1 + (options & 1));
  points.ProfileFilter();
  return 0;
}
