#include <base/B_Vinkel.h>

#include <cmath>

#include <base/B_Linje.h>

using namespace geomhelp;

B_Vinkel::B_Vinkel(const DT_Double* verdi) : DT_Double(verdi), arbeidsVerdi(0.0) {}

B_Vinkel::B_Vinkel(double verdi) : DT_Double(verdi), arbeidsVerdi(0.0) {}

B_Vinkel::~B_Vinkel() = default;

int B_Vinkel::InitMellom0og2PI() {
  if (!std::isfinite(Get())) return ErrorKode(-1);
  // Turning one turn at a time would take forever (or never end) for a value
  // of very many turns; the exact remainder gives the same direction.
  if (std::fabs(Get()) > 1024.0 * kTwoPi) Init(std::fmod(Get(), kTwoPi));
  while (!(Get() < kTwoPi)) InitRel(-kTwoPi);
  while (Get() < 0.0) InitRel(kTwoPi);
  if (Lik(kTwoPi, 1e-9)) Init(0.0);
  return 1;
}

int B_Vinkel::Mellom(DT_Double* vink1, DT_Double* vink2, int begge) {
  if (!vink1) {
    Error1("ERROR: B_Vinkel::Mellom vink1=NULL.");
    return 0;
  }
  if (!vink2) {
    Error1("ERROR: B_Vinkel::Mellom vink2=NULL.");
    return 0;
  }
  double w = Get();
  const int passes = begge ? 2 : 1;
  for (int pass = 1; pass <= passes; ++pass) {
    const double s = Fold0To2Pi(vink1->Get() - vink2->Get());
    const double d = Fold0To2Pi(vink1->Get() - w);
    if (d < s || geomhelp::Lik(d, s, 1e-5)) return pass;
    if (begge && s > kPi) return 2;
    InitMellom0og2PI();
    if (begge) w += kPi;
  }
  return 0;
}
