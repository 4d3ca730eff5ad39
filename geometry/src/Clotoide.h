#pragma once
// Clotoide: the radius at one end of a clothoid element from its parameter,
// the other end's radius and its length. The element's conversions build one
// on the stack for each call.
#include <base/DT_Double.h>
#include <base/HovedObjekt.h>

class Clotoide : public HovedObjekt {
 public:
  Clotoide();
  ~Clotoide() override;
  // end 0: the start radius, any other value: the end radius. A missing
  // argument gives 0.
  DT_Double* RadiusAtEnd(DT_Double* a, DT_Double* startRadius, DT_Double* endRadius,
                         DT_Double* length, int end);

 private:
  DT_Double m_radius;
};
