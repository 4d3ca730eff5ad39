// The 3D point.
#include <base/DT_Punkt.h>

#include <cmath>

#include <base/CqBasicAPI.h>
#include <base/Streng.h>
#include <platform/numfmt.h>

namespace {

// One full turn in radians.
constexpr double kTwoPi = 6.283185307179586;

// Folds an angle that lies at or below -1e-9 into the turn above it, as
// adding whole turns would, in one step: NaN stays NaN and no input makes
// this loop.
double FoldUp(double angle) {
  if (!std::isfinite(angle)) return angle;
  DT_Double result(std::fmod(angle, kTwoPi));
  // Example: -7.0 folds to fmod -0.7168, plus one turn gives 5.5664.
  if (result.MindreEnn(0.0, 1e-9)) result.Init(result.Get() + kTwoPi);
  return result.Get();
}

// One text for all points; room for every text the formatting can give, so
// that it stays in one place.
Streng& SharedText() {
  // Every SomChar call returns this same buffer, so each call overwrites the text of the one
  // before, even across points.
  static Streng text;
  static bool sized = false;
  if (!sized) {
    text.GetBuffer(511);
    text.ReleaseBuffer(0);
    sized = true;
  }
  return text;
}

DT_Double& SharedDistance() {
  // AvstandTil returns this shared value when no out is given, so a later call on any point
  // overwrites it. SharedAngle works the same way for AngleTo.
  static DT_Double distance(0.0);
  return distance;
}

DT_Double& SharedAngle() {
  static DT_Double angle(0.0);
  return angle;
}

}  // namespace

// Two decimals is what SomChar uses when no format is passed.
DT_Punkt::DT_Punkt(double x, double y, double z) : m_xyz{x, y, z}, m_desimaler(2) {}

// A null source gives the origin.
DT_Punkt::DT_Punkt(const DT_Punkt* other) : m_xyz{0.0, 0.0, 0.0}, m_desimaler(2) {
  if (other != nullptr) {
    m_xyz[0] = other->m_xyz[0];
    m_xyz[1] = other->m_xyz[1];
    m_xyz[2] = other->m_xyz[2];
  }
}

DT_Punkt::DT_Punkt(const double xyz[3]) : m_xyz{0.0, 0.0, 0.0}, m_desimaler(2) {
  if (xyz != nullptr) {
    m_xyz[0] = xyz[0];
    m_xyz[1] = xyz[1];
    m_xyz[2] = xyz[2];
  }
}

DT_Punkt::~DT_Punkt() = default;

char* DT_Punkt::SomChar(const char* format) {
  Streng& text = SharedText();
  if (format != nullptr) {
    // A caller's format receives the three coordinates as doubles, in x, y, z order.
    text.InitFormat(format, m_xyz[0], m_xyz[1], m_xyz[2]);
  } else {
    // A precision outside 0..255 would make no valid format.
    int d = m_desimaler < 0 ? 0 : (m_desimaler > 255 ? 255 : m_desimaler);
    char own[64];
    // Example: 3 decimals builds %.3f,%.3f,%.3f.
    platform::Format(own, sizeof own, "%%.%df,%%.%df,%%.%df", d, d, d);
    text.InitFormat(own, m_xyz[0], m_xyz[1], m_xyz[2]);
  }
  return text.Get();
}

int DT_Punkt::Init(const double xyz[3]) {
  if (xyz == nullptr) return 0;
  return Init(xyz[0], xyz[1], xyz[2]);
}

int DT_Punkt::Init(const DT_Punkt* other) {
  if (other == nullptr) return 0;
  m_xyz[0] = other->m_xyz[0];
  m_xyz[1] = other->m_xyz[1];
  m_xyz[2] = other->m_xyz[2];
  UtforEtterInit();
  return 1;
}

int DT_Punkt::Init(double x, double y, double z) {
  m_xyz[0] = x;
  m_xyz[1] = y;
  m_xyz[2] = z;
  UtforEtterInit();
  return 1;
}

int DT_Punkt::AntDesimalerSomVises(int count) {
  // -1 only reads the current count.
  if (count != -1) m_desimaler = count;
  return m_desimaler;
}

// This reads x when value is null and sets it otherwise. Like every setter here, it runs
// UtforEtterInit after the change.
double DT_Punkt::x(const DT_Double* value) {
  if (value != nullptr) {
    m_xyz[0] = value->Get();
    UtforEtterInit();
  }
  return m_xyz[0];
}

double DT_Punkt::y(const DT_Double* value) {
  if (value != nullptr) {
    m_xyz[1] = value->Get();
    UtforEtterInit();
  }
  return m_xyz[1];
}

double DT_Punkt::z(const DT_Double* value) {
  if (value != nullptr) {
    m_xyz[2] = value->Get();
    UtforEtterInit();
  }
  return m_xyz[2];
}

int DT_Punkt::InitRel(double dx, double dy, double dz) {
  m_xyz[0] += dx;
  m_xyz[1] += dy;
  m_xyz[2] += dz;
  UtforEtterInit();
  return 1;
}

int DT_Punkt::InitRel(const DT_Punkt* other) {
  if (other == nullptr) return 0;
  return InitRel(other->m_xyz[0], other->m_xyz[1], other->m_xyz[2]);
}

int DT_Punkt::InitRel(const double dxyz[3]) {
  if (dxyz == nullptr) return 0;
  return InitRel(dxyz[0], dxyz[1], dxyz[2]);
}

// The angle is in radians, and z is left unchanged, taken from the start point when one is given.
// Example: angle 0, distance 5 from (1,2,3) gives (6,2,3).
int DT_Punkt::InitPolar(double angle, double distance, const double* from) {
  if (from != nullptr) {
    m_xyz[0] = from[0];
    m_xyz[1] = from[1];
    m_xyz[2] = from[2];
  }
  m_xyz[0] += distance * std::cos(angle);
  m_xyz[1] += distance * std::sin(angle);
  UtforEtterInit();
  return 1;
}

