/*
 * Classifies boundary records by geometry: a nonzero start or end radius gives hasRadius, both
 * zero isStraight, and a clothoid parameter above 0.0009 in magnitude a transition.
 */
#include "LandXmlRecords.h"

#include <cmath>

namespace {
// A parameter at or below this is no transition.
constexpr double kTransitionParameterMin = 0.0009;
}  // namespace

bool hasRadius(const ElementRecord& record) {
  return record.startRadius != 0.0 || record.endRadius != 0.0;
}

bool hasPositiveRadius(const ElementRecord& record) {
  return record.startRadius > 0.0 || record.endRadius > 0.0;
}

bool isTransition(const ElementRecord& record) {
  return std::fabs(record.parameter) > kTransitionParameterMin;
}

bool isStraight(const ElementRecord& record) {
  return record.startRadius == 0.0 && record.endRadius == 0.0;
}
