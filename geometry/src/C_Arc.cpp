/*
 * Models a circular curve fitted at a corner. The start point, intersection point and end point
 * fix the deflection angle. From the deflection and any one of radius, length, middle ordinate,
 * tangent length, external distance, long chord or degree of curve, the others follow. Setting one
 * of these values converts it into a radius through Radius(value), which also recomputes the
 * tangent length; reading one rederives it from the current radius and deflection. The points must
 * therefore be set before these values. The object is itself a point, placed at the arc centre by
 * InitFromElement or PlaceCenter.
 */
#include <geometry/C_Arc.h>

#include <cmath>

#include <base/B_Linje.h>
#include <base/B_Linje2.h>
#include <base/geomhelp.h>
#include <geometry/CqPolyElement.h>

namespace {

using geomhelp::kPi;
using geomhelp::kTwoPi;

constexpr double kTol = 1e-9;
// 100 m of arc in degrees per metre of radius: the degree of curve.
constexpr double kDegreeOfCurveFactor = 5729.577951;
constexpr double kDegToRad = 0.017453292519943295;
// Length of the tangent lines built from an arc element's end points.
constexpr double kTangentLineLength = 500.0;

double Dir(const DT_Punkt& from, const DT_Punkt& to) {
  return geomhelp::PlanDir(from.Get(), to.Get());
}

// Signed distance of p from the line a -> b, positive to the right.
double SideOf(const DT_Punkt& a, const DT_Punkt& b, const DT_Punkt& p) {
  return geomhelp::SignedDist3D(a.Get(), b.Get(), p.Get(), nullptr, nullptr);
}

}  // namespace

// A null centre leaves the object's own point at the origin.
C_Arc::C_Arc(DT_Punkt* centre)
    : DT_Punkt(0.0, 0.0, 0.0),
      m_radius(0.0),
      m_length(0.0),
      m_middleOrdinate(0.0),
      m_setOutLength(0.0),
      m_startTangentPoint(0.0, 0.0, 0.0),
      m_endTangentPoint(0.0, 0.0, 0.0),
      m_startPoint(0.0, 0.0, 0.0),
      m_intersectionPoint(0.0, 0.0, 0.0),
      m_endPoint(0.0, 0.0, 0.0),
      m_setOutChord(0.0),
      m_tangentLength(0.0),
      m_externalDistance(0.0),
      m_longChord(0.0),
      m_startToIntersection(0.0),
      m_intersectionToEnd(0.0),
      m_status(0) {
  if (centre) Init(centre->Get());
}

C_Arc::~C_Arc() = default;

// Setting computes the tangent length T = |r|*tan(delta/2); at a half turn it uses T = sqrt(e^2 +
// 2re) from the external distance instead. Example r = 100, delta = pi/2 gives T = 100. The sign
// step also runs on a plain read, so reading can change the stored sign once the points move.
DT_Double* C_Arc::Radius(DT_Double* value) {
  const double delta = m_deflection.Get();
  if (value) {
    m_radius.Init(value->Get());
    const double r = std::fabs(m_radius.Get());
    if (geomhelp::Lik(delta, kPi, kTol)) {
      const double e = m_externalDistance.Get();
      m_tangentLength.Init(std::sqrt(e * e + 2.0 * r * e));
    } else {
      m_tangentLength.Init(r * std::tan(delta / 2.0));
    }
  }
  // The side of the end point decides the sign, whatever was written.
  if (SideOf(m_startPoint, m_intersectionPoint, m_endPoint) < 0.0)
    m_radius.SnuFortegn(-1);
  else
    m_radius.SnuFortegn(1);
  return &m_radius;
}

// Setting derives the radius as length/|delta|, or 0 for zero deflection, and passes it through
// Radius so the tangent length follows. Example: length 157.08 at delta pi/2 gives r = 100.
DT_Double* C_Arc::Length(DT_Double* value) {
  const double delta = std::fabs(m_deflection.Get());
  if (value) {
    m_length.Init(value->Get());
    DT_Double r(geomhelp::Lik(delta, 0.0, kTol) ? 0.0 : std::fabs(m_length.Get()) / delta);
    Radius(&r);
  } else {
    m_length.Init(delta * std::fabs(m_radius.Get()));
  }
  m_length.Init(std::fabs(m_length.Get()));
  return &m_length;
}

