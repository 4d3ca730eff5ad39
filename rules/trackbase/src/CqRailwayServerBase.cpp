/*
 * Holds the railway server's user settings as 32-bit values, filling them from the current-user
 * registry when constructed, and supplies shared helpers for design speed, linear interpolation,
 * line intersection and a text sum. The copy constructor builds a fresh point list and then hands
 * over to assignment, which copies every setting, the five values and texts, and the three flags,
 * and replaces the point list's contents with the other's. IsCountry is also defined here and
 * answers 0 for every name.
 */
#include <trackbase/CqRailwayServerBase.h>

#include <string>

#include <base/B_Linje.h>
#include <platform/registry.h>

#include "NationalRules.h"

namespace {

// Base path under the current-user hive; each group's subkey is appended to it.
constexpr char kRailwayKey[] = "Software\\Ortheon\\Tessmar\\RAILWAY\\";

}  // namespace

// The name is ignored, so every national test in NationalRules.h answers 0.
int trackbase::IsCountry(const char*) { return 0; }

CqRailwayServerBase::CqRailwayServerBase()
    : On(0),
      Learn(0),
      AskUser(0),
      NumRep(0),
      ShowCL(0),
      ShowCLNames(0),
      SurfacesNumbersOn(0),
      ShowCalcSub(0),
      ShowTerrain(0),
      ShowProject(0),
      ProfInterval(0),
      MusicOn(0),
      ExtInfoOn(0),
      UseParable(0),
      DebugOn(0),
      m_designSpeed(kDefaultDesignSpeed),
      m_points(1),
      m_flags{0, 0, 0} {
  // Settings start at 0, so any missing key or value keeps 0.
  ReadRegistry();
}

CqRailwayServerBase::CqRailwayServerBase(const CqRailwayServerBase& other)
    : HovedObjekt(other), m_points(1) {
  *this = other;
}

CqRailwayServerBase& CqRailwayServerBase::operator=(const CqRailwayServerBase& other) {
  if (this == &other) return *this;
  HovedObjekt::operator=(other);
  On = other.On;
  Learn = other.Learn;
  AskUser = other.AskUser;
  NumRep = other.NumRep;
  ShowCL = other.ShowCL;
  ShowCLNames = other.ShowCLNames;
  SurfacesNumbersOn = other.SurfacesNumbersOn;
  ShowCalcSub = other.ShowCalcSub;
  ShowTerrain = other.ShowTerrain;
  ShowProject = other.ShowProject;
  ProfInterval = other.ProfInterval;
  MusicOn = other.MusicOn;
  ExtInfoOn = other.ExtInfoOn;
  UseParable = other.UseParable;
  DebugOn = other.DebugOn;
  m_designSpeed = other.m_designSpeed;
  for (int i = 0; i < 5; ++i) {
    m_values[i] = other.m_values[i];
    m_texts[i] = other.m_texts[i];
  }
  // Emptied first so the other list's points replace the old ones instead of being added to them.
  m_points.SlettAlleIListen(1);
  m_points.Init(const_cast<DT_PointList*>(&other.m_points));
  for (int i = 0; i < 3; ++i) m_flags[i] = other.m_flags[i];
  return *this;
}

CqRailwayServerBase::~CqRailwayServerBase() = default;

int CqRailwayServerBase::ReadRegistry() {
  struct Value {
    const char* name;
    uint32_t* member;
  };
  struct Key {
    const char* name;
    std::initializer_list<Value> values;
  };
  const Key keys[] = {
      {"CSCALC\\AI", {{"On", &On}, {"Learn", &Learn}, {"AskUser", &AskUser}, {"NumRep", &NumRep}}},
      {"CSCALC\\Display",
       {{"ShowCL", &ShowCL},
        {"ShowCLNames", &ShowCLNames},
        {"SurfacesNumbersOn", &SurfacesNumbersOn},
        {"ShowCalcSub", &ShowCalcSub},
        {"ShowTerrain", &ShowTerrain},
        {"ShowProject", &ShowProject},
        {"ProfInterval", &ProfInterval}}},
      {"General", {{"MusicOn", &MusicOn}, {"DebugOn", &DebugOn}}},
      {"TrackCon", {{"ExtInfoOn", &ExtInfoOn}, {"UseParable", &UseParable}}},
  };
  for (const Key& key : keys) {
    const std::string path = std::string(kRailwayKey) + key.name;
    // A missing key skips all of its values.
    if (!platform::Registry::KeyExists(platform::Hive::CurrentUser, path)) continue;
    for (const Value& v : key.values) {
      // Only 32-bit numbers are taken; anything else leaves the setting.
      uint32_t value = 0;
      if (platform::Registry::GetDword(platform::Hive::CurrentUser, path, v.name, value))
        *v.member = value;
    }
  }
  return 1;
}

int CqRailwayServerBase::DesignSpeed(DT_Double* out) {
  // A null output is reported through ErrCode(-1), whose result is returned.
  if (!out) return ErrCode(-1);
  out->Init(&m_designSpeed);
  return 1;
}

int CqRailwayServerBase::Interpolate(DT_Double* y1, DT_Double* y2, DT_Double* x1, DT_Double* x2,
                                     DT_Double* x, DT_Double* out) {
  if (!y1 || !y2 || !x1 || !x2 || !x || !out) return 0;
  // Equal x's would divide by zero; y1 is returned instead.
  if (x1->Get() == x2->Get()) {
    out->Init(y1);
    return 1;
  }
  // e.g. y 10 to 20 over x 0 to 4 gives 12.5 at x 1; an x outside the range extrapolates.
  out->Init(y1->Get() + (x->Get() - x1->Get()) * (y2->Get() - y1->Get()) / (x2->Get() - x1->Get()));
  return 1;
}

int CqRailwayServerBase::Intersection(DT_Punkt* a1, DT_Punkt* a2, DT_Punkt* b1, DT_Punkt* b2,
                                      DT_Punkt* out) {
  if (!a1 || !a2 || !b1 || !b2 || !out) return 0;
  B_Linje a(a1, a2);
  B_Linje b(b1, b2);
  return a.SkjaeringMed(&b, out, 1) ? 1 : 0;
}

int CqRailwayServerBase::StringToID(Streng* text) {
  if (!text) return 0;
  int sum = 0;
  // A sum of the signed characters, so an empty text gives 0 and "ab" and "ba" share an ID.
  for (const char* p = text->Get(); *p; ++p) sum += static_cast<signed char>(*p);
  return sum;
}
