#include "B_Linje2.h"

#include <cmath>

using namespace geomhelp;

namespace {
// The truncated conversion factors of the original angle units.
constexpr double kGrader = 57.29577951;
constexpr double kGon = 63.66197723;
}  // namespace

B_Linje2::B_Linje2(DT_Punkt* start, DT_Punkt* slutt)
    : B_Linje(start, slutt), vinkelVerdi(0.0), parallellLinje(nullptr, nullptr) {
  avstandVerdi.Init(0.0);
}

B_Linje2::B_Linje2(const B_Linje2& o)
    : B_Linje(o), vinkelVerdi(o.vinkelVerdi.Get()), parallellLinje(o.parallellLinje) {}

B_Linje2& B_Linje2::operator=(const B_Linje2& o) {
  if (this != &o) {
    B_Linje::operator=(o);
    vinkelVerdi.Init(o.vinkelVerdi.Get());
    parallellLinje = o.parallellLinje;
  }
  return *this;
}

B_Linje2::~B_Linje2() = default;

DT_Double* B_Linje2::DistTo3DLine(DT_Punkt* punkt, DT_Punkt* fot, int* paa) {
  DT_Punkt kopi(punkt);
  return B_Linje::DistTo3DLine(kopi, fot, paa);
}

DT_Double* B_Linje2::Vinkelforskjell(B_Linje* annen, int enhet) {
  if (!annen) return nullptr;
  const double a2 = annen->Vinkel()->Get();
  const double a1 = Vinkel()->Get();
  double v = a2 - a1;
  double h = kPi;
  if (enhet == 1) {
    v *= kGrader;
    h = kPi * kGrader;
  } else if (enhet == 2) {
    v *= kGon;
    h = kPi * kGon;
  }
  if (v < 0) v = -v;
  if (v > h) v = 2 * h - v;
  vinkelVerdi.Init(v);
  return &vinkelVerdi;
}

DT_Punkt* B_Linje2::NaermesteEndepunkt(DT_Punkt* punkt) {
  if (!punkt) return &startPunkt;
  const double dS = Dist3D(punkt->Get(), startPunkt.Get());
  const double dE = Dist3D(punkt->Get(), sluttPunkt.Get());
  return dE < dS ? &sluttPunkt : &startPunkt;
}

int B_Linje2::EndepunktPaaLinje(B_Linje* annen, DT_Punkt* ut) {
  if (!annen || !ut) return 0;
  DT_Punkt* kandidater[2] = {annen->StartPunkt(), annen->SluttPunkt()};
  for (DT_Punkt* c : kandidater) {
    const double a = PlanDir(startPunkt.Get(), c->Get()) - PlanDir(sluttPunkt.Get(), c->Get());
    if (geomhelp::Lik(std::fabs(a), kPi, 1e-4)) {
      ut->Init(static_cast<const DT_Punkt*>(c));
      return 1;
    }
  }
  return 0;
}

B_Linje* B_Linje2::ParallellLinje(DT_Double* d) {
  const double phi = Vinkel()->Get() - kPi / 2;
  DT_Punkt s(0.0, 0.0, 0.0);
  DT_Punkt e(0.0, 0.0, 0.0);
  if (d) {
    s.InitPolar(phi, d->Get(), startPunkt.Get());
    e.InitPolar(phi, d->Get(), sluttPunkt.Get());
  }
  parallellLinje.StartPunkt(&s);
  parallellLinje.SluttPunkt(&e);
  return &parallellLinje;
}

int B_Linje2::PunktPaaLinje(DT_Punkt* p) {
  if (!p) return 0;
  if (geomhelp::Lik(Dist3D(startPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  if (geomhelp::Lik(Dist3D(sluttPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  const double dS = PlanDir(startPunkt.Get(), p->Get());
  const double dE = PlanDir(sluttPunkt.Get(), p->Get());
  if (geomhelp::Lik(dS, dE, 1e-9)) return 0;
  return geomhelp::Lik(Vinkel()->Get(), dS, 1e-9) ? 1 : 0;
}

int B_Linje2::PunktIForlengelsen(DT_Punkt* p) {
  if (!p) return 0;
  if (geomhelp::Lik(Dist3D(sluttPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  return geomhelp::Lik(PlanDir(sluttPunkt.Get(), p->Get()), Vinkel()->Get(), 1e-9) ? 1 : 0;
}

int B_Linje2::PunktIForlengelsenBakover(DT_Punkt* p) {
  if (!p) return 0;
  if (geomhelp::Lik(Dist3D(startPunkt.Get(), p->Get()), 0.0, 1e-9)) return 1;
  return geomhelp::Lik(PlanDir(startPunkt.Get(), p->Get()), PlanDir(sluttPunkt.Get(), startPunkt.Get()),
                       1e-9)
             ? 1
             : 0;
}

int B_Linje2::PunktLangsLinje(DT_Punkt* ut, DT_Double* avstand, DT_Double* sideAvstand, double sideVinkel,
                              DT_Punkt* fraPunkt) {
  if (!ut || !avstand) return ErrorKode(-1);
  const double* b = fraPunkt ? fraPunkt->Get() : startPunkt.Get();
  const double* s = startPunkt.Get();
  const double* e = sluttPunkt.Get();
  const double L = Lengde()->Get();
  // Without length the line has no direction: refuse instead of dividing.
  if (!(L > 0.0) || !std::isfinite(L)) return ErrorKode(-1);
  const double t = avstand->Get() / L;
  double x = b[0] + t * (e[0] - s[0]);
  double y = b[1] + t * (e[1] - s[1]);
  const double z = b[2] + t * (e[2] - s[2]);
  if (sideAvstand && !geomhelp::Lik(sideAvstand->Get(), 0.0, 1e-9)) {
    const double ux = (e[0] - s[0]) / L;
    const double uy = (e[1] - s[1]) / L;
    const double ev = sideAvstand->Get();
    x += ev * (ux * std::cos(sideVinkel) - uy * std::sin(sideVinkel));
    y += ev * (ux * std::sin(sideVinkel) + uy * std::cos(sideVinkel));
  }
  ut->Init(x, y, z);
  return 1;
}

int B_Linje2::PunktLangsLinje(DT_Punkt* ut, DT_Double* avstand, DT_Punkt* dreiePunkt, double sideAvstand,
                              DT_Punkt* fraPunkt) {
  const bool medSide = !geomhelp::Lik(sideAvstand, 0.0, 1e-9);
  if (!ut || !avstand || (medSide && !dreiePunkt)) return ErrorKode(-1);
  const double* b = fraPunkt ? fraPunkt->Get() : startPunkt.Get();
  const double* s = startPunkt.Get();
  const double* e = sluttPunkt.Get();
  const double L = Lengde()->Get();
  if (!(L > 0.0) || !std::isfinite(L)) return ErrorKode(-1);
  const double t = avstand->Get() / L;
  double x = b[0] + t * (e[0] - s[0]);
  double y = b[1] + t * (e[1] - s[1]);
  const double z = b[2] + t * (e[2] - s[2]);
  if (medSide) {
    const double ux = (e[0] - s[0]) / L;
    const double uy = (e[1] - s[1]) / L;
    const double a = dreiePunkt->Get()[0];
    const double bb = dreiePunkt->Get()[1];
    x += sideAvstand * (a * ux - bb * uy);
    y += sideAvstand * (a * uy + bb * ux);
  }
  ut->Init(x, y, z);
  return 1;
}
