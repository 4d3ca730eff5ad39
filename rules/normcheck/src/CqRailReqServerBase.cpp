// Construction, the requirement file reader and the small accessors of the
// requirement server.
#include <normcheck/CqRailReqServerBase.h>

#include <string>

#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include "CqIniFile.h"
#include "RulesInternal.h"

namespace {

// The requirement file name; for every type but the custom one it is appended to
// normcheck::RequirementFolder() to form the path.
constexpr char kRequirementFile[] = "JERNSERV.INI";
constexpr char kMissingFileText[] =
    "Could not locate the JERNSERV.INI file!\nCalculations will not be correct!";
constexpr char kMissingFileCaption[] = "Normcheck";

// Starting values set by the constructor. ReadRequirements replaces MaxSpeedConstant only when the
// file has that key, and it resets CantRounding to kDefaultCantRounding when the key is absent.
// CantBase and EquilibriumConstant change only through their setters.
constexpr double kDefaultMaxSpeedConstant = 0.291;
constexpr int kDefaultCantRounding = 5;
constexpr int kDefaultCantBase = 1505;
constexpr double kDefaultEquilibriumConstant = 11.8;

// The custom requirement file and section, shared by every server of the
// library.
Streng& CustomFile() {
  // Function-local statics, so there is one copy for all servers in the library. SetFileAndSection
  // fills them, and ReadRequirements reads them when asked for kCustomType.
  static Streng file;
  return file;
}
Streng& CustomSection() {
  static Streng section;
  return section;
}

// Looks a key up; the value, or NULL when the set does not hold it.
class KeyReader {
 public:
  KeyReader(CqIniFile& file, const char* section) : file_(file), section_(section) {}
  // The returned text lives in value_, which the next Find reuses, so each caller parses a result
  // before looking up another key.
  const char* Find(const char* key) {
    Streng keyText(key);
    Streng empty("");
    // The default is empty, and a 0 result (key not in the section) becomes NULL, so callers can
    // tell "absent" from "present but empty".
    if (!file_.GetPrivateProfileString(&section_, &keyText, &empty, &value_, nullptr))
      return nullptr;
    return value_.Get();
  }

 private:
  CqIniFile& file_;
  Streng section_;
  Streng value_;
};

}  // namespace

CqRailReqServerBase::CqRailReqServerBase(int reqType)
    : iReqType(reqType),
      MaxSpeedConstant(kDefaultMaxSpeedConstant),
      CantRounding(kDefaultCantRounding),
      CantBase(kDefaultCantBase),
      EquilibriumConstant(kDefaultEquilibriumConstant) {}

CqRailReqServerBase::~CqRailReqServerBase() = default;

int CqRailReqServerBase::ReqType(int reqType) {
  iReqType.Init(reqType);
  return 1;
}

// Numbers without a case, such as 7, give "". ReadRequirements treats that as an unknown type and
// returns -2.
const char* CqRailReqServerBase::ReqTypeName(int type) {
  switch (type) {
    case 1:
      return "New tracks normal";
    case 2:
      return "New tracks minimum";
    case 3:
      return "Existing tracks 1a";
    case 4:
      return "Existing tracks 1b";
    case 5:
      return "Existing tracks 2";
    case 6:
      return "Bank tracks";
    case 8:
      return "Plus_b";
    case 9:
      return "Plus_c";
    case 10:
      return "User specified tracks";
    default:
      return "";
  }
}

