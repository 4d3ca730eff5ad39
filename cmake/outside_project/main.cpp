// Uses an installed Basetypes through its public headers: exits 0 when a
// string and a distance come out as the library computes them.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>

#include <cmath>

int main() {
  Streng text("track");
  DT_Punkt a(0.0, 0.0, 0.0), b(3.0, 4.0, 0.0);
  DT_Double distance;
  a.AvstandTil(&b, 0, &distance);
  bool ok = text.Lengde() == 5 && std::fabs(distance.Get() - 5.0) < 1e-12;
  return ok ? 0 : 1;
}