// M = r*(1 - cos(delta/2)), using the signed radius when reading. Example r = 100, delta = pi/2
// gives M = 29.29.
DT_Double* C_Arc::MiddleOrdinate(DT_Double* value) {
  const double k = 1.0 - std::cos(m_deflection.Get() / 2.0);
  if (value) {
    m_middleOrdinate.Init(value->Get());
    DT_Double r(geomhelp::Lik(k, 0.0, kTol) ? 0.0 : m_middleOrdinate.Get() / k);
    Radius(&r);
  } else {
    m_middleOrdinate.Init(k * Radius()->Get());
  }
  return &m_middleOrdinate;
}

// Reading returns the value last stored by Radius or by this setter. Setting derives r =
// T/tan(delta/2), or (T^2 - e^2)/(2e) at a half turn. It does not call Radius, so the sign is not
// reset.
DT_Double* C_Arc::TangentLength(DT_Double* value) {
  if (!value) return &m_tangentLength;
  const double t = std::fabs(value->Get());
  m_tangentLength.Init(t);
  const double delta = m_deflection.Get();
  if (geomhelp::Lik(delta, kPi, kTol)) {
    const double e = m_externalDistance.Get();
    if (e != 0.0) m_radius.Init((t * t - e * e) / (2.0 * e));
  } else {
    // No radius belongs to a tangent length on a straight corner.
    const double q = std::tan(delta / 2.0);
    if (q != 0.0) m_radius.Init(t / q);
  }
  return &m_tangentLength;
}

// E = r*tan(delta/2)*tan(delta/4). Example r = 100, delta = pi/2 gives E = 41.42. At a half or
// full turn, E = sqrt(r^2 + T^2) - r, and any given value is ignored there.
DT_Double* C_Arc::ExternalDistance(DT_Double* value) {
  const double delta = m_deflection.Get();
  const double r = std::fabs(m_radius.Get());
  if (geomhelp::Lik(delta, kPi, kTol) || geomhelp::Lik(delta, kTwoPi, kTol)) {
    const double t = std::fabs(m_tangentLength.Get());
    m_externalDistance.Init(std::sqrt(r * r + t * t) - r);
  } else {
    const double q = std::tan(delta / 2.0) * std::tan(delta / 4.0);
    if (value) {
      m_externalDistance.Init(std::fabs(value->Get()));
      if (q != 0.0) {
        DT_Double nr(m_externalDistance.Get() / q);
        Radius(&nr);
      }
    } else {
      m_externalDistance.Init(r * q);
    }
  }
  m_externalDistance.Init(std::fabs(m_externalDistance.Get()));
  return &m_externalDistance;
}

// C = 2|r|*sin(delta/2). Example r = 100, delta = pi/2 gives C = 141.42.
DT_Double* C_Arc::LongChord(DT_Double* value) {
  const double s = std::sin(m_deflection.Get() / 2.0);
  if (value) {
    m_longChord.Init(value->Get());
    DT_Double r(geomhelp::Lik(s, 0.0, kTol) ? 0.0
                                            : 0.5 * std::fabs(m_longChord.Get()) / std::fabs(s));
    Radius(&r);
  } else {
    m_longChord.Init(2.0 * std::fabs(m_radius.Get()) * s);
  }
  m_longChord.Init(std::fabs(m_longChord.Get()));
  return &m_longChord;
}

// A zero value is ignored and the stored degree of curve is returned unchanged.
DT_Angle* C_Arc::DegreeOfCurve(DT_Angle* value) {
  if (value) {
    if (geomhelp::Lik(value->Get(), 0.0, kTol)) return &m_degreeOfCurve;
    m_degreeOfCurve.Init(value->Get());
    DT_Double r(kDegreeOfCurveFactor / std::fabs(m_degreeOfCurve.Get()) * kDegToRad);
    Radius(&r);
    return &m_degreeOfCurve;
  }
  const double r = m_radius.Get();
  m_degreeOfCurve.Init(
      geomhelp::Lik(r, 0.0, kTol) ? 0.0 : kDegreeOfCurveFactor / std::fabs(r) * kDegToRad);
  return &m_degreeOfCurve;
}

DT_Angle* C_Arc::SetOutAngle(DT_Angle* value) {
  if (value) m_setOutAngle.Init(value->Get());
  return &m_setOutAngle;
}

// The set-out angle is D*length/200, half the central angle of that arc length. Example D = 0.1,
// length 20 gives 0.01.
DT_Double* C_Arc::SetOutLength(DT_Double* value) {
  const double dc = std::fabs(DegreeOfCurve()->Get());
  if (value) {
    m_setOutLength.Init(std::fabs(value->Get()));
    m_setOutAngle.Init(dc * m_setOutLength.Get() / 200.0);
  } else {
    m_setOutLength.Init(geomhelp::Lik(dc, 0.0, kTol) ? 0.0
                                                     : std::fabs(m_setOutAngle.Get()) * 200.0 / dc);
  }
  return &m_setOutLength;
}

