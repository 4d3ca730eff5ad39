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

namespace {

constexpr int kMaxVertices = 40;

class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Small steps mostly, any double now and then.
  double Value() {
    const uint8_t kind = Byte();
    if (kind < 200) return (static_cast<int>(Byte()) - 128) * 0.5;
    double v = 0.0;
    unsigned char raw[sizeof v] = {};
    for (unsigned char& b : raw) b = Byte();
    std::memcpy(&v, raw, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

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
    x += in.Value() * 4.0;
    y += in.Value() * 0.1;
    const double r = in.Value() * 500.0;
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
