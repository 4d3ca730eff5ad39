#pragma once
// QS_LinjePaalegg: the vertical profile of an alignment. An owning list of
// vertices (x chainage, y height of the corner of the grade lines, z radius
// of the vertical curve, 0 for none) in increasing chainage, with circular
// or, in parabolic mode (modes bit 1), parabolic vertical curves. Reads and
// writes PELD and PRF profile files.
#include <string>
#include <vector>

#include <base/B_Linje.h>
#include <base/DT_Double.h>
#include <base/DT_PointList.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <base/basetypes_export.h>

class TekstFil;

class BASETYPES_API QS_LinjePaalegg : public DT_PointList {
 public:
  QS_LinjePaalegg();
  ~QS_LinjePaalegg() override;

  Streng* LinjeIdentitet(Streng* tekst = nullptr);
  DT_Double* GruppeNummer(DT_Double* verdi = nullptr);
  DT_Double* Temakode(DT_Double* verdi = nullptr);
  // Operation 1 tests the bits (1 when any is set), 2 adds them, 3 sets the
  // flags to them; every operation but 1 returns the flags after the change.
  int Modes(int bits, int operasjon);

  // Height of the profile at a chainage. Codes: -5 fewer than two vertices or
  // a missing argument, -7 outside a two-vertex profile, -4 before the first
  // vertex, -6 a grade line that misses the chainage after a curve, -8 beyond
  // the last vertex (no vertex window holds the chainage).
  int HoydeIProfil(DT_Double* hoyde, DT_Double* profil);
  int GetHeightExt(DT_Double* profil, DT_Double* linjeHoyde, DT_Double* profilHoyde,
                   DT_Double* differanse);
  // Both lines start at the vertex: line 1 towards the vertex before, line 2
  // towards the vertex after. Moves their ends onto the tangent points.
  int CalculateTangPoints(B_Linje& linje1, B_Linje& linje2, DT_Double& radius, DT_Double* vinkel);
  // 1 when no two vertical curves overlap; otherwise shows a message and 0.
  int CheckCurve();
  // Lowest and highest height sampled from 'fra' in steps up to and including
  // 'til'. Codes: -1 no output, -2 fewer than two vertices, -3 nothing to
  // walk (fra not below til, or not finite), -4 a step that does not advance,
  // -5 no height sampled, a height failure's code - 100.
  int GetMaxMinHeigth(DT_Double* lavest, DT_Double* hoyest, DT_Double* fra, DT_Double* til,
                      DT_Double* steg);
  int CalculateNonSymmetricalPoints(DT_Punkt& forrige, DT_Punkt& knekk, DT_Punkt& neste,
                                    DT_Punkt& ut, DT_Double* iLeftTanDX, DT_Double* iRightTanDX);

  // File type 1 PELD, 2 PRF. Appends the vertices read; the result of
  // CheckCurve at the end, or 0 with a code.
  int InitFromAsciiFile(Streng& filnavn, int filtype);
  // Writes PRF when the file's extension is ".PRF", PELD otherwise, into the
  // open file. Codes: -1 no file or no vertex (PRF: fewer than two), -2 file
  // not open, -3 a write failed.
  int CreateAsciiFile(TekstFil* fil);

  int InitVedInvoke(Streng*) { return 0; }
  int Overfor_VHA_Dialog(Streng*, DT_Double*, DT_Double*) { return 0; }
  int InitFromLineHandle(Streng&, int) { return 0; }

 protected:
  bool Parabelmodus() { return Modes(1, 1) != 0; }
  // Height in the window of vertex V between P and N: 1 with the height,
  // 0 when the window does not answer, or a negative code.
  int HoydeIVindu(DT_Punkt* P, DT_Punkt* V, DT_Punkt* N, bool nSist, double c, double* h);
  int LesPeld(const char* navn, const std::vector<std::string>& linjer);
  int LesPrf(const char* navn, const std::vector<std::string>& linjer);
  int SkrivPeld(TekstFil* fil);
  int SkrivPrf(TekstFil* fil);

  DT_Double gruppeNummer;
  DT_Double temaKode;
  Streng linjeIdentitet;
  DT_Int modes;
};
