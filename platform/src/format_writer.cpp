#include "format_writer.h"

#include <algorithm>
#include <sys/types.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::detail {

namespace {

// The output with vsnprintf's contract: at most size - 1 bytes and a
// terminator are stored, the whole length is counted.
class Out {
 public:
  Out(char* buf, std::size_t size) : buf_(buf), size_(size) {}
  void Put(const char* s, std::size_t n) {
    if (len_ + 1 < size_) {
      const std::size_t room = size_ - 1 - len_;
      std::memcpy(buf_ + len_, s, n < room ? n : room);
    }
    len_ += n;
  }
  void Fill(char c, std::size_t n) {
    if (len_ + 1 < size_) {
      const std::size_t room = size_ - 1 - len_;
      std::memset(buf_ + len_, c, n < room ? n : room);
    }
    len_ += n;
  }
  std::size_t Length() const { return len_; }
  int Finish() {
    if (size_ > 0) buf_[len_ < size_ ? len_ : size_ - 1] = '\0';
    return len_ > static_cast<std::size_t>(INT32_MAX) ? -1 : static_cast<int>(len_);
  }

 private:
  char* buf_;
  std::size_t size_;
  std::size_t len_ = 0;
};

enum class Length { kNone, kHH, kH, kL, kLL, kBigL, kZ, kJ, kT };

struct Spec {
  bool minus = false, plus = false, space = false, hash = false, zero = false;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  bool widthStar = false, precisionStar = false;
  Length length = Length::kNone;
  char conv = 0;
};

// Reads one conversion after its '%'; p ends after the conversion letter.
// false when it is not one the writer knows.
bool ParseSpec(const char*& p, Spec& s) {
  for (;; ++p) {
    if (*p == '-')
      s.minus = true;
    else if (*p == '+')
      s.plus = true;
    else if (*p == ' ')
      s.space = true;
    else if (*p == '#')
      s.hash = true;
    else if (*p == '0')
      s.zero = true;
    else if (*p == '\'' || *p == 'I')
      return false;  // grouping and locale digits
    else
      break;
  }
  if (*p == '*') {
    s.widthStar = true;
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    long w = 0;
    while (*p >= '0' && *p <= '9') {
      w = w * 10 + (*p++ - '0');
      if (w > INT32_MAX) return false;
    }
    if (*p == '$') return false;  // positional
    s.width = static_cast<int>(w);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      s.precisionStar = true;
      ++p;
    } else {
      long q = 0;
      while (*p >= '0' && *p <= '9') {
        q = q * 10 + (*p++ - '0');
        if (q > INT32_MAX) return false;
      }
      s.precision = static_cast<int>(q);
    }
  }
  switch (*p) {
    case 'h':
      s.length = p[1] == 'h' ? Length::kHH : Length::kH;
      p += p[1] == 'h' ? 2 : 1;
      break;
    case 'l':
      s.length = p[1] == 'l' ? Length::kLL : Length::kL;
      p += p[1] == 'l' ? 2 : 1;
      break;
    case 'q':
      s.length = Length::kLL;
      ++p;
      break;
    case 'L':
      s.length = Length::kBigL;
      ++p;
      break;
    case 'z':
      s.length = Length::kZ;
      ++p;
      break;
    case 'j':
      s.length = Length::kJ;
      ++p;
      break;
    case 't':
      s.length = Length::kT;
      ++p;
      break;
    default:
      break;
  }
  s.conv = *p;
  switch (s.conv) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'n':
      if (s.length == Length::kBigL) return false;
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
    case 'p':
      break;
    case 'c':
    case 's':
      if (s.length != Length::kNone) return false;  // wide characters
      break;
    case '%':
      // Only the bare form: glibc ignores a width here, others do not.
      if (s.minus || s.plus || s.space || s.hash || s.zero || s.width >= 0 || s.precision >= 0 ||
          s.widthStar || s.precisionStar || s.length != Length::kNone)
        return false;
      break;
    default:
      return false;
  }
  ++p;
  return true;
}

