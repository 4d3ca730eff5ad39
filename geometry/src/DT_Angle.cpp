#include <geometry/DT_Angle.h>

#include <string>

#include <base/geomhelp.h>
#include <platform/numfmt.h>

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToGon = 1.1111111111111112;
constexpr double kDegToRad = 0.017453292519943295;
constexpr int kMaxDecimals = 9;
// Seconds whose fraction is at least this are written with three decimals
// when none were asked for, so that a fraction is not silently lost.
constexpr double kSecondsFractionShown = 0.005;

constexpr int kTextAngleError = 72602;
constexpr int kTextAngleFormat = 72603;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole part and fraction of v, a fraction within 1e-9 of 1 counting as one
// more whole.
void Split(double v, double* whole, double* fraction) {
  DT_Double d(v);
  *whole = d.Quotient(v, 0);
  *fraction = d.Remainder(v, 0);
}

// Digits of a group padded on the left to two.
std::string TwoDigits(const std::string& digits) {
  return digits.size() >= 2 ? digits : std::string(2 - digits.size(), '0') + digits;
}

}  // namespace

AdsReal2::~AdsReal2() = default;
DT_Angle::~DT_Angle() = default;

int DT_Angle::AsText(Streng* out, int unit, int decimals, int marks) {
  if (!out) return 0;
  double x = Get();
  if (unit != kRadians) {
    x *= kRadToDeg;
    if (unit == kGon) x *= kDegToGon;
  }
  std::string text;
  if (unit == kDegMinSec) {
    double D = 0.0, f = 0.0, M = 0.0, g = 0.0, S = 0.0, h = 0.0;
    Split(x, &D, &f);
    if (geomhelp::Lik(f, 1.0, 1e-6)) f = 0.0, D += 1.0;
    Split(60.0 * f, &M, &g);
    if (geomhelp::Lik(g, 1.0, 1e-6)) g = 0.0, M += 1.0;
    if (geomhelp::Lik(M, 60.0, 1e-6)) M = 0.0, D += 1.0;
    Split(60.0 * g, &S, &h);
    if (geomhelp::Lik(h, 1.0, 0.001)) h = 0.0, S += 1.0;
    if (geomhelp::Lik(S, 60.0, 1e-6)) S = 0.0, M += 1.0;
    if (geomhelp::Lik(M, 60.0, 1e-6)) M = 0.0, D += 1.0;
    if (D <= 10.0 - 1e-9) text += '0';
    text += platform::FormatString("%.0f", D);
    if (marks) text += "%%d";
    text += '-';
    if (M <= 10.0 - 1e-9) text += '0';
    text += platform::FormatString("%.0f", M);
    if (marks) text += '\'';
    text += '-';
    if (S <= 10.0 - 1e-9) text += '0';
    if (decimals == 0 && h >= kSecondsFractionShown + 1e-9) decimals = 3;
    x = S + h;
  }
  if (decimals < 0 || decimals > kMaxDecimals) decimals = 0;
  text += platform::FormatString("%.*f", decimals, x);
  if (unit == kDegMinSec && marks) text += '"';
  out->Init(text.c_str());
  return 1;
}

int DT_Angle::InitFromText(Streng* text, int unit, int showError) {
  Init(0.0);
  if (!text) return 0;
  auto refuse = [&]() {
    if (showError) ShowFormatError(text);
    return 0;
  };
  const char* s = text->Get();
  if (!s || !*s) return refuse();

  // Up to three groups of digits and points; anything else separates them.
  std::string groups[3];
  int count = 0;
  bool inGroup = false;
  bool anyDigit = false;
  for (const char* p = s; *p && count < 3; ++p) {
    const char c = *p;
    if (IsDigit(c) || c == '.') {
      if (c == '.' && count < 2) {
        // Only the seconds carry decimals. An error in the minutes leaves
        // the degrees read so far.
        if (count == 1) Init(platform::AtoF(groups[0].c_str()));
        return refuse();
      }
      inGroup = true;
      anyDigit = anyDigit || IsDigit(c);
      groups[count] += c;
    } else if (inGroup) {
      inGroup = false;
      ++count;
    }
  }
  if (!anyDigit) return 1;

  const double d = platform::AtoF(groups[0].c_str());
  const double m = platform::AtoF(groups[1].c_str());
  const double sec = platform::AtoF(groups[2].c_str());
  if (unit == kDegMinSec) {
    // Packed D.MMSSss: the minutes and the whole seconds take two digits
    // each, so that 123-5-12 stays 5 minutes 12 seconds.
    const std::string& g3 = groups[2];
    const size_t point = g3.find('.');
    std::string secondsFraction;
    for (size_t i = point == std::string::npos ? g3.size() : point + 1; i < g3.size(); ++i)
      if (IsDigit(g3[i])) secondsFraction += g3[i];
    const std::string packed =
        groups[0] + "." + TwoDigits(groups[1]) + TwoDigits(g3.substr(0, point)) + secondsFraction;
    Init(platform::AtoF(packed.c_str()));
    return 1;
  }
  double value = d + (m + sec / 60.0) / 60.0;
  if (unit == kGon)
    value *= kDegToGon;
  else if (unit == kRadians)
    value *= kDegToRad;
  Init(value);
  return 1;
}

int DT_Angle::ShowFormatError(Streng* text) {
  const char* offending = text && text->Get() ? text->Get() : "";
  // The typed text is an argument, never a format.
  std::string message =
      platform::FormatString(GetTekstNr(kTextAngleError, "Angle error: %s\n"), offending);
  message += GetTekstNr(kTextAngleFormat, "Angle format must be: 123-45-12.34");
  return MsgBox(1, "Info", "%s", message.c_str());
}
