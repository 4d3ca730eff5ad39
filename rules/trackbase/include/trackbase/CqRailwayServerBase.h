#pragma once
// Root of the railway services: the design speed and the user's railway
// settings, read from the registry when the object is built, and three small
// utilities (linear interpolation, the crossing of two lines, a numeric key
// for a text). The alignment, signalling and catenary services derive from
// it virtually, so an object that combines them holds one set of settings.
#include <cstdint>

#include <base/DT_Double.h>
#include <base/DT_PointList.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <trackbase/trackbase_export.h>

class TRACKBASE_API CqRailwayServerBase : public HovedObjekt {
 public:
  // The design speed before anything sets it, km/h.
  static constexpr double kDefaultDesignSpeed = 200.0;

  CqRailwayServerBase();
  CqRailwayServerBase(const CqRailwayServerBase& other);
  CqRailwayServerBase& operator=(const CqRailwayServerBase& other);
  ~CqRailwayServerBase() override;

  // The design speed into out; 1, or 0 with error code -1 for NULL.
  virtual int DesignSpeed(DT_Double* out);  // slot 16

  // out = y1 + (x - x1) (y2 - y1) / (x2 - x1); y1 when x1 equals x2. 0 for
  // a NULL argument, else 1.
  int Interpolate(DT_Double* y1, DT_Double* y2, DT_Double* x1, DT_Double* x2, DT_Double* x,
                  DT_Double* out);
  // The crossing of the unbounded lines a1-a2 and b1-b2 in the plan into
  // out: 1, or 0 when there is none or an argument is NULL.
  int Intersection(DT_Punkt* a1, DT_Punkt* a2, DT_Punkt* b1, DT_Punkt* b2, DT_Punkt* out);
  // The sum of the text's bytes, each a signed 8-bit value; 0 for NULL.
  int StringToID(Streng* text);

 protected:
  // Reads the settings of every key that exists; 1.
  virtual int ReadRegistry();  // slot 17

  // Registry settings (0 when the key or value is missing).
  uint32_t On, Learn, AskUser, NumRep;
  uint32_t ShowCL, ShowCLNames, SurfacesNumbersOn, ShowCalcSub, ShowTerrain, ShowProject,
      ProfInterval;
  uint32_t MusicOn;
  uint32_t ExtInfoOn, UseParable;
  uint32_t DebugOn;

 private:
  DT_Double m_designSpeed;
  // Carried and copied with the object; read by nothing.
  DT_Double m_values[5];
  Streng m_texts[5];
  DT_PointList m_points;
  int m_flags[3];
};