int DT_Punkt::InitPolar(const DT_Double* angle, const DT_Double* distance, const DT_Punkt* from) {
  if (angle == nullptr || distance == nullptr) return 0;
  return InitPolar(angle->Get(), distance->Get(), from != nullptr ? from->m_xyz : nullptr);
}

int DT_Punkt::Lik(const DT_Punkt* other, double tolerance, int mode) {
  if (other == nullptr) return ErrorKode(-1);
  double dx = std::fabs(m_xyz[0] - other->m_xyz[0]);
  double dy = std::fabs(m_xyz[1] - other->m_xyz[1]);
  double dz = std::fabs(m_xyz[2] - other->m_xyz[2]);
  // Modes 1 to 3 leave out z, x or y respectively. Modes 4 to 6 compare only x, y or z.
  switch (mode) {
    case 1:
      dz = 0.0;
      break;
    case 2:
      dx = 0.0;
      break;
    case 3:
      dy = 0.0;
      break;
    case 4:
      dy = dz = 0.0;
      break;
    case 5:
      dx = dz = 0.0;
      break;
    case 6:
      dx = dy = 0.0;
      break;
    default:
      break;
  }
  // The absolute differences are summed, not combined as a distance. Example: (0,0,0) against
  // (0.5,0,0.5) in mode 1 gives 0.5.
  DT_Double sum(dx + dy + dz);
  return sum.DT_Double::Lik(0.0, tolerance);
}

DT_Double* DT_Punkt::AvstandTil(const DT_Punkt* other, int mode, DT_Double* out) {
  DT_Double& result = SharedDistance();
  result.Init(0.0);
  if (other == nullptr) {
    Error1("%s", "DT_Punkt::AvstandTil: Argument enPos=NULL.");
    ErrorKode(-1);
  } else {
    double dx = other->m_xyz[0] - m_xyz[0];
    double dy = other->m_xyz[1] - m_xyz[1];
    double dz = other->m_xyz[2] - m_xyz[2];
    // Mode 1 measures in the xy plane, mode 2 in yz, and mode 3 in xz. A null other reports an
    // error and yields 0.
    if (mode == 1) dz = 0.0;
    if (mode == 2) dx = 0.0;
    if (mode == 3) dy = 0.0;
    result.Init(std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  if (out != nullptr) {
    out->Init(&result);
    return out;
  }
  return &result;
}

DT_Double* DT_Punkt::AngleTo(const DT_Punkt* other, int mode, DT_Double* out) {
  DT_Double& result = SharedAngle();
  result.Init(0.0);
  if (other == nullptr) {
    ErrBox("Critical ERROR", "%s", "DT_Punkt::AngleTo: Argument enPos=NULL.");
    ErrorKode(-1);
  } else {
    double dx = other->m_xyz[0] - m_xyz[0];
    double dy = other->m_xyz[1] - m_xyz[1];
    double dz = other->m_xyz[2] - m_xyz[2];
    int coincident;
    double angle;
    // Mode 1 measures the angle in the xz plane from x, ignoring y. Mode 2 uses the yz plane,
    // ignoring x. Any other mode uses the xy plane, ignoring z.
    if (mode == 1) {
      coincident = Lik(other, 1e-9, 3);
      angle = std::atan2(dz, dx);
    } else if (mode == 2) {
      coincident = Lik(other, 1e-9, 2);
      angle = std::atan2(dz, dy);
    } else {
      coincident = Lik(other, 1e-9, 1);
      angle = std::atan2(dy, dx);
    }
    // Points that coincide in the plane keep the angle at 0. Example: to (0,-1,0) from the origin,
    // atan2 gives -π/2, which folds to 4.712.
    if (coincident == 0) result.Init(FoldUp(angle));
  }
  if (out != nullptr) {
    out->Init(&result);
    return out;
  }
  return &result;
}

void DT_Punkt::SkrivUt() { Printf("\nX=%f, Y=%f, Z= %f", m_xyz[0], m_xyz[1], m_xyz[2]); }

int DT_Punkt::Les(const char* prompt, int showDefault, const DT_Punkt* base, int flag) {
  // The host API writes straight into m_xyz, so the old coordinates are kept here to put back on
  // answer -2.
  double saved[3] = {m_xyz[0], m_xyz[1], m_xyz[2]};
  if (prompt != nullptr) {
    Printf("%s", prompt);
    if (showDefault != 0) Printf(" <%s>", SomChar(nullptr));
    Printf(" : ");
  }
  // The base point's coordinates travel in the place of the second text, as
  // the host API's point picking expects them.
  const char* basePoint = base != nullptr ? reinterpret_cast<const char*>(base->m_xyz) : nullptr;
  int answer = API(nullptr)->API_PickPoint(m_xyz, nullptr, basePoint, flag != 0 ? 1u : 0u);
  // An answer of 1 or more accepts the picked point. An answer of -2 restores the old one but
  // still returns 1. Any other answer returns 0 with m_xyz as the API left it.
  if (answer >= 1) {
    UtforEtterInit();
    return 1;
  }
  if (answer == -2) {
    m_xyz[0] = saved[0];
    m_xyz[1] = saved[1];
    m_xyz[2] = saved[2];
    UtforEtterInit();
    return 1;
  }
  return 0;
}

// The coordinates are converted in place between the two systems, and the host API's result is
// returned.
int DT_Punkt::Transformer(int fromSystem, int toSystem) {
  return API(nullptr)->API_TranslatePoint(m_xyz, fromSystem, toSystem);
}
