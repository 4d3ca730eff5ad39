// Basetypes and the platform layer, as a caller of the base library uses them.
#include <base/AdsRealListe.h>
#include <base/B_Linje.h>
#include <base/B_Sirkel.h>
#include <base/B_Vinkel.h>
#include <base/CqArc.h>
#include <base/CqBaseClass.h>
#include <base/CqBasicAPI.h>
#include <base/CqConfigString.h>
#include <base/CqLanguage.h>
#include <base/CqResBuffer.h>
#include <base/DT_Double.h>
#include <base/DT_DoubleListe.h>
#include <base/DT_IntListe.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_PointList.h>
#include <base/DT_Punkt.h>
#include <base/DT_StringInt.h>
#include <base/DataType.h>
#include <base/Fil.h>
#include <base/Filnavn.h>
#include <base/FormatCheck.h>
#include <base/HexTall.h>
#include <base/HovedObjekt.h>
#include <base/QS_LinjePaalegg.h>
#include <base/QS_Linjeidentitet.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <base/TekstFil.h>
#include <base/WinQds.h>
#include <platform/cstring.h>

#include <cmath>
#include <cstring>

#include "check.h"

namespace {

// A list box of the caller's own, filled by WINQDS01_OpenFileList.
class CountingListBox : public CqListBoxTarget {
 public:
  // Counts the strings the library adds and returns the new count.
  int AddString(const char*) override { return ++count; }
  int count = 0;
};

// Equality within 1e-9, for values computed in floating point.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

// Each NewCallDelete creates one object, checks one call on it and deletes it. A failure is
// counted and named, and the run goes on to the next type.
void UseBase() {
  // Platform.
  {
    // "rail" plus "way" makes seven characters.
    CString text("rail");
    text += "way";
    Check(text.GetLength() == 7, "CString");
  }

  // Values and numbers.
  NewCallDelete(
      new DataType(), [](DataType& o) { return o.KlasseNavn() != nullptr; }, "DataType");
  NewCallDelete(
      new HovedObjekt(), [](HovedObjekt& o) { return o.ErrorKode(0) == 0; }, "HovedObjekt");
  NewCallDelete(
      new CqBaseClass(), [](CqBaseClass& o) { return o.ClassName() != nullptr; }, "CqBaseClass");
  NewCallDelete(
      new DT_Tall(), [](DT_Tall& o) { return o.KlasseNavn() != nullptr; }, "DT_Tall");
  NewCallDelete(
      new DT_Heltall(), [](DT_Heltall& o) { return o.KlasseNavn() != nullptr; }, "DT_Heltall");
  NewCallDelete(
      new DT_Desimaltall(), [](DT_Desimaltall& o) { return o.AntDesimalerSomVises(3) >= 0; },
      "DT_Desimaltall");
  NewCallDelete(
      new DT_Int(7), [](DT_Int& o) { return o.Get() == 7; }, "DT_Int");
  NewCallDelete(
      new DT_Longint(8), [](DT_Longint& o) { return o.Get() == 8; }, "DT_Longint");
  NewCallDelete(
      new DT_Double(2.5), [](DT_Double& o) { return Near(o.Get(), 2.5); }, "DT_Double");
  NewCallDelete(
      new DT_Float(1.5f), [](DT_Float& o) { return o.Get() == 1.5f; }, "DT_Float");
  NewCallDelete(
      new DT_DoubleInt(3.5, 4), [](DT_DoubleInt& o) { return Near(o.Get(), 3.5); }, "DT_DoubleInt");
  NewCallDelete(
      new B_Vinkel(7.0),
      [](B_Vinkel& o) {
        // 7 rad is more than 2π ≈ 6.283, so the angle has to be brought into [0, 2π). The check
        // asks only for that range, not for the value 7 − 2π.
        o.InitMellom0og2PI();
        return o.Get() >= 0.0 && o.Get() < 2.0 * M_PI;
      },
      "B_Vinkel");
  // The hex digit b has the value 11.
  NewCallDelete(
      new HexTall("ff"), [](HexTall& o) { return o.HexVerdi('b') == 11; }, "HexTall");

  // Text.
  NewCallDelete(
      new Streng("track"), [](Streng& o) { return o.Lengde() == 5; }, "Streng");
  NewCallDelete(
      new Filnavn("/tmp/survey.txt"), [](Filnavn& o) { return o.Lengde() > 0; }, "Filnavn");
  // "speed=80" is eight characters long.
  NewCallDelete(
      new CqConfigString("speed=80"), [](CqConfigString& o) { return o.Lengde() == 8; },
      "CqConfigString");
  NewCallDelete(
      new QS_Linjeidentitet(), [](QS_Linjeidentitet& o) { return o.SetAktivIZELP() == 0; },
      "QS_Linjeidentitet");
  {
    // name is declared only in this block, which also spans the whole life of the DT_StringInt
    // built from it, up to its deletion.
    Streng name("main");
    NewCallDelete(
        new DT_StringInt(&name, 2), [](DT_StringInt& o) { return o.Int().Get() == 2; },
        "DT_StringInt");
  }
  NewCallDelete(
      new CqLanguage(), [](CqLanguage& o) { return o.Code() != nullptr; }, "CqLanguage");

  // Lists.
  NewCallDelete(
      new DT_Nodeliste(1),
      [](DT_Nodeliste& o) {
        o.LeggTil(new DT_Int(1));
        return o.Antall() == 1;
      },
      "DT_Nodeliste");
  // A node created with no content is expected to hold no object.
  NewCallDelete(
      new DT_Node(), [](DT_Node& o) { return o.GetDette() == nullptr; }, "DT_Node");
  NewCallDelete(
      new DT_DoubleListe(1),
      [](DT_DoubleListe& o) {
        o.LeggTil(new DT_Double(1.0));
        return o.Antall() == 1;
      },
      "DT_DoubleListe");
  NewCallDelete(
      new AdsRealListe(1),
      [](AdsRealListe& o) {
        o.LeggTil(new DT_Double(5.0));
        // The one value, 5.0, lies above the threshold 1.0.
        return o.AntallOver(1.0) == 1;
      },
      "AdsRealListe");
  NewCallDelete(
      new DT_IntListe(1), [](DT_IntListe& o) { return o.Antall() == 0; }, "DT_IntListe");
  NewCallDelete(
      new StrengListe(1),
      [](StrengListe& o) {
        o.LeggTilStreng("line");
        return o.Antall() == 1;
      },
      "StrengListe");
  NewCallDelete(
      new DT_PointList(1),
      [](DT_PointList& o) {
        o.LeggTil(new DT_Punkt(1.0, 2.0, 0.0));
        return o.Antall() == 1;
      },
      "DT_PointList");
  NewCallDelete(
      new QS_LinjePaalegg(), [](QS_LinjePaalegg& o) { return o.Antall() == 0; }, "QS_LinjePaalegg");

  // Plane geometry.
  DT_Punkt origin(0.0, 0.0, 0.0), east(3.0, 4.0, 0.0);
  // From (0, 0) to (3, 4) is the 3-4-5 triangle, a distance of 5.
  NewCallDelete(
      new DT_Punkt(0.0, 0.0, 0.0),
      [&](DT_Punkt& o) {
        DT_Double distance;
        o.AvstandTil(&east, 0, &distance);
        return Near(distance.Get(), 5.0);
      },
      "DT_Punkt");
  // The x difference from origin to east is 3.
  NewCallDelete(
      new B_Linje(&origin, &east), [](B_Linje& o) { return Near(o.DX()->Get(), 3.0); }, "B_Linje");
  {
    DT_Double radius(10.0);
    // A radius of 10 gives a circumference of 2π · 10 = 20π.
    NewCallDelete(
        new B_Sirkel(&origin, &radius),
        [](B_Sirkel& o) { return Near(o.Omkrets()->Get(), 20.0 * M_PI); }, "B_Sirkel");
  }
  {
    DT_Double bulge(0.0);
    // With a bulge of 0, the check expects the chord length, 5.
    NewCallDelete(
        new CqArc(&origin, &bulge, &east), [](CqArc& o) { return Near(o.Lengde(), 5.0); }, "CqArc");
  }

  // Files and the host API.
  NewCallDelete(
      new Fil("/tmp"), [](Fil& o) { return o.Peker() == nullptr; }, "Fil");
  NewCallDelete(
      new TekstFil("/tmp"), [](TekstFil& o) { return o.KlasseNavn() != nullptr; }, "TekstFil");
  NewCallDelete(
      new CqBasicAPI(0), [](CqBasicAPI& o) { return o.API_Flags(0) == 0; }, "CqBasicAPI");
  NewCallDelete(
      new IO_Enhet(), [](IO_Enhet& o) { return o.API_Printf("") >= 0; }, "IO_Enhet");
  NewCallDelete(
      new CqResBuffer(), [](CqResBuffer& o) { return o.Add(RTNONE) != 0; }, "CqResBuffer");
  {
    CountingListBox box;
    // A folder that does not exist yields no file names, so the box's count must stay at 0.
    WINQDS01_OpenFileList("/nonexistent/tessmar-outside", 0, &box);
    Check(box.count == 0, "WINQDS01_OpenFileList");
  }

  // The plain exports.
  FormatArgKind kinds[4];
  // Two conversions, %d and %s, are read into an array with room for four.
  Check(FormatConversions("%d %s", kinds, 4) == 2, "FormatConversions");
  // Both formats carry one %d and differ only in their literal text, and the check expects them to
  // match.
  Check(FormatConversionsMatch("%d m", "%d km"), "FormatConversionsMatch");
  // For the format "%s", the check expects the default "%d" back.
  Check(std::strcmp(FormatOrDefault("%s", "%d"), "%d") == 0, "FormatOrDefault");
  // Each copy or block is released by the free function of its own family: QDS00_strdup with
  // QDS00_free, and dr_strdup and dr_get_mem with dr_free_mem. A return of -1 counts as failure.
  char* copy = QDS00_strdup("abc");
  Check(copy != nullptr && std::strcmp(copy, "abc") == 0, "QDS00_strdup");
  Check(QDS00_free(copy) != -1, "QDS00_free");
  char* other = dr_strdup("xyz");
  Check(other != nullptr && std::strcmp(other, "xyz") == 0, "dr_strdup");
  Check(dr_free_mem(other) != -1, "dr_free_mem (dr_strdup)");
  void* block = dr_get_mem(16);
  Check(block != nullptr, "dr_get_mem");
  dr_free_mem(block);
  // The code is set to 5, and the call with -9999 must then return 5. The last call stores 0, so
  // no error code is left for later callers.
  WINQDS00_ErrCode(5);
  Check(WINQDS00_ErrCode(-9999) == 5, "WINQDS00_ErrCode");
  WINQDS00_ErrCode(0);
  // A buffer made by WINQDS00_newrb is released with WINQDS00_relrb.
  resbuf* chain = WINQDS00_newrb(RTNONE);
  Check(chain != nullptr, "WINQDS00_newrb");
  WINQDS00_relrb(chain);
  Check(WINQDS01_SetSystemLong(0, 0) == 1, "WINQDS01_SetSystemLong");
  Check(WINQDS01_GetSystemLong(0) != 0, "WINQDS01_GetSystemLong");
  // Only a negative return counts as failure.
  Check(WINQDS01_TRACE1("outside %d", 1) >= 0, "WINQDS01_TRACE1");
}
