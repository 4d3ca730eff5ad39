// The requirement report, the trace dump, the list of requirement types and
// the working helpers A0 and A10.
#include <algorithm>
#include <cstdio>
#include <string>

#include <base/Fil.h>
#include <platform/files.h>
#include <platform/process.h>
#include <base/WinQds.h>
#include <normcheck/CqRailReqServerBase.h>
#include <platform/numfmt.h>

#include "RulesInternal.h"

namespace {

// Frame bytes of the DOS code page the report is read in.
constexpr char kTopLeft = '\xC9';
constexpr char kDouble = '\xCD';
constexpr char kVertical = '\xBA';
constexpr char kSeparatorLeft = '\xC7';
constexpr char kSingle = '\xC4';
constexpr char kBottomLeft = '\xC8';
constexpr int kFrameWidth = 46;
constexpr int kSeparatorWidth = 44;

class ReportText {
 public:
  // A text line: a line feed (except before the first line), the frame's
  // left side and the text.
  template <typename... A>
  void Line(const char* format, A... args) {
    Break();
    text_ += kVertical;
    text_ += platform::FormatString(format, args...);
  }
  void Frame(char corner) {
    Break();
    text_ += corner;
    text_.append(kFrameWidth, kDouble);
  }
  void Separator() {
    Break();
    text_ += kSeparatorLeft;
    text_.append(kSeparatorWidth, kSingle);
  }
  const std::string& Text() const { return text_; }

 private:
  void Break() {
    if (!text_.empty()) text_ += '\n';
  }
  std::string text_;
};

// Requirement types of existing track, whose report shows three cant
// deficiency bands and no element length factor.
bool ThreeDeficiencyBands(int type) { return type == 3 || type == 4; }
bool WithLengthFactor(int type) { return type != 3 && type != 4 && type != 5; }
bool TwoRateBands(int type) { return type == 2; }

}  // namespace

int CqRailReqServerBase::Write(Streng* fileName) {
  if (!fileName) return -1;
  const int type = iReqType.Get();
  ReportText r;
  r.Frame(kTopLeft);
  r.Line("Prosjekt  : ");
  r.Line("Strekning : ");
  r.Line("Alternativ: ");
  r.Line("Kravsett  : %d", type);
  r.Separator();
  r.Line("hmax (mm) : %d", hmax.Get());
  r.Line("a         : %.2f", a.Get());
  r.Line("n         : %d", n.Get());
  r.Separator();
  if (ThreeDeficiencyBands(type)) {
    r.Line("Imax(mm)  :          R <  %5d : %3d", IRad[0].Get(), Imax[0].Get());
    r.Line("          : %5d <= R <= %5d : %3d", IRad[0].Get(), IRad[1].Get(), Imax[1].Get());
    r.Line("          :          R >  %5d : %3d", IRad[1].Get(), Imax[2].Get());
  } else {
    r.Line("Imax(mm)  : R <= %5d : %3d", IRad[0].Get(), Imax[0].Get());
    r.Line("          : R >  %5d : %3d", IRad[0].Get(), Imax[1].Get());
  }
  r.Separator();
  r.Line("dImax     : %d", dImax.Get());
  r.Separator();
  if (TwoRateBands(type)) {
    r.Line("dDmax(mm) : V <= %5d : %3d", IVel[0].Get(), dDmax[0].Get());
    r.Line("          : V >  %5d : %3d", IVel[0].Get(), dDmax[1].Get());
  } else {
    r.Line("dDmax(mm) : %d", dDmax[0].Get());
  }
  r.Separator();
  r.Line("Emax(mm)  : R <= %5d : %3d", ERad[0].Get(), Emax[0].Get());
  r.Line("          : R >  %5d : %3d", ERad[0].Get(), Emax[1].Get());
  r.Separator();
  r.Line("Vg        : %d", Vg.Get());
  if (WithLengthFactor(type)) r.Line("b         : %.1f", b.Get());
  r.Line("c         : %.1f", c.Get());
  r.Frame(kBottomLeft);

  // Written to a new file beside the target and renamed over it, so a
  // failed write leaves the old report as it was.
  // A file whose folder does not exist cannot be opened (-2); any other
  // failure is a failed write (-3).
  const std::string folder = platform::FolderOf(platform::NativePath(fileName->Get()));
  if (!folder.empty() && !platform::PathExists(folder.c_str())) return -2;
  if (!platform::ReplaceFileContents(fileName->Get(), r.Text(), true)) return -3;
  return 1;
}

