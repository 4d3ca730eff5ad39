#pragma once
// One railway design requirement set (limits for cant, cant deficiency, cant
// excess, their rates of change, element lengths and vertical radii) read
// from the requirement file "JERNSERV.INI" or from a custom file and section,
// and the rules that turn it into design values: speeds, lengths, radii and
// cants, the horizontal design calculation of one element, and the framed
// requirement report. The track machine export builds its own servers; the
// plain exports (normcheck/Normcheck.h) work on the library's one server.
//
// Units: lengths and radii in m, speeds in km/h, cants in mm, rates in mm/s.
// Rules take the output first; 1 is done, -1 a missing argument, -2 an input
// the rule cannot use; on any other result the output is left as it was.
#include <base/DT_Double.h>
#include <base/DT_Int.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <normcheck/normcheck_export.h>

class NORMCHECK_API CqRailReqServerBase {
 public:
  // Band tables hold this many (bound, value) pairs.
  static constexpr int kBands = 3;
  // A band bound that stands for "no upper bound".
  static constexpr int kNoUpperBound = 9999999;
  // Requirement type of no chosen set, and of the custom file and section.
  static constexpr int kNoType = -1;
  static constexpr int kCustomType = 999;

  explicit CqRailReqServerBase(int reqType = kNoType);
  CqRailReqServerBase(const CqRailReqServerBase& other) = default;
  CqRailReqServerBase& operator=(const CqRailReqServerBase& other) = default;
  ~CqRailReqServerBase();

  // Reads the set of reqType (-1: the stored type) from the requirement
  // file: 1 done, -1 no type, -2 a type without a section, -3 a required key
  // missing (the keys read before it keep their new values).
  virtual int ReadRequirements(int reqType);  // slot 0
  virtual int WriteRequirements();            // slot 1: writes nothing, 1

  // Length rules.
  virtual int MinLengthWRTSpeed(DT_Double* L, DT_Double* V);                             // 2
  virtual int MinLengthWRTRadCant(DT_Double* L, DT_Double* R, DT_Double* V, DT_Int* h);  // 3
  virtual int MinLengthWRTCant(DT_Double* L, DT_Int* h);                                 // 4
  virtual int LengthWRTSpeedDCant(DT_Double* L, DT_Double* V, DT_Int* dh);               // 5
  // Speed rules.
  virtual int MaxSpeedWRTLen(DT_Double* V, DT_Double* L);                   // 6
  virtual int MaxSpeedWRTLenDCant(DT_Double* V, DT_Double* L, DT_Int* dh);  // 7
  // 0 (not -1) for a missing argument.
  virtual int MaxSpeedWRTDCant(DT_Double* V, DT_Double* R, DT_Int* h, int useKP);  // 8
  virtual int MaxSpeedWRTRad(DT_Double* V, DT_Double* R1, DT_Double* R2);          // 9
  virtual int MaxSpeedWRTLenM(DT_Double* V, DT_Double* L);                         // 10
  virtual int MaxSpeedWRTYRad(DT_Double* V, DT_Double* Rv);                        // 11
  // The speed whose transition length is L within 1 m; 0 for a missing
  // argument and when the search does not get there (V unchanged).
  virtual int SpeedWRTLenRadCant(DT_Double* V, DT_Double* L, DT_Double* R, DT_Int* h);  // 12
  virtual int MaxSpeedWRTDSlope(DT_Double* V, DT_Double* slope);                        // 13
  // Radius rules.
  virtual int MaxHRadius(DT_Double* R, DT_Int* h);                                  // 14
  virtual int MaxHRadiusWRTMaxCant(DT_Double* R, DT_Int* h);                        // 15
  virtual int MaxHRadiusWRTCantAndMaxSpeed(DT_Double* R, DT_Double* V, DT_Int* h);  // 16
  virtual int ResHRadius(DT_Double* R, DT_Double* R1, DT_Double* R2);               // 17
  virtual int RadiusWRT19(DT_Double* R, DT_Double* R1, DT_Double* V);               // 18
  virtual int MinYRadiusSwitch(DT_Double* Rv);                                      // 19
  virtual int MinYRadius(DT_Double* Rv, DT_Double* V);                              // 20
  virtual int MinDistToSwitchFromCP(DT_Double* out);                                // 21
  virtual int MinDistToVerticalCurvesFromCP(DT_Double* out);                        // 22
  // Cant rules: results truncated to whole millimetres, never below 0; a
  // cant that an int cannot hold gives -2.
  virtual int MaxCant(DT_Int* h);                         // 23
  virtual int MaxCantWRTRadius(DT_Int* h, DT_Double* R);  // 24
  // V may be NULL: the smaller of Vg and the dimensioning speed counts.
  virtual int MaxCantWRTRadiusVg(DT_Int* h, DT_Double* R, DT_Double* V);                      // 25
  virtual int MaxCantWRTRadiusSpeedImax(DT_Int* h, DT_Double* R, DT_Double* V);               // 26
  virtual int CantWRTLengthRadiusSpeed(DT_Int* h, DT_Double* L, DT_Double* R, DT_Double* V);  // 27
  virtual int CantWRTLengthSpeed(DT_Int* h, DT_Double* L, DT_Double* V);                      // 28
  virtual int CantWRTLength(DT_Int* h, DT_Double* L);                                         // 29
  virtual int MaxDecidingSlope(DT_Double* out);                                               // 30
  virtual int SetDimSpeed(DT_Double* V);                                                      // 31
  virtual int GetVg(DT_Int* out);                                                             // 32
  // Completes the horizontal design values of one element (case 1 straight,
  // 2 arc, 3 transition, 5 two radii); returns the code of what was solved.
  virtual int CalculateHor(int* caseNo, DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                           DT_Double* A, DT_Double* L, DT_Double* V,
                           DT_Double* cantBase);  // slot 33
  virtual int CalculateVert(int* caseNo, DT_Double* a, DT_Double* b, DT_Double* c,
                            DT_Double* d);        // slot 34: computes nothing, 1
  virtual void SetCantBase(int mm);               // slot 35
  virtual int GetCantBase();                      // slot 36
  virtual void SetEquilibriumConstant(double k);  // slot 37
  virtual double GetEquilibriumConstant();        // slot 38
  virtual int GetPlaningWidths(DT_Int* a, DT_Int* b, DT_Int* c, DT_Int* d, DT_Int* e, DT_Int* f,
                               DT_Double* g);  // slot 39: computes nothing, 0
  // Stores the custom file and section (shared by every server) and sets the
  // type to 999; 0 when either is NULL.
  virtual int SetFileAndSection(const char* file, const char* section);  // slot 40
  virtual int GetCantRounding();                                         // slot 41

