#include <platform/numfmt.h>

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "format_writer.h"

namespace platform {

namespace {

// One C locale object for the whole process, made once and never freed:
// uselocale switches the calling thread only, so the host's locale (set with
// setlocale by whoever embeds us) is never touched.
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
class ThreadCLocale {
 public:
  ThreadCLocale() {
    locale_t c = CLocale();
    if (c != static_cast<locale_t>(nullptr)) old_ = uselocale(c);
  }
  ~ThreadCLocale() {
    if (old_ != static_cast<locale_t>(nullptr)) uselocale(old_);
  }
  ThreadCLocale(const ThreadCLocale&) = delete;
  ThreadCLocale& operator=(const ThreadCLocale&) = delete;

 private:
  locale_t old_ = static_cast<locale_t>(nullptr);
};

}  // namespace

namespace detail {

int CLocaleVFormat(char* buf, std::size_t size, const char* fmt, va_list ap) {
  ThreadCLocale c;
  return std::vsnprintf(buf, size, fmt, ap);
}

}  // namespace detail

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int VFormat(char* buf, std::size_t size, const char* fmt, va_list ap) {
  if (!fmt) {
    if (buf && size > 0) buf[0] = '\0';
    return 0;
  }
  if (!buf) size = 0;
  // Formats that the writer does not take (positional arguments, wide
  // characters, %m, conversions it does not know) keep the C library's way.
  // They are found while the writer works on a copy of the arguments, so
  // the common formats are read once.
  va_list mine;
  va_copy(mine, ap);
  bool refused = false;
  int n = detail::WriteFormat(buf, size, fmt, mine, &refused);
  va_end(mine);
  if (refused) n = detail::CLocaleVFormat(buf, size, fmt, ap);
  return n;
}

int Format(char* buf, std::size_t size, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = VFormat(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

std::string VFormatString(const char* fmt, va_list ap) {
  char small[256];
  va_list ap2;
  va_copy(ap2, ap);
  int n = VFormat(small, sizeof small, fmt, ap);
  if (n < 0) {
    va_end(ap2);
    return std::string();
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    va_end(ap2);
    return std::string(small, static_cast<std::size_t>(n));
  }
  std::string out(static_cast<std::size_t>(n), '\0');
  // The buffer of a std::string always holds one more byte for the NUL.
  int m = VFormat(out.data(), out.size() + 1, fmt, ap2);
  va_end(ap2);
  if (m < 0) return std::string();
  out.resize(static_cast<std::size_t>(m) < out.size() ? static_cast<std::size_t>(m) : out.size());
  return out;
}

std::string FormatString(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VFormatString(fmt, ap);
  va_end(ap);
  return s;
}

std::string PadExponent3(const std::string& formatted) {
  std::string out;
  out.reserve(formatted.size() + 4);
  const std::size_t n = formatted.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = formatted[i];
    out += c;
    // An exponent belongs to a number: the marker follows a digit or a point
    // and carries the sign that printf always writes, then exactly two digits.
    if ((c != 'e' && c != 'E') || i == 0) continue;
    if (!IsDigit(formatted[i - 1]) && formatted[i - 1] != '.') continue;
    if (i + 4 > n) continue;  // needs a sign and two digits
    const char sign = formatted[i + 1];
    if (sign != '+' && sign != '-') continue;
    if (!IsDigit(formatted[i + 2]) || !IsDigit(formatted[i + 3])) continue;
    if (i + 4 < n && IsDigit(formatted[i + 4])) continue;  // already three or more digits
    out += sign;
    out += '0';
    out += formatted[i + 2];
    out += formatted[i + 3];
    i += 3;
  }
  return out;
}

double ParseDouble(const char* s, const char** end) {
  if (!s) {
    if (end) *end = s;
    return 0.0;
  }
  const char* p = s;
  while (IsBlank(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (IsDigit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) {
    if (end) *end = s;
    return 0.0;
  }
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
    // An exponent marker without digits is not part of the number.
  }
  // The span [start, p) now holds only sign, digits, point and exponent, so
  // strtod cannot read anything beyond the decimal notation; it is given a
  // copy so that it cannot look past p either.
  std::string text(start, static_cast<std::size_t>(p - start));
  double v = strtod_l(text.c_str(), nullptr, CLocale());
  // A value beyond the double range is no number, like "inf".
  if (std::isinf(v)) {
    if (end) *end = s;
    return 0.0;
  }
  if (end) *end = p;
  return v;
}

long ParseLong(const char* s, const char** end) {
  if (!s) {
    if (end) *end = s;
    return 0;
  }
  const char* p = s;
  while (IsBlank(*p)) ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = (*p++ == '-');
  if (!IsDigit(*p)) {
    if (end) *end = s;
    return 0;
  }
  // Accumulated as a negative number so that LONG_MIN itself fits.
  long v = 0;
  bool saturated = false;
  for (; IsDigit(*p); ++p) {
    const int d = *p - '0';
    if (!saturated) {
      if (v < (LONG_MIN + d) / 10) {
        saturated = true;
      } else {
        v = v * 10 - d;
      }
    }
  }
  if (end) *end = p;
  if (saturated) return neg ? LONG_MIN : LONG_MAX;
  if (!neg) return v == LONG_MIN ? LONG_MAX : -v;
  return v;
}

int ScanDoubles(const char* s, double* out, int n) {
  if (!s || !out || n <= 0) return 0;
  const char* p = s;
  int count = 0;
  while (count < n) {
    const char* e = p;
    double v = ParseDouble(p, &e);
    if (e == p) break;
    out[count++] = v;
    p = e;
  }
  return count;
}

}  // namespace platform