int CqRailReqServerBase::Dump() {
  ReadRequirements(kNoType);
  WINQDS01_TRACE1("\nStart DUMP ReqServer");
  WINQDS01_TRACE1("\n--------------------------------------------");
  WINQDS01_TRACE1("\niReqType: %10d", iReqType.Get());
  WINQDS01_TRACE1("\nhmax    : %10d", hmax.Get());
  WINQDS01_TRACE1("\na       : %10.2f", a.Get());
  WINQDS01_TRACE1("\nb       : %10.2f", b.Get());
  WINQDS01_TRACE1("\nc       : %10.2f", c.Get());
  WINQDS01_TRACE1("\nn       : %10d", n.Get());
  WINQDS01_TRACE1("\nVg      : %10d", Vg.Get());
  WINQDS01_TRACE1("\ndImax   : %10d", dImax.Get());
  struct Table {
    const char* format;
    const DT_Int* bounds;
    const DT_Int* values;
  };
  const Table tables[] = {{"\nIRad%d   : %10d  Imax%d   : %10d", IRad, Imax},
                          {"\nIVel%d   : %10d  dDmax%d  : %10d", IVel, dDmax},
                          {"\nERad%d   : %10d  Emax%d   : %10d", ERad, Emax}};
  for (const Table& t : tables) {
    WINQDS01_TRACE1("\n");
    for (int i = 0; i < kBands; ++i)
      WINQDS01_TRACE1(t.format, i + 1, t.bounds[i].Get(), i + 1, t.values[i].Get());
  }
  WINQDS01_TRACE1("\n--------------------------------------------");
  WINQDS01_TRACE1("\nEnd DUMP ReqServer");
  return 1;
}

int CqRailReqServerBase::GetReqTypeList(StrengListe* list) {
  if (!list) return -1;
  list->SlettAlleIListen(1);
  if (iReqType.Get() == kCustomType) return 1;
  static constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 8, 9, 10};
  for (int type : kTypes) {
    // The number padded to two places, then the name.
    list->LeggTilStreng(platform::FormatString("%-2d %s", type, ReqTypeName(type)).c_str());
  }
  return 1;
}

int CqRailReqServerBase::A0() {
  if (normcheck::IsZero(b.Get())) return -2;
  DT_Double speed(workLength.Get() / b.Get());
  speed.RundAv(-normcheck::kSpeedStep, 1);
  if (DimSpeed.Get() < speed.Get()) speed.Init(&DimSpeed);
  int whole = 0;
  if (!normcheck::TruncateToInt(speed.Get(), &whole)) return -2;
  return whole;
}

int CqRailReqServerBase::A10() {
  DT_Double radius(workRadius.Get());
  DT_Double speed(workSpeed.Get());
  DT_Int needed, slow, forRadius;
  MaxCantWRTRadiusSpeedImax(&needed, &radius, &speed);
  MaxCantWRTRadiusVg(&slow, &radius, nullptr);
  MaxCantWRTRadius(&forRadius, &radius);
  if (hmax.Get() < 0) return -1;
  if (forRadius.Get() < 0) return -2;
  if (slow.Get() < 0) return -3;
  // The first 5 mm step that reaches the needed cant, within every limit.
  const int limit = std::min(std::min(hmax.Get(), forRadius.Get()), slow.Get());
  const int target = std::min(needed.Get(), limit);
  int cant = 0;
  while (cant < target && cant <= limit - static_cast<int>(normcheck::kSpeedStep))
    cant += static_cast<int>(normcheck::kSpeedStep);
  workCant1.Init(cant);
  workCant2.Init(cant);
  return 1;
}
