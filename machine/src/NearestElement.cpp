#include "NearestElement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace machine {

namespace {

// The nearest element end among the elements the search asks, in the
// measure of the placings (a straight's offset is taken in space, from the
// query at height 0). The tree asks every element whose ends could be
// nearer than the best placing; an end farther than the nearest by more
// than the tolerance cannot matter, nor any placing beyond it.
class NearestEnd : public geometry::ElementBoxTree::Observer {
 public:
  NearestEnd(double x, double y) : x_(x), y_(y) {}

  double Asked(CqPolyElement* element) override {
    nearest_ = std::min({nearest_, Distance(element->StartPoint()), Distance(element->EndPoint())});
    return nearest_ + NearestElement::kEndTolerance;
  }
  double Nearest() const { return nearest_; }

 private:
  double Distance(const DT_Punkt* end) const {
    const double dx = (*end)[0] - x_, dy = (*end)[1] - y_, dz = (*end)[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  double x_, y_;
  double nearest_ = std::numeric_limits<double>::infinity();
};

}  // namespace

NearestElement::NearestElement(const std::vector<CqPolyElement*>& elements) : tree_(elements) {}

bool NearestElement::Place(double x, double y, int hint, Placing* placing) {
  if (placing == nullptr || tree_.Count() == 0 || !std::isfinite(x) || !std::isfinite(y))
    return false;
  NearestEnd ends(x, y);
  Placing found;
  query_.Init(x, y, 0.0);
  if (!tree_.Nearest(query_, hint, &found, &ends)) return false;
  if (std::fabs(found.offset) > ends.Nearest() + kEndTolerance) return false;
  *placing = found;
  return true;
}

}  // namespace machine
