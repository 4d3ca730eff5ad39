/*
 * Finds the radius at one end of a clothoid piece. Each known radius R becomes its distance A²/|R|
 * from the clothoid's origin, the length is added or taken off, and A² over the result is the
 * wanted radius; the result is negative when either given radius is.
 */
#include "Clotoide.h"

#include <cmath>

#include <base/B_Linje.h>

Clotoide::Clotoide() : m_radius(0.0) {}

Clotoide::~Clotoide() = default;

DT_Double* Clotoide::RadiusAtEnd(DT_Double* a, DT_Double* startRadius, DT_Double* endRadius,
                                 DT_Double* length, int end) {
  m_radius.Init(0.0);
  if (!a || !startRadius || !endRadius || !length) return &m_radius;
  const double a2 = std::fabs(a->Get()) * std::fabs(a->Get());
  const double r1 = startRadius->Get(), r2 = endRadius->Get();
  const bool zero1 = geomhelp::Lik(r1, 0.0, 1e-9), zero2 = geomhelp::Lik(r2, 0.0, 1e-9);
  const double l1 = zero1 ? 0.0 : a2 / std::fabs(r1);
  const double l2 = zero2 ? 0.0 : a2 / std::fabs(r2);
  const double l = std::fabs(length->Get());
  double lambda = 0.0;
  // The end not computed gives the distance from the clothoid's origin.
  if (std::fabs(l2) > std::fabs(l1))
    lambda = end ? std::fabs(l1) + l : std::fabs(l2) - l;
  else
    lambda = end ? std::fabs(l1) - l : std::fabs(l2) + l;
  // Example: A = 100, start radius 0, end radius 200 and length 50 give l1 = 0 and l2 = 50; end 1
  // gives 10000 / 50 = 200, while end 0 gives distance 0 and the radius stays 0.
  if (!geomhelp::Lik(lambda, 0.0, 1e-9)) m_radius.Init(std::fabs(a2) / std::fabs(lambda));
  const bool negative = (!zero1 && r1 < 0.0) || r2 < 0.0;
  if (negative) m_radius.SnuFortegn(0);
  return &m_radius;
}
