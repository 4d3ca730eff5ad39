#pragma once
// The system's 3D point: coordinates x, y, z next to each other (one array
// of three doubles), a text form, tolerance comparison, distances and
// directions in a chosen plane.
#include <base/DT_Double.h>
#include <base/DataType.h>
#include <base/basetypes_export.h>

class BASETYPES_API DT_Punkt : public DataType {
 public:
  DT_Punkt(double x, double y, double z = 0.0);
  // The other's coordinates (NULL: 0, 0, 0); decimals shown 2.
  DT_Punkt(const DT_Punkt* other = nullptr);
  explicit DT_Punkt(const double xyz[3]);
  DT_Punkt(const DT_Punkt& other) = default;  // all four fields
  DT_Punkt& operator=(const DT_Punkt& other) = default;
  ~DT_Punkt() override;

  // The point as text in one shared buffer ("%.2f,%.2f,%.2f" by default).
  virtual char* SomChar(const char* format = nullptr);  // slot 17
  virtual int Init(const double xyz[3]);                // slot 18
  virtual int Init(const DT_Punkt* other);              // slot 19: NULL gives 0
  virtual int Init(double x, double y, double z);       // slot 20

  // -1 reads; any other value sets; returns the current number.
  int AntDesimalerSomVises(int count = -1);
  double* Get() { return m_xyz; }
  const double* Get() const { return m_xyz; }
  // The coordinate; with a value, it is set first and the hook runs.
  double x(const DT_Double* value = nullptr);
  double y(const DT_Double* value = nullptr);
  double z(const DT_Double* value = nullptr);
  // Coordinate i: 0 x, 1 y, 2 z (the caller keeps i in 0..2).
  double& operator[](int i) { return m_xyz[i]; }
  double operator[](int i) const { return m_xyz[i]; }

  int InitRel(double dx, double dy, double dz);
  int InitRel(const DT_Punkt* other);
  int InitRel(const double dxyz[3]);
  // From "from" (or this point) by distance in the direction angle (radians
  // from the x axis towards the y axis); z is kept.
  int InitPolar(double angle, double distance, const double* from = nullptr);
  int InitPolar(const DT_Double* angle, const DT_Double* distance, const DT_Punkt* from = nullptr);

  // Mode: 1 x,y; 2 y,z; 3 x,z; 4 x; 5 y; 6 z; other x,y,z. Equal when the
  // sum of the absolute differences lies strictly inside the tolerance.
  int Lik(const DT_Punkt* other, double tolerance, int mode = 0);
  // Mode 1 drops dz, 2 dx, 3 dy. The result is out, or a shared object.
  DT_Double* AvstandTil(const DT_Punkt* other, int mode = 0, DT_Double* out = nullptr);
  // Mode 1 x-z plane, 2 y-z, other x-y; in [0, 2 pi) but for a tolerance of
  // 1e-9 below 0.
  DT_Double* AngleTo(const DT_Punkt* other, int mode = 0, DT_Double* out = nullptr);

  void SkrivUt();
  int Les(const char* prompt, int showDefault = 0, const DT_Punkt* base = nullptr, int flag = 0);
  int Transformer(int fromSystem, int toSystem);

 protected:
  double m_xyz[3];
  int m_desimaler;
};