// The field around body (sign and prefix before it): padded to the width
// with blanks, or with zeros after sign and prefix when zeros is set.
void Field(Out& out, const Spec& s, const char* prefix, std::size_t prefixLen, const char* body,
           std::size_t bodyLen, bool zeros) {
  const std::size_t w = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t len = prefixLen + bodyLen;
  const std::size_t pad = w > len ? w - len : 0;
  if (s.minus) {
    out.Put(prefix, prefixLen);
    out.Put(body, bodyLen);
    out.Fill(' ', pad);
  } else if (zeros) {
    out.Put(prefix, prefixLen);
    out.Fill('0', pad);
    out.Put(body, bodyLen);
  } else {
    out.Fill(' ', pad);
    out.Put(prefix, prefixLen);
    out.Put(body, bodyLen);
  }
}

void WriteUnsigned(Out& out, const Spec& s, unsigned long long v, bool negative) {
  const int base = s.conv == 'o' ? 8 : (s.conv == 'x' || s.conv == 'X') ? 16 : 10;
  char digits[32];
  std::size_t n = 0;
  if (!(v == 0 && s.precision == 0)) {
    n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v, base).ptr -
                                 digits);
    if (s.conv == 'X')
      for (std::size_t i = 0; i < n; ++i)
        if (digits[i] >= 'a' && digits[i] <= 'f') digits[i] = static_cast<char>(digits[i] - 32);
  }
  std::size_t zerosBefore = 0;
  if (s.precision > 0 && static_cast<std::size_t>(s.precision) > n)
    zerosBefore = static_cast<std::size_t>(s.precision) - n;
  // The alternative octal form starts with a 0.
  if (s.conv == 'o' && s.hash && zerosBefore == 0 && (n == 0 || digits[0] != '0')) zerosBefore = 1;
  char prefix[3];
  std::size_t prefixLen = 0;
  if (s.conv == 'd' || s.conv == 'i') {
    if (negative)
      prefix[prefixLen++] = '-';
    else if (s.plus)
      prefix[prefixLen++] = '+';
    else if (s.space)
      prefix[prefixLen++] = ' ';
  } else if ((s.conv == 'x' || s.conv == 'X') && s.hash && v != 0) {
    prefix[prefixLen++] = '0';
    prefix[prefixLen++] = s.conv;
  }
  std::string body;
  const char* b = digits;
  std::size_t bodyLen = n;
  if (zerosBefore > 0) {
    body.assign(zerosBefore, '0');
    body.append(digits, n);
    b = body.data();
    bodyLen = body.size();
  }
  Field(out, s, prefix, prefixLen, b, bodyLen, s.zero && !s.minus && s.precision < 0);
}

// The digits of |v| (finite) for f, e or g with the flags of s.
std::size_t FloatBody(char* buf, std::size_t cap, const Spec& s, double a) {
  const int prec = s.precision < 0 ? 6 : s.precision;
  const char c = static_cast<char>(s.conv | 0x20);
  char* const end = buf + cap;
  std::size_t n = 0;
  if (c == 'f') {
    n = static_cast<std::size_t>(std::to_chars(buf, end, a, std::chars_format::fixed, prec).ptr -
                                 buf);
    if (s.hash && prec == 0) buf[n++] = '.';
  } else if (c == 'e') {
    n = static_cast<std::size_t>(
        std::to_chars(buf, end, a, std::chars_format::scientific, prec).ptr - buf);
    if (s.hash && prec == 0) {
      // "3e+00" becomes "3.e+00".
      std::memmove(buf + 2, buf + 1, n - 1);
      buf[1] = '.';
      ++n;
    }
  } else {
    // %g as the C standard defines it: the exponent X of the %e form with
    // precision P - 1 picks fixed (P > X >= -4, precision P - 1 - X) or
    // scientific (precision P - 1); without '#' trailing zeros and a bare
    // point go.
    const int P = prec == 0 ? 1 : prec;
    n = static_cast<std::size_t>(
        std::to_chars(buf, end, a, std::chars_format::scientific, P - 1).ptr - buf);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', n));
    int X = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), buf + n, X);
    // The C library decides on the exponent before rounding: a value just
    // below 10^P (P digits before the point, none after) that rounds up to
    // it is written in the e form with as many digits after the point as
    // the fixed form had, none; this shows only with '#' ("1.e+06").
    if (s.hash && X == P) {
      char shortest[32];
      const char* se =
          std::to_chars(shortest, shortest + sizeof shortest, a, std::chars_format::scientific).ptr;
      const char* sm = static_cast<const char*>(std::memchr(shortest, 'e', se - shortest));
      int X0 = 0;
      std::from_chars(sm + (sm[1] == '+' ? 2 : 1), se, X0);
      if (X0 == P - 1) {
        const std::size_t tail = n - static_cast<std::size_t>(e - buf);
        std::memmove(buf + 2, e, tail);
        buf[1] = '.';
        n = 2 + tail;
        if (s.conv == 'G') buf[2] = 'E';
        return n;
      }
    }
    if (P > X && X >= -4)
      n = static_cast<std::size_t>(
          std::to_chars(buf, end, a, std::chars_format::fixed, P - 1 - X).ptr - buf);
    char* expo = static_cast<char*>(std::memchr(buf, 'e', n));
    const std::size_t mantissa = expo ? static_cast<std::size_t>(expo - buf) : n;
    const bool point = std::memchr(buf, '.', mantissa) != nullptr;
    if (!s.hash) {
      if (point) {
        std::size_t m = mantissa;
        while (buf[m - 1] == '0') --m;
        if (buf[m - 1] == '.') --m;
        if (m != mantissa) {
          std::memmove(buf + m, buf + mantissa, n - mantissa);
          n -= mantissa - m;
        }
      }
    } else if (!point) {
      std::memmove(buf + mantissa + 1, buf + mantissa, n - mantissa);
      buf[mantissa] = '.';
      ++n;
    }
  }
  if (s.conv == 'E' || s.conv == 'G')
    for (std::size_t i = 0; i < n; ++i)
      if (buf[i] == 'e') buf[i] = 'E';
  return n;
}