// chord = 2r*sin(angle), kept positive. Example r = 1000, angle 0.01 gives 20.0.
DT_Double* C_Arc::SetOutChord(DT_Double* value) {
  const double r = Radius()->Get();
  if (value) {
    m_setOutChord.Init(std::fabs(value->Get()));
    m_setOutAngle.Init(
        geomhelp::Lik(r, 0.0, kTol) ? 0.0 : std::fabs(std::asin(m_setOutChord.Get() / (2.0 * r))));
  } else {
    m_setOutChord.Init(2.0 * r * std::sin(m_setOutAngle.Get()));
  }
  m_setOutChord.Init(std::fabs(m_setOutChord.Get()));
  return &m_setOutChord;
}

// Each point setter calls this, so the deflection always follows the three points as last set.
void C_Arc::UpdateDeflection() {
  B_Linje2 first(&m_startPoint, &m_intersectionPoint);
  B_Linje second(&m_intersectionPoint, &m_endPoint);
  m_deflection.Init(first.Vinkelforskjell(&second, 0)->Get());
}

DT_Punkt* C_Arc::StartPoint(DT_Punkt* value) {
  if (value) {
    m_startPoint.Init(value);
    UpdateDeflection();
  }
  return &m_startPoint;
}

DT_Punkt* C_Arc::IntersectionPoint(DT_Punkt* value) {
  if (value) {
    m_intersectionPoint.Init(value);
    UpdateDeflection();
  }
  return &m_intersectionPoint;
}

DT_Punkt* C_Arc::EndPoint(DT_Punkt* value) {
  if (value) {
    m_endPoint.Init(value);
    UpdateDeflection();
  }
  return &m_endPoint;
}

// Values are brought into [0, 2pi]; the fmod comes first so huge values need only a few loop
// passes. Example: -pi/2 is stored as 3pi/2. Non-finite values are stored as given.
DT_Angle* C_Arc::Deflection(DT_Angle* value) {
  if (value) {
    double v = value->Get();
    if (std::isfinite(v)) {
      if (std::fabs(v) > 1024.0 * kTwoPi) v = std::fmod(v, kTwoPi);
      while (v < 0.0) v += kTwoPi;
      while (v > kTwoPi) v -= kTwoPi;
    }
    m_deflection.Init(v);
  }
  return &m_deflection;
}

// Reading recomputes the point T from the intersection towards the start, so a value set here
// lasts only until the next read. Example: PI (0,0), start (-200,0), T = 100 gives (-100,0).
DT_Punkt* C_Arc::StartTangentPoint(DT_Punkt* value) {
  if (value) {
    m_startTangentPoint.Init(value);
  } else {
    m_startTangentPoint.InitPolar(Dir(m_intersectionPoint, m_startPoint), m_tangentLength.Get(),
                                  m_intersectionPoint.Get());
  }
  return &m_startTangentPoint;
}

DT_Punkt* C_Arc::EndTangentPoint(DT_Punkt* value) {
  if (value) {
    m_endTangentPoint.Init(value);
  } else {
    m_endTangentPoint.InitPolar(Dir(m_intersectionPoint, m_endPoint), m_tangentLength.Get(),
                                m_intersectionPoint.Get());
  }
  return &m_endTangentPoint;
}

// Setting moves the intersection point along the start-to-intersection direction; the deflection
// is not updated.
DT_Double* C_Arc::StartToIntersection(DT_Double* value) {
  if (value) {
    m_startToIntersection.Init(value->Get());
    const double a = Dir(m_startPoint, m_intersectionPoint);
    m_intersectionPoint.InitPolar(a, value->Get(), m_startPoint.Get());
  } else {
    m_startToIntersection.Init(geomhelp::Dist3D(m_startPoint.Get(), m_intersectionPoint.Get()));
  }
  return &m_startToIntersection;
}

// Setting places the end at the given distance from the intersection, turned by the deflection
// towards the radius side. The deflection is not updated.
DT_Double* C_Arc::IntersectionToEnd(DT_Double* value) {
  if (value) {
    m_intersectionToEnd.Init(value->Get());
    const double delta = std::fabs(m_deflection.Get());
    double a = Dir(m_startPoint, m_intersectionPoint);
    a = Radius()->Get() >= 0.0 ? a - delta : a + delta;
    m_endPoint.InitPolar(a, value->Get(), m_intersectionPoint.Get());
  } else {
    m_intersectionToEnd.Init(geomhelp::Dist3D(m_intersectionPoint.Get(), m_endPoint.Get()));
  }
  return &m_intersectionToEnd;
}

