// The value types.
#include <base/DT_Double.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "BaseInternal.h"
#include <base/CqBasicAPI.h>
#include <base/Streng.h>
#include <platform/numfmt.h>

namespace {

// Each buffer holds what one SomChar call formats, so the returned pointer is only good until the
// next SomChar call on any object of the same class.
constexpr std::size_t kTextSize = 512;

// One text buffer per value class, shared by all its objects.
char g_tallText[kTextSize];
char g_doubleText[kTextSize];
char g_intText[kTextSize];
char g_longintText[kTextSize];
char g_floatText[kTextSize];

// v as a To; beyond the range of To the end of the range on its side (a
// conversion out of range has no defined result).
template <class To, class From>
To Clamped(From v) {
  constexpr To kHighest = std::numeric_limits<To>::max();
  constexpr To kLowest = std::numeric_limits<To>::lowest();
  // Compares in the source type so the limits themselves never go through an out-of-range
  // conversion; for example a double of 1e300 made into a float gives the largest float, and a
  // parsed long of 99999999999 made into an int gives INT_MAX.
  if (v >= static_cast<From>(kHighest)) return kHighest;
  if (v <= static_cast<From>(kLowest)) return kLowest;
  return static_cast<To>(v);
}

// Shows the prompt (with the current value when asked) and reads a number
// into value through the host API. Only an IO_Enhet can read numbers; with
// any other host API, or when nothing was read, the old value is put back.
template <class Number, class T>
bool ReadFromHost(Number& self, T& value, const char* prompt, int showCurrent) {
  // LesTall writes straight into value, so the old value is kept first so that it can be restored
  // when nothing is read.
  const T saved = value;
  if (prompt != nullptr) {
    self.Printf("%s", prompt);
    if (showCurrent != 0) self.Printf(" <%s>", self.SomChar(nullptr));
    self.Printf(" : ");
  }
  IO_Enhet* io = self.IOEnhet(nullptr);
  if (io == nullptr || io->LesTall(&value) == 0) {
    // Restoring goes through Init, so the after-init hook runs on this path too.
    self.Init(saved);
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- DT_Tall

DT_Tall::DT_Tall() = default;
DT_Tall::~DT_Tall() = default;

// Stands in for the derived classes, which parse the text themselves; reaching it reports an error
// through Error1.
int DT_Tall::Init(const char* /*text*/) {
  return Error1("%s",
                "DT_Tall::Init( char *NumberAsString ) should not be called.There has to be a "
                "virtual function i a derived class.");
}

char* DT_Tall::SomChar(const char* /*format*/) {
  basetypes_detail::ShowPlatformMessage(
      "ERROR: DT_Tall::SomChar()\n You can't call this function directly.");
  std::strcpy(g_tallText, "DT_Tall=NULL");
  return g_tallText;
}

// Forwards the string's characters to the Init(const char*) overload; a null Streng gives
// ErrorKode(-1) and leaves the value unchanged.
int DT_Tall::Init(const Streng* text) {
  if (text == nullptr) return ErrorKode(-1);
  return Init(text->c_str());
}

DT_Heltall::DT_Heltall() = default;
DT_Heltall::~DT_Heltall() = default;

// ---------------------------------------------------------------- DT_Int

DT_Int::DT_Int(int value) : m_value(value) {}
DT_Int::DT_Int(const DT_Int* other) : m_value(other != nullptr ? other->m_value : 0) {}
DT_Int::~DT_Int() = default;

int DT_Int::Init(const char* text) {
  if (text == nullptr) return ErrorKode(-1);
  // Text beyond the int range ends up at INT_MAX or INT_MIN instead of wrapping.
  return Init(Clamped<int>(platform::ParseLong(text)));
}

char* DT_Int::SomChar(const char* format) {
  // With no format the value is shown with "%d".
  platform::Format(g_intText, kTextSize, format != nullptr ? format : "%d", m_value);
  return g_intText;
}

int DT_Int::Init(int value) {
  m_value = value;
  // Every successful change of the value in these classes ends with UtforEtterInit, so hooks in
  // derived classes see each new value.
  UtforEtterInit();
  return 1;
}

int DT_Int::Init(const DT_Int* other) {
  // A null source leaves the value unchanged and returns 0 without reporting an error.
  if (other == nullptr) return 0;
  return Init(other->m_value);
}

// For example m_value = INT_MAX and value = 1 give INT_MIN.
int DT_Int::InitRel(int value) {
  // Wraps as the 32-bit sum did, without overflowing a signed type.
  return Init(static_cast<int>(static_cast<unsigned>(m_value) + static_cast<unsigned>(value)));
}

int DT_Int::InitRel(const DT_Int* other) {
  if (other == nullptr) return 0;
  return InitRel(other->m_value);
}

int DT_Int::Les(const char* prompt, int showCurrent) {
  // Returns 0 when no number was read; the hook then has already run once through the restoring
  // Init.
  if (!ReadFromHost(*this, m_value, prompt, showCurrent)) return 0;
  UtforEtterInit();
  return 1;
}

// ---------------------------------------------------------------- DT_Longint

DT_Longint::DT_Longint(int32_t value) : m_value(value) {}
DT_Longint::DT_Longint(const DT_Longint* other) : m_value(other != nullptr ? other->m_value : 0) {}
DT_Longint::~DT_Longint() = default;

int DT_Longint::Init(const char* text) {
  if (text == nullptr) return ErrorKode(-1);
  // Parses as long, then keeps the value within the 32-bit range.
  return Init(Clamped<int32_t>(platform::ParseLong(text)));
}

char* DT_Longint::SomChar(const char* format) {
  // The value is widened to long so that it matches the default "%ld" conversion.
  platform::Format(g_longintText, kTextSize, format != nullptr ? format : "%ld",
                   static_cast<long>(m_value));
  return g_longintText;
}

int DT_Longint::Init(int32_t value) {
  m_value = value;
  UtforEtterInit();
  return 1;
}

int DT_Longint::Init(const DT_Longint* other) {
  if (other == nullptr) return 0;
  return Init(other->m_value);
}

int DT_Longint::InitRel(int32_t value) {
  // Wraps as the 32-bit sum did, without overflowing a signed type.
  return Init(static_cast<int32_t>(static_cast<uint32_t>(m_value) + static_cast<uint32_t>(value)));
}

int DT_Longint::InitRel(const DT_Longint* other) {
  if (other == nullptr) return 0;
  return InitRel(other->m_value);
}

int DT_Longint::Les(const char* /*prompt*/, int /*showCurrent*/) {
  basetypes_detail::ShowPlatformMessage("DT_Longint::Les is not implemented (XUL).");
  return 1;
}

// ---------------------------------------------------------------- DT_Desimaltall

DT_Desimaltall::DT_Desimaltall() : m_desimaler(2) {}
DT_Desimaltall::~DT_Desimaltall() = default;

int DT_Desimaltall::AntDesimalerSomVises(int count) {
  // A count outside 0..255 leaves the setting as it was, so passing -1 only queries the current
  // count.
  if (count >= 0 && count <= 255) m_desimaler = count;
  return m_desimaler;
}

// ---------------------------------------------------------------- DT_Double

DT_Double::DT_Double(double value) : m_value(value) {}
DT_Double::DT_Double(int value) : m_value(value) {}
DT_Double::DT_Double(const DT_Double* other) : m_value(other != nullptr ? other->m_value : 0.0) {}
DT_Double::~DT_Double() = default;

double DT_Double::Abs() const { return m_value >= 0.0 ? m_value : -m_value; }

// A double outside the float range gives the largest or lowest float.
float DT_Double::SomFloat() const { return Clamped<float>(m_value); }

int DT_Double::Init(double value) {
  m_value = value;
  UtforEtterInit();
  return 1;
}

int DT_Double::Init(const DT_Double* other) {
  if (other == nullptr) return 0;
  return Init(other->m_value);
}

int DT_Double::InitRel(double value) { return Init(m_value + value); }

int DT_Double::InitRel(const DT_Double* other) {
  if (other == nullptr) return 0;
  return InitRel(other->m_value);
}

int DT_Double::InitMult(double value) { return Init(m_value * value); }

int DT_Double::InitMult(const DT_Double* other) {
  if (other == nullptr) return 0;
  return InitMult(other->m_value);
}

int DT_Double::InitDiv(double value) {
  // A zero divisor leaves the value unchanged and reports ErrorKode(-1); a null divisor object
  // gives ErrorKode(-2).
  if (value == 0.0) return ErrorKode(-1);
  return Init(m_value / value);
}

int DT_Double::InitDiv(const DT_Double* other) {
  if (other == nullptr) return ErrorKode(-2);
  return InitDiv(other->m_value);
}

int DT_Double::Init(const char* text) {
  if (text == nullptr) return ErrorKode(-1);
  return Init(platform::AtoF(text));
}

char* DT_Double::SomChar(const char* format) {
  if (format != nullptr) {
    platform::Format(g_doubleText, kTextSize, format, m_value);
  } else {
    char own[32];
    // Builds the format from the decimal count, for example "%.2lf" when m_desimaler is 2, so
    // 3.14159 is shown as "3.14".
    platform::Format(own, sizeof own, "%%.%dlf", m_desimaler);
    platform::Format(g_doubleText, kTextSize, own, m_value);
  }
  return g_doubleText;
}

// Mode 1 flips only a negative value and mode -1 only a positive one, which makes the value
// non-negative or non-positive; any other mode always flips. Zero is never changed by mode 1 or
// -1.
int DT_Double::SnuFortegn(int mode) {
  if (mode == 1 && !(m_value < 0.0)) return 1;
  if (mode == -1 && !(m_value > 0.0)) return 1;
  m_value = -m_value;
  UtforEtterInit();
  return 1;
}

int DT_Double::Lik(const DT_Double* other, double tolerance) {
  if (other == nullptr) return 0;
  return DT_Double::Lik(other->m_value, tolerance);
}

int DT_Double::Lik(double x, double tolerance) {
  // The interval is open, so with a tolerance of 0 (or below) no value is ever equal, not even x
  // itself.
  return (x - tolerance < m_value && m_value < x + tolerance) ? 1 : 0;
}

int DT_Double::StorreEllerLik(const DT_Double* other, double tolerance) {
  if (other == nullptr) return 0;
  return DT_Double::StorreEllerLik(other->m_value, tolerance);
}

int DT_Double::StorreEllerLik(double x, double tolerance) {
  // True when the value is above x or within tolerance of it.
  return (m_value > x || Lik(x, tolerance)) ? 1 : 0;
}

int DT_Double::MindreEllerLik(const DT_Double* other, double tolerance) {
  if (other == nullptr) return 0;
  return DT_Double::MindreEllerLik(other->m_value, tolerance);
}

int DT_Double::MindreEllerLik(double x, double tolerance) {
  return (m_value < x || Lik(x, tolerance)) ? 1 : 0;
}

int DT_Double::StorreEnn(const DT_Double* other, double tolerance) {
  // Defined as the negation of MindreEllerLik, so with a null other, where MindreEllerLik gives 0,
  // this returns 1.
  return MindreEllerLik(other, tolerance) ? 0 : 1;
}

int DT_Double::StorreEnn(double x, double tolerance) {
  return MindreEllerLik(x, tolerance) ? 0 : 1;
}

int DT_Double::MindreEnn(const DT_Double* other, double tolerance) {
  // Likewise the negation of StorreEllerLik, so with a null other this returns 1.
  return StorreEllerLik(other, tolerance) ? 0 : 1;
}

int DT_Double::MindreEnn(double x, double tolerance) {
  return StorreEllerLik(x, tolerance) ? 0 : 1;
}

// Rounds to a multiple of step: mode 1 rounds down, mode 0 rounds up, and any other mode takes the
// smaller of the two candidates. For example 7.3 with step 0.5 gives q = 14.6, so 7.0 going down
// and 7.5 going up. A step of 0 leaves the value as it is.
int DT_Double::RundAv(double step, int mode) {
  if (step == 0.0) return 1;
  double q = m_value / step;
  // The 1e-6 margins let a quotient that lies just off an integer, such as 14.9999999, count as
  // that integer, so it rounds to 15 both ways.
  double down = std::floor(q + 1e-6);
  double up = std::ceil(q - 1e-6);
  if (mode == 1) {
    q = down;
  } else if (mode == 0) {
    q = up;
  } else {
    q = down < up ? down : up;
  }
  m_value = q * step;
  UtforEtterInit();
  return 1;
}

int DT_Double::CompareWith(double x, double tolerance) {
  if (Lik(x, tolerance)) return 0;
  // Gives 0 inside the tolerance, otherwise 1 when the value is larger and -1 when it is smaller.
  return m_value > x ? 1 : -1;
}

int DT_Double::CompareWith(const DT_Double* other, double tolerance) {
  // A null argument is reported through Error1, and its result is returned instead of -1, 0 or 1.
  if (other == nullptr)
    return Error1("%s",
                  "DT_Double::CompareWith( DT_Double *aDouble, double Accuracy )\n"
                  "Argument aDouble = NULL");
  return CompareWith(other->m_value, tolerance);
}

namespace {

// Catches modf fractions that are 1 within 1e-9, such as 0.9999999999.
bool NearOne(double f) { return 1.0 - 1e-9 < f && f < 1.0 + 1e-9; }

}  // namespace

double DT_Double::Quotient(double x, int set) {
  // With set nonzero x becomes the new value first; otherwise x is ignored and the current value
  // is used.
  if (set != 0) Init(x);
  double whole = 0.0;
  double fraction = std::modf(m_value, &whole);
  // The whole part, moved up by one when the fraction is almost 1: 2.9999999999 gives 3.
  return NearOne(fraction) ? whole + 1.0 : whole;
}

double DT_Double::Quotient(const DT_Double* other) {
  if (other == nullptr) return Quotient(0.0, 0);
  return Quotient(other->m_value, 1);
}

double DT_Double::Remainder(double x, int set) {
  if (set != 0) Init(x);
  double whole = 0.0;
  double fraction = std::modf(m_value, &whole);
  // The fractional part, given as 0 in the same case that makes Quotient round up, so 2.9999999999
  // gives 0.
  return NearOne(fraction) ? 0.0 : fraction;
}

double DT_Double::Remainder(const DT_Double* other) {
  if (other == nullptr) return Remainder(0.0, 0);
  return Remainder(other->m_value, 1);
}

// Counts the decimals that matter by formatting with "%f", which gives six decimals, and dropping
// the trailing zeros: 2.5 gives "2.500000" and so 1, and 3.0 gives 0.
int DT_Double::Decimals() {
  char text[kTextSize];
  platform::Format(text, sizeof text, "%f", m_value);
  const char* point = std::strchr(text, '.');
  if (point == nullptr) return 0;
  int n = static_cast<int>(std::strlen(point + 1));
  while (n > 0 && point[n] == '0') --n;
  return n;
}

int DT_Double::Les(const char* prompt, int showCurrent) {
  if (!ReadFromHost(*this, m_value, prompt, showCurrent)) return 0;
  UtforEtterInit();
  return 1;
}

// ---------------------------------------------------------------- DT_Float

DT_Float::DT_Float(float value) : m_value(value) {}
DT_Float::DT_Float(const DT_Float* other) : m_value(other != nullptr ? other->m_value : 0.0f) {}
DT_Float::~DT_Float() = default;

int DT_Float::Init(const char* text) {
  if (text == nullptr) return ErrorKode(-1);
  // The parsed double is held to the float range before it is stored.
  return Init(Clamped<float>(platform::AtoF(text)));
}

char* DT_Float::SomChar(const char* format) {
  platform::Format(g_floatText, kTextSize, format != nullptr ? format : "%f",
                   static_cast<double>(m_value));
  return g_floatText;
}

int DT_Float::Init(float value) {
  m_value = value;
  UtforEtterInit();
  return 1;
}

int DT_Float::Init(const DT_Float* other) {
  if (other == nullptr) return 0;
  return Init(other->m_value);
}

int DT_Float::InitRel(float value) { return Init(m_value + value); }

int DT_Float::InitRel(const DT_Float* other) {
  if (other == nullptr) return 0;
  return InitRel(other->m_value);
}

int DT_Float::Les(const char* /*prompt*/, int /*showCurrent*/) {
  basetypes_detail::ShowPlatformMessage("DT_Float::Les() is not implemented (XUL)");
  return 0;
}

// ---------------------------------------------------------------- DT_DoubleInt

DT_DoubleInt::DT_DoubleInt(double value, int number) : DT_Double(value), m_int(number) {}
// The double part copies other's value, which is 0 when other is null; number is kept in m_int
// next to it.
DT_DoubleInt::DT_DoubleInt(const DT_Double* other, int number) : DT_Double(other), m_int(number) {}
DT_DoubleInt::~DT_DoubleInt() = default;