void WriteDouble(Out& out, const Spec& s, double v) {
  char sign[1];
  std::size_t signLen = 0;
  if (std::signbit(v))
    sign[signLen++] = '-';
  else if (s.plus)
    sign[signLen++] = '+';
  else if (s.space)
    sign[signLen++] = ' ';
  const bool upper = s.conv == 'F' || s.conv == 'E' || s.conv == 'G';
  if (!std::isfinite(v)) {
    const char* t = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    Field(out, s, sign, signLen, t, 3, false);
    return;
  }
  const double a = std::fabs(v);
  const int prec = s.precision < 0 ? 6 : s.precision;
  // The longest body: 309 integer digits, the point and the precision, or
  // a digit, the point, the precision and "e+308".
  const std::size_t need = static_cast<std::size_t>(prec) + 320;
  char small[512];
  std::string large;
  char* buf = small;
  if (need > sizeof small) {
    large.resize(need);
    buf = large.data();
  }
  const std::size_t n = FloatBody(buf, need, s, a);
  Field(out, s, sign, signLen, buf, n, s.zero && !s.minus);
}

int CLocaleFormat(char* buf, std::size_t size, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = CLocaleVFormat(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

// One conversion the C library writes, with its argument already taken:
// %a, %A, %p, long double and a NULL text.
template <class T>
void ByCLibrary(Out& out, const Spec& s, T value) {
  char spec[48];
  std::size_t k = 0;
  spec[k++] = '%';
  if (s.minus) spec[k++] = '-';
  if (s.plus) spec[k++] = '+';
  if (s.space) spec[k++] = ' ';
  if (s.hash) spec[k++] = '#';
  if (s.zero) spec[k++] = '0';
  if (s.width >= 0)
    k += static_cast<std::size_t>(std::to_chars(spec + k, spec + 40, s.width).ptr - (spec + k));
  if (s.precision >= 0) {
    spec[k++] = '.';
    k += static_cast<std::size_t>(std::to_chars(spec + k, spec + 40, s.precision).ptr - (spec + k));
  }
  if (s.length == Length::kBigL) spec[k++] = 'L';
  spec[k++] = s.conv;
  spec[k] = '\0';
  const int n = CLocaleFormat(nullptr, 0, spec, value);
  if (n <= 0) return;
  std::string text(static_cast<std::size_t>(n), '\0');
  CLocaleFormat(text.data(), text.size() + 1, spec, value);
  out.Put(text.data(), text.size());
}

}  // namespace

int WriteFormat(char* buf, std::size_t size, const char* fmt, va_list ap, bool* refused) {
  *refused = false;
  Out out(buf, size);
  const char* p = fmt;
  while (*p) {
    const char* lit = p;
    while (*p && *p != '%') ++p;
    if (p > lit) out.Put(lit, static_cast<std::size_t>(p - lit));
    if (!*p) break;
    ++p;
    Spec s;
    if (!ParseSpec(p, s)) {
      *refused = true;
      return -1;
    }
    if (s.widthStar) {
      const int w = va_arg(ap, int);
      if (w < 0) {
        s.minus = true;
        s.width = w == INT32_MIN ? INT32_MAX : -w;
      } else {
        s.width = w;
      }
    }
    if (s.precisionStar) {
      const int q = va_arg(ap, int);
      s.precision = q < 0 ? -1 : q;
    }
    switch (s.conv) {
      case '%':
        out.Put("%", 1);
        break;
      case 'd':
      case 'i': {
        long long v;
        switch (s.length) {
          case Length::kHH:
            v = static_cast<signed char>(va_arg(ap, int));
            break;
          case Length::kH:
            v = static_cast<short>(va_arg(ap, int));
            break;
          case Length::kL:
            v = va_arg(ap, long);
            break;
          case Length::kLL:
            v = va_arg(ap, long long);
            break;
          case Length::kZ:
            v = va_arg(ap, ssize_t);
            break;
          case Length::kJ:
            v = va_arg(ap, intmax_t);
            break;
          case Length::kT:
            v = va_arg(ap, ptrdiff_t);
            break;
          default:
            v = va_arg(ap, int);
            break;
        }
        const unsigned long long m =
            v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        WriteUnsigned(out, s, m, v < 0);
        break;
      }
      case 'o':
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v;
        switch (s.length) {
          case Length::kHH:
            v = static_cast<unsigned char>(va_arg(ap, unsigned));
            break;
          case Length::kH:
            v = static_cast<unsigned short>(va_arg(ap, unsigned));
            break;
          case Length::kL:
            v = va_arg(ap, unsigned long);
            break;
          case Length::kLL:
            v = va_arg(ap, unsigned long long);
            break;
          case Length::kZ:
            v = va_arg(ap, size_t);
            break;
          case Length::kJ:
            v = va_arg(ap, uintmax_t);
            break;
          case Length::kT:
            v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t));
            break;
          default:
            v = va_arg(ap, unsigned);
            break;
        }
        WriteUnsigned(out, s, v, false);
        break;
      }
      case 'c': {
        const char c = static_cast<char>(static_cast<unsigned char>(va_arg(ap, int)));
        Field(out, s, nullptr, 0, &c, 1, false);
        break;
      }
      case 's': {
        const char* t = va_arg(ap, const char*);
        if (!t) {
          ByCLibrary(out, s, t);
          break;
        }
        const std::size_t n =
            s.precision < 0 ? std::strlen(t) : strnlen(t, static_cast<std::size_t>(s.precision));
        Field(out, s, nullptr, 0, t, n, false);
        break;
      }
      case 'p':
        ByCLibrary(out, s, va_arg(ap, void*));
        break;
      case 'n': {
        const std::size_t n = out.Length();
        switch (s.length) {
          case Length::kHH:
            *va_arg(ap, signed char*) = static_cast<signed char>(n);
            break;
          case Length::kH:
            *va_arg(ap, short*) = static_cast<short>(n);
            break;
          case Length::kL:
            *va_arg(ap, long*) = static_cast<long>(n);
            break;
          case Length::kLL:
            *va_arg(ap, long long*) = static_cast<long long>(n);
            break;
          case Length::kZ:
            *va_arg(ap, ssize_t*) = static_cast<ssize_t>(n);
            break;
          case Length::kJ:
            *va_arg(ap, intmax_t*) = static_cast<intmax_t>(n);
            break;
          case Length::kT:
            *va_arg(ap, ptrdiff_t*) = static_cast<ptrdiff_t>(n);
            break;
          default:
            *va_arg(ap, int*) = static_cast<int>(n);
            break;
        }
        break;
      }
      case 'a':
      case 'A':
        if (s.length == Length::kBigL)
          ByCLibrary(out, s, va_arg(ap, long double));
        else
          ByCLibrary(out, s, va_arg(ap, double));
        break;
      default:  // f F e E g G
        if (s.length == Length::kBigL)
          ByCLibrary(out, s, va_arg(ap, long double));
        else
          WriteDouble(out, s, va_arg(ap, double));
        break;
    }
  }
  return out.Finish();
}

}  // namespace platform::detail
