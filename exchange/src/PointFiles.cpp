// The column layouts of the point files read by a load.
#include "PointFiles.h"

#include <climits>
#include <cmath>

#include <platform/numfmt.h>

#include "TextLines.h"

namespace railex {

namespace {

struct Column {
  std::size_t at;
  std::size_t width;
};

constexpr const char* kKofPointRecord = " 05";
constexpr Column kKofCode{0, 3};
constexpr Column kKofName{4, 10};
constexpr Column kKofFeature{15, 8};
constexpr Column kKofX{24, 12};
constexpr Column kKofY{37, 12};
constexpr Column kKofZ{49, 8};

constexpr Column kPxyName{0, 13};
constexpr Column kPxyX{14, 12};
constexpr Column kPxyY{26, 12};
constexpr Column kPxyZ{38, 12};
constexpr Column kPxyFeature{51, 8};

constexpr Column kMicKind{0, 8};
constexpr Column kMicCount{8, 8};
constexpr Column kMicFeature{16, 8};
constexpr Column kMicX{32, 14};
constexpr Column kMicY{46, 14};
constexpr Column kMicZ{60, 14};
// MIC record kinds that carry points: 1, and 11 and above.
constexpr long kMicPointKind = 1;
constexpr long kMicFirstOtherPointKind = 11;

std::string Field(const std::string& line, Column c) { return LineField(line, c.at, c.width); }
std::string Trimmed(const std::string& line, Column c) { return TrimText(Field(line, c)); }

double Number(const std::string& text) { return platform::AtoF(text.c_str()); }

// The x and y fields of a record that must give a point: both present (an
// empty one drops the record) and both numbers, read as atof reads them (a
// leading number; "abc", "nan", or "1e999" beyond the double range are
// none). A record whose field is no number is dropped too, and says so.
bool Coordinates(const std::string& x, const std::string& y, PointRecord* out, bool* unreadable) {
  if (x.empty() || y.empty()) return false;
  const char* end = nullptr;
  out->x = platform::ParseDouble(x.c_str(), &end);
  bool numbers = end != x.c_str() && std::isfinite(out->x);
  out->y = platform::ParseDouble(y.c_str(), &end);
  numbers = numbers && end != y.c_str() && std::isfinite(out->y);
  if (!numbers && unreadable != nullptr) *unreadable = true;
  return numbers;
}

// atol of a 32-bit long, as the files' records were read.
long Long32(const std::string& text) {
  const long v = platform::ParseLong(text.c_str());
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v;
}

}  // namespace

std::string LineField(const std::string& line, std::size_t at, std::size_t width) {
  return at < line.size() ? line.substr(at, width) : std::string();
}

bool IsKofPointRecord(const std::string& line) { return Field(line, kKofCode) == kKofPointRecord; }

int KofCodeNumber(const std::string& line) {
  return platform::AtoI(Trimmed(line, kKofFeature).c_str());
}

bool MicRecordCarriesPoints(const std::string& line, int* code) {
  const long kind = Long32(Field(line, kMicKind));
  const long count = Long32(Field(line, kMicCount));
  if (count <= 0 || (kind != kMicPointKind && kind < kMicFirstOtherPointKind)) return false;
  if (code != nullptr) *code = static_cast<int>(Long32(Field(line, kMicFeature)));
  return true;
}

bool ReadKofPoint(const std::string& line, PointRecord* out, bool* unreadable) {
  if (!IsKofPointRecord(line)) return false;
  if (!Coordinates(Trimmed(line, kKofX), Trimmed(line, kKofY), out, unreadable)) return false;
  const std::string code = Trimmed(line, kKofFeature);
  out->z = Number(Trimmed(line, kKofZ));
  out->code = CString(code.c_str());
  out->name = CString(Trimmed(line, kKofName).c_str());
  out->codeNumber = platform::AtoI(code.c_str());
  return true;
}

bool ReadPxyPoint(const std::string& line, PointRecord* out, bool* unreadable) {
  if (!Coordinates(Trimmed(line, kPxyX), Trimmed(line, kPxyY), out, unreadable)) return false;
  out->z = Number(Trimmed(line, kPxyZ));
  out->code = CString(Trimmed(line, kPxyFeature).c_str());
  out->name = CString(Trimmed(line, kPxyName).c_str());
  out->codeNumber = 0;
  return true;
}

bool ReadMicPoint(const std::string& line, PointRecord* out) {
  int code = 0;
  if (!MicRecordCarriesPoints(line, &code)) return false;
  out->x = Number(Field(line, kMicX));
  out->y = Number(Field(line, kMicY));
  out->z = Number(Field(line, kMicZ));
  out->code.Empty();
  out->name.Empty();
  out->codeNumber = code;
  return true;
}

bool ReadGpsPoint(const std::string& line, PointRecord* out) {
  // The point number is not kept: any run of digits will do, however long.
  LineScanner scan(line.c_str());
  int number = 0;
  double x = 0.0, y = 0.0, z = 0.0;
  if (!(scan.Int(&number) && scan.Double(&x) && scan.Double(&y) && scan.Double(&z))) return false;
  out->x = x;
  out->y = y;
  out->z = z;
  out->code.Empty();
  out->name.Empty();
  out->codeNumber = 0;
  return true;
}

}  // namespace railex