// The direction runs from the object's own point, the centre once placed, to the tangent point.
DT_Angle* C_Arc::StartTangentDirection() {
  m_startTangentDirection.Init(Dir(*this, *StartTangentPoint()));
  return &m_startTangentDirection;
}

DT_Angle* C_Arc::EndTangentDirection() {
  m_endTangentDirection.Init(Dir(*this, *EndTangentPoint()));
  return &m_endTangentDirection;
}

// A nonzero set replaces the status; otherwise a nonzero clear zeroes it.
int* C_Arc::Status(int set, int clear) {
  if (set != 0)
    m_status = set;
  else if (clear != 0)
    m_status = 0;
  return &m_status;
}

// Error codes: -1 null, -2 not an arc, 1 zero radius, 2 length under 1e-5, 3 no centre, 4 the
// tangents do not meet. The work is done on a copy, so the element is never changed. The
// intersection point is where the tangent lines at both ends meet.
int C_Arc::InitFromElement(CqPolyElement* element, int keepXY) {
  ErrorKode(0);
  if (!element) return ErrorKode(-1);
  const int type = element->ElementType();
  if (type != CqPolyElement::kArc && type != CqPolyElement::kParameterArc) return ErrorKode(-2);
  if (geomhelp::Lik(element->StartRadius()->Get(), 0.0, kTol)) return ErrorKode(1);
  if (geomhelp::Lik(element->Length()->Get(), 0.0, 1e-5)) return ErrorKode(2);

  CqPolyElement copy;
  copy.Init(element);
  if (keepXY == 0) copy.SubstituteXYCoord();
  DT_Punkt centre(0.0, 0.0, 0.0);
  if (!copy.ArcCenter(&centre)) return ErrorKode(3);
  Init(centre.Get());
  StartPoint(copy.StartPoint());
  StartTangentPoint(copy.StartPoint());
  EndPoint(copy.EndPoint());
  EndTangentPoint(copy.EndPoint());

  // Each tangent runs a quarter turn from the centre-to-end direction, clockwise for a positive
  // radius.
  const bool right = copy.StartRadius()->Get() >= 0.0;
  const double quarter = right ? -kPi / 2.0 : kPi / 2.0;
  DT_Punkt ahead(0.0, 0.0, 0.0);
  ahead.InitPolar(Dir(centre, *copy.StartPoint()) + quarter, kTangentLineLength,
                  copy.StartPoint()->Get());
  B_Linje2 first(copy.StartPoint(), &ahead);
  DT_Punkt beyond(0.0, 0.0, 0.0);
  beyond.InitPolar(Dir(centre, *copy.EndPoint()) + quarter, kTangentLineLength,
                   copy.EndPoint()->Get());
  B_Linje second(&beyond, copy.EndPoint());
  DT_Punkt corner(0.0, 0.0, 0.0);
  if (!first.SkjaeringMed(&second, &corner, 1)) return ErrorKode(4);
  IntersectionPoint(&corner);
  DT_Angle delta(kPi - first.Vinkelforskjell(&second, 0)->Get());
  Deflection(&delta);
  // The radius is set last so that the tangent length is computed from the new deflection.
  DT_Double radius(copy.StartRadius()->Get());
  Radius(&radius);
  return 1;
}

// Writes the recomputed tangent points, the radius at both ends, a zero transition parameter and
// the length; a null element returns 0.
int C_Arc::FillElement(CqPolyElement* element) {
  if (!element) return 0;
  element->StartPoint(StartTangentPoint());
  element->EndPoint(EndTangentPoint());
  DT_Double r(Radius()->Get());
  element->StartRadius(&r);
  element->EndRadius(&r);
  const DT_Double zero(0.0);
  element->TransParameter(&zero);
  DT_Double length(Length()->Get());
  element->Length(&length);
  return 1;
}

// Places the centre at |r| + E from the intersection point, at 90 degrees plus delta/2 off the
// incoming direction towards the radius side. Example r = 100, delta = pi/2 gives a distance of
// 141.42.
DT_Punkt* C_Arc::PlaceCenter() {
  const double r = Radius()->Get();
  const double e = ExternalDistance()->Get();
  const double halfTurn = kPi / 2.0 + std::fabs(m_deflection.Get()) / 2.0;
  double a = Dir(m_startPoint, m_intersectionPoint);
  a = r >= 0.0 ? a - halfTurn : a + halfTurn;
  InitPolar(a, std::fabs(r) + e, m_intersectionPoint.Get());
  return this;
}