  int ReqType(int reqType);
  // Computes nothing: -1 when an argument but the first is NULL, else 0.
  int CalculateHor2(DT_Int* a, DT_Int* b, DT_Int* c, DT_Int* d, DT_Int* e, DT_Int* f, DT_Int* g,
                    DT_Int* h);
  // Rail profile height in m: 0.172 "UIC60...", 0.154 "S54...", 0.149
  // "S49...", 0 for any other name, -1 for NULL.
  double GetRailTypeHeight(Streng* railType);

  // The framed requirement report (code page 437 frame, CR LF line ends):
  // 1, -1 no name, -2 not written, -3 not completed.
  int Write(Streng* fileName);
  // Reads the stored set again and traces it; 1.
  int Dump();
  // "1  New tracks normal" ... into list (emptied first); empty for the
  // custom type. -1 for NULL, else 1.
  int GetReqTypeList(StrengListe* list);
  // The section name of a type; "" for a type without one.
  static const char* ReqTypeName(int type);
  int Test();

 protected:
  // The dimensioning speed rule applied to the working element length.
  int A0();
  // Steps the working cant in 5 mm towards the cant that the working radius
  // and speed need.
  int A10();

  int Variant_2(DT_Int* h1, DT_Int* h2, DT_Double* R, DT_Double* L, DT_Double* V);
  int Variant_8(DT_Int* h1, DT_Int* h2, DT_Double* R, DT_Double* V);
  int Variant_13(DT_Double* V, DT_Double* L, DT_Double* R, DT_Int* dh);
  int Variant_14(DT_Int* h1, DT_Int* h2, DT_Double* L, DT_Double* R, DT_Double* V, DT_Int* hLimit);
  int Variant_15(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2, DT_Double* V, DT_Double* L);
  int Variant_17(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2, DT_Double* V, DT_Double* L);

  DT_Int iReqType;
  DT_Int hmax;
  DT_Int Imax[kBands];
  DT_Int IRad[kBands];
  DT_Int dDmax[kBands];
  DT_Int IVel[kBands];
  DT_Int Emax[kBands];
  DT_Int ERad[kBands];
  DT_Int Vg;
  DT_Int n;
  DT_Int dImax;
  DT_Int ImaxKP;
  DT_Double a;
  DT_Double b;
  DT_Double c;
  DT_Double workDouble;  // carried and copied, read by nothing
  DT_Double DimSpeed;
  DT_Double MaxSpeedConstant;
  // Working values of A0 and A10.
  DT_Int workUnused1;
  DT_Int workCant1;
  DT_Int workCant2;
  DT_Int workRadius;
  DT_Int workUnused2;
  DT_Int workUnused3;
  DT_Int workLength;
  DT_Int workSpeed;
  DT_Int CantRounding;
  int CantBase;
  double EquilibriumConstant;

 private:
  // The four cases of CalculateHor.
  NORMCHECK_NO_EXPORT int CalculateStraight(DT_Double* L, DT_Double* V);
  NORMCHECK_NO_EXPORT int CalculateArc(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                       DT_Double* A, DT_Double* L, DT_Double* V);
  NORMCHECK_NO_EXPORT int CalculateTransition(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                              DT_Double* L, DT_Double* V);
  NORMCHECK_NO_EXPORT int CalculateTwoRadii(DT_Int* h1, DT_Int* h2, DT_Double* R1, DT_Double* R2,
                                            DT_Double* L, DT_Double* V);
  // The band value for x: the first entry whose bound is above 0 and not
  // below x; 0 when none is.
  NORMCHECK_NO_EXPORT static int Band(const DT_Int* bounds, const DT_Int* values, double x);
  // The smaller of Vg and the truncated dimensioning speed.
  NORMCHECK_NO_EXPORT double SlowSpeed() const;
};