// Returns 1 on success. It returns -1 when kNoType is passed and no type was stored before, -2
// when the type has no section name, and -3 at the first missing required key. Values read before
// a failing key keep their new values.
int CqRailReqServerBase::ReadRequirements(int reqType) {
  const std::string fileName = reqType == kCustomType
                                   ? std::string(CustomFile().Get())
                                   : normcheck::RequirementFolder() + kRequirementFile;
  CqIniFile file(fileName.c_str());
  // The box is only a warning and reading goes on. An empty file name, as with a custom type whose
  // file was never set, skips the check.
  if (!fileName.empty() && !file.Finnes(0))
    platform::MessageBox(kMissingFileText, kMissingFileCaption, platform::MB_OK);

  // kNoType means "reuse the stored type"; any other value replaces the stored type before lookup.
  if (reqType != kNoType)
    iReqType.Init(reqType);
  else if (iReqType.Get() == kNoType)
    return -1;

  const char* section = nullptr;
  if (reqType == kCustomType) {
    section = CustomSection().Get();
  } else {
    section = ReqTypeName(iReqType.Get());
    if (!*section) return -2;
  }

  KeyReader keys(file, section);
  const char* v = nullptr;
  // Optional keys (MaxSpeedConstant, ImaxKP) keep their earlier values when absent. hmax through
  // dImax and the three band lines are required.
  if ((v = keys.Find("MaxSpeedConstant"))) MaxSpeedConstant.Init(platform::AtoF(v));
  if (!(v = keys.Find("hmax"))) return -3;
  hmax.Init(platform::AtoI(v));
  if (!(v = keys.Find("a"))) return -3;
  a.Init(platform::AtoF(v));
  if (!(v = keys.Find("b"))) return -3;
  b.Init(platform::AtoF(v));
  if (!(v = keys.Find("c"))) return -3;
  c.Init(platform::AtoF(v));
  if (!(v = keys.Find("n"))) return -3;
  n.Init(platform::AtoI(v));
  if (!(v = keys.Find("Vg"))) return -3;
  Vg.Init(platform::AtoI(v));
  if (!(v = keys.Find("dImax"))) return -3;
  dImax.Init(platform::AtoI(v));

  // A band line sets the entries its fields reach: the first pair, then an
  // open-ended entry with the last value read.
  auto readBands = [&](const char* key, DT_Int* bounds, DT_Int* values) {
    const char* line = keys.Find(key);
    if (!line) return false;
    int bound[kBands] = {0, 0, 0};
    int value[kBands] = {0, 0, 0};
    const int fields = normcheck::ScanBandLine(line, bound, value);
    // Each pair needs two more fields. Example with fields = 4: i = 0 sets entry 0 and makes entry
    // 1 open-ended with value[0]. i = 1 overwrites entry 1 with the second pair and makes entry 2
    // open-ended with value[1]. i = 2 would need 6 fields, so it stops.
    for (int i = 0; i < kBands && fields >= 2 * i + 2; ++i) {
      bounds[i].Init(bound[i]);
      values[i].Init(value[i]);
      if (i + 1 < kBands) {
        bounds[i + 1].Init(kNoUpperBound);
        values[i + 1].Init(value[i]);
      }
    }
    // Returns true whenever the key exists, even if fewer than two fields were scanned and nothing
    // was set.
    return true;
  };
  if (!readBands("Imax", IRad, Imax)) return -3;
  if ((v = keys.Find("ImaxKP"))) ImaxKP.Init(platform::AtoI(v));
  if (!readBands("dDmax", IVel, dDmax)) return -3;
  if (!readBands("Emax", ERad, Emax)) return -3;
  v = keys.Find("CantRounding");
  // Unlike MaxSpeedConstant, a missing key resets the value to its default rather than keeping the
  // previous one.
  CantRounding.Init(v ? platform::AtoI(v) : kDefaultCantRounding);
  return 1;
}

// Writes nothing and reports success.
int CqRailReqServerBase::WriteRequirements() { return 1; }

// If either pointer is NULL, the stored file, section and type stay unchanged and 0 is returned.
// Otherwise the type becomes kCustomType, but nothing is read until ReadRequirements is called.
int CqRailReqServerBase::SetFileAndSection(const char* file, const char* section) {
  if (!file || !section) return 0;
  CustomFile().Init(file);
  CustomSection().Init(section);
  iReqType.Init(kCustomType);
  return 1;
}

int CqRailReqServerBase::GetCantRounding() { return CantRounding.Get(); }
void CqRailReqServerBase::SetCantBase(int mm) { CantBase = mm; }
int CqRailReqServerBase::GetCantBase() { return CantBase; }
void CqRailReqServerBase::SetEquilibriumConstant(double k) { EquilibriumConstant = k; }
double CqRailReqServerBase::GetEquilibriumConstant() { return EquilibriumConstant; }

int CqRailReqServerBase::GetVg(DT_Int* out) {
  if (!out) return 0;
  out->Init(&Vg);
  return 1;
}

int CqRailReqServerBase::CalculateVert(int*, DT_Double*, DT_Double*, DT_Double*, DT_Double*) {
  return 1;
}

int CqRailReqServerBase::GetPlaningWidths(DT_Int*, DT_Int*, DT_Int*, DT_Int*, DT_Int*, DT_Int*,
                                          DT_Double*) {
  return 0;
}

int CqRailReqServerBase::CalculateHor2(DT_Int*, DT_Int* b, DT_Int* c, DT_Int* d, DT_Int* e,
                                       DT_Int* f, DT_Int* g, DT_Int* h) {
  if (!b || !c || !d || !e || !f || !g || !h) return -1;
  return 0;
}

double CqRailReqServerBase::GetRailTypeHeight(Streng* railType) {
  // NULL gives -1.0 and an unmatched rail type gives 0.0, so a caller can tell the two cases
  // apart.
  if (!railType) return -1.0;
  if (railType->Lik("UIC60", 5, 0)) return 0.172;
  if (railType->Lik("S54", 3, 0)) return 0.154;
  if (railType->Lik("S49", 3, 0)) return 0.149;
  return 0.0;
}

int CqRailReqServerBase::Test() { return 0; }
