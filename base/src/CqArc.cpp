#include <base/CqArc.h>

#include <cmath>

#include <base/B_Linje.h>

using namespace geomhelp;

CqArc::CqArc(DT_Punkt* start, DT_Double* b, DT_Punkt* slutt)
    : startPunkt(start),
      sluttPunkt(slutt),
      senterPunkt(0.0, 0.0, 0.0),
      bulge(b),
      radius(0.0),
      lengde(0.0),
      bulgeModus(1) {}

CqArc::CqArc(double start[3], double b, double slutt[3])
    : startPunkt(0.0, 0.0, 0.0),
      sluttPunkt(0.0, 0.0, 0.0),
      senterPunkt(0.0, 0.0, 0.0),
      bulge(b),
      radius(0.0),
      lengde(0.0),
      bulgeModus(1) {
  startPunkt.Init(start);
  sluttPunkt.Init(slutt);
}

CqArc::CqArc(DT_Punkt* start, DT_Punkt* slutt, DT_Double* r, DT_Double* l)
    : startPunkt(0.0, 0.0, 0.0),
      sluttPunkt(0.0, 0.0, 0.0),
      senterPunkt(0.0, 0.0, 0.0),
      bulge(0.0),
      radius(0.0),
      lengde(0.0),
      bulgeModus(0) {
  if (!start || !slutt || !r || !l) {
    Error1(
        "CqArc::CqArc:\n Feil i opprettelse av objektet Arc.\n Ingen av parametrene kan v\x91re "
        "NULL");
    // A refused arc is a bulge arc of bulge 0 at the origin, so that later
    // calls do not report a missing radius again.
    bulgeModus = 1;
    return;
  }
  startPunkt.Init(start);
  sluttPunkt.Init(slutt);
  radius.Init(r->Get());
  lengde.Init(l->Get());
}

CqArc::~CqArc() = default;

DT_Double* CqArc::Bulge(int fortegn) {
  if (bulgeModus == 1) return &bulge;
  double k = fortegn;
  if (fortegn == 0) k = radius.Get() < 0.0 ? -1.0 : 1.0;
  double theta = 0.0;
  if (geomhelp::Lik(radius.Get(), 0.0, 1e-9))
    Error1("CqArc::Bulge:\n\nThe radius can not be 0.0.");
  else
    theta = lengde.Get() / std::fabs(radius.Get());
  bulge.Init(-k * std::tan(theta / 4));
  bulgeModus = 1;
  return &bulge;
}

double CqArc::KordeLengde() { return Dist3D(startPunkt.Get(), sluttPunkt.Get()); }

double CqArc::Hoyde() {
  if (bulgeModus == 0) Bulge(0);
  return std::fabs(bulge.Get() * KordeLengde() / 2);
}

double CqArc::Radius() {
  if (bulgeModus == 0) return radius.Get();
  double h = Hoyde();
  if (h == 0.0) h = 1e-5;
  const double c = KordeLengde();
  radius.Init((c * c / 4 + h * h) / (2 * h));
  return radius.Get();
}

double CqArc::Vinkel() {
  if (bulgeModus == 0) Bulge(0);
  const double half = KordeLengde() / 2;
  const double R = Radius();
  // The radius from chord and sagitta is never shorter than half the chord;
  // a negative root argument can only come from rounding: a half circle.
  double m2 = R * R - half * half;
  if (m2 < 0.0) m2 = 0.0;
  const double m = std::sqrt(m2);
  double theta = geomhelp::Lik(m, 0.0, 1e-9) ? kPi : 2 * std::atan(half / m);
  if (std::fabs(R) < Hoyde()) theta = kTwoPi - theta;
  return theta;
}

double CqArc::Lengde() {
  double theta = Vinkel();
  for (int i = 0; i < 4 && theta > kTwoPi; ++i) theta -= kTwoPi;
  lengde.Init(Radius() * theta);
  return lengde.Get();
}

double* CqArc::SenterPunkt() {
  if (bulgeModus == 0) Bulge(0);
  double dir = PlanDir(startPunkt.Get(), sluttPunkt.Get());
  const double k = bulge.Get() < 0.0 ? -1.0 : 1.0;
  const double c = KordeLengde();
  senterPunkt.InitPolar(dir, c / 2, startPunkt.Get());
  dir += k * kPi / 2;
  const double R = Radius();
  const double h = Hoyde();
  senterPunkt.InitPolar(dir, R - h, nullptr);
  return senterPunkt.Get();
}

double CqArc::StartVinkel() {
  SenterPunkt();
  return PlanDir(senterPunkt.Get(), startPunkt.Get());
}

double CqArc::SluttVinkel() {
  SenterPunkt();
  return PlanDir(senterPunkt.Get(), sluttPunkt.Get());
}

double CqArc::YiXPos(DT_Double* x) {
  if (!x) return 0.0;
  const double* m = SenterPunkt();
  const double dx = x->Get() - m[0];
  const double R = Radius();
  // Only rounding may take the root argument below 0 (x at the circle's
  // side); beyond the circle there is no point of the arc, and any answer
  // would look plausible: it fails with a message, as the class's other
  // failures do.
  double q = R * R - dx * dx;
  if (!(q >= 0.0)) {
    if (!(-q <= 1e-9 * R * R)) {  // NaN fails here too
      Error1("CqArc::YiXPos:\n\nThe x position lies outside the arc's circle.");
      return 0.0;
    }
    q = 0.0;
  }
  if (bulge.Get() > 0) return m[1] - std::sqrt(q);
  return m[1] + std::sqrt(q);
}

double CqArc::XiYPos(DT_Double*) { return 0.0; }
