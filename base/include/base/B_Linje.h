#pragma once
// B_Linje: straight segment between two 3D points. Geometry is in the plan
// (x, y); z is a height that is carried along or interpolated. Angles are
// radians from the positive x axis towards the positive y axis.
#include <cmath>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/DataType.h>
#include <base/basetypes_export.h>

// The tolerance and direction helpers of the plane geometry live in their
// own header; it is included here for the subsystems that reach them
// through this one.
#include <base/geomhelp.h>

class BASETYPES_API B_Linje : public DataType {
 public:
  B_Linje(DT_Punkt* start = nullptr, DT_Punkt* slutt = nullptr);
  B_Linje(const B_Linje& other);
  B_Linje& operator=(const B_Linje& other);
  ~B_Linje() override;

  DT_Punkt* StartPunkt(DT_Punkt* p = nullptr);
  DT_Punkt* SluttPunkt(DT_Punkt* p = nullptr);
  B_Linje* Init(B_Linje* other);
  B_Linje* Init(DT_Punkt* start, DT_Punkt* slutt);

  DT_Punkt* MidtPunkt();
  DT_Double* Vinkel();
  DT_Double* Lengde();
  DT_Double* LengdeFraStartTil(DT_Punkt* p);
  DT_Double* LengdeFraSluttTil(DT_Punkt* p);
  DT_Double* DX();
  DT_Double* DY();
  DT_Double* StigningsTall(double faktor, int retning);
  DT_Double* DistTo3DLine(DT_Punkt& punkt, DT_Punkt* fotPunkt = nullptr, int* paaLinje = nullptr);

  int GetPosI_X(DT_Double* x, DT_Punkt* ut, double toleranse);
  int GetPosI_Y(DT_Double* y, DT_Punkt* ut, double toleranse);
  int PosIoffsLangsLinje(DT_Double* avstand, DT_Punkt* ut);
  int NormalPaaLinjeFra(DT_Punkt* punkt, B_Linje* ut, int ubegrenset);
  int SkjaeringMed(B_Linje* annen, DT_Punkt* ut, int ubegrenset);

 protected:
  DT_Punkt startPunkt;
  DT_Punkt sluttPunkt;
  DT_Punkt resultatPunkt;
  DT_Double resultatVerdi;
  DT_Double avstandVerdi;
};
