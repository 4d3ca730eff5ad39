/*
 * Formats a printf-style format string into a caller's buffer with vsnprintf's truncate-and-count
 * rules. It writes integers, characters, strings and most real numbers itself.
 * ParsePrintfConversion splits one conversion into flags, width, precision, length and letter, and
 * ParseSpec narrows that to the conversions WriteFormat accepts. WriteFormat copies literal text,
 * resolves '*' width and precision from the arguments, then fetches each value by its length
 * modifier and passes it to WriteUnsigned, WriteDouble, Field or ByCLibrary. All of these write
 * through one Out that counts every byte, even past the buffer's end, while %a, %p, long double, a
 * null %s and precisions above 4096 go to CLocaleFormat with a rebuilt conversion.
 */
#include "format_writer.h"

#include <platform/numfmt.h>

#include <algorithm>
#include <sys/types.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

// Starts just after the '%'. On success *pp ends past the conversion letter; on a parse failure it
// is left at the character where parsing stopped, and c is reset to its defaults first.
bool ParsePrintfConversion(const char** pp, PrintfConversion* c) {
  if (!pp || !*pp || !c) return false;
  *c = PrintfConversion();
  const char* p = *pp;
  // Reads decimal digits, failing once the value passes INT32_MAX ("2147483648" fails on its last
  // digit). With no digits it stores 0, so "%.f" gets precision 0.
  auto number = [&p](int* out) {
    long v = 0;
    while (*p >= '0' && *p <= '9') {
      v = v * 10 + (*p++ - '0');
      if (v > INT32_MAX) return false;
    }
    *out = static_cast<int>(v);
    return true;
  };
  // Takes any run of the six flag characters in any order, and repeats are allowed.
  auto flags = [&p, c] {
    for (;; ++p) {
      if (*p == '-')
        c->minus = true;
      else if (*p == '+')
        c->plus = true;
      else if (*p == ' ')
        c->space = true;
      else if (*p == '#')
        c->hash = true;
      else if (*p == '0')
        c->zero = true;
      else if (*p == '\'')
        c->grouping = true;
      else
        return;
    }
  };
  flags();
  // Round 0 may read an "n$" argument number, but only when no flag came before it; its number is
  // dropped (width -1), and flags and width are read again in round 1. For "%2$-5d": round 0 reads
  // 2 and '$', flags() takes '-', and round 1 reads width 5. A '$' anywhere else is an error. A
  // leading '0' was already taken as a flag, so a width never starts with it.
  for (int round = 0; round < 2; ++round) {
    if (*p == '*') {
      c->widthArg = true;
      ++p;
    } else if (*p >= '1' && *p <= '9') {
      if (!number(&c->width)) {
        *pp = p;
        return false;
      }
      // An argument number, not a width: flags and width follow it.
      if (*p == '$' && round == 0 && !c->minus && !c->plus && !c->space && !c->hash && !c->zero &&
          !c->grouping) {
        c->positional = true;
        c->width = -1;
        ++p;
        flags();
        continue;
      }
      if (*p == '$') {
        *pp = p;
        return false;
      }
    }
    break;
  }
  // A '.' with no digits after it leaves precision 0 through number().
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      c->precisionArg = true;
      ++p;
    } else if (!number(&c->precision)) {
      *pp = p;
      return false;
    }
  }
  // Any other character is left to be the conversion letter, which is not checked here.
  switch (*p) {
    case 'h':
      c->length = p[1] == 'h' ? PrintfConversion::kHH : PrintfConversion::kH;
      p += p[1] == 'h' ? 2 : 1;
      break;
    case 'l':
      c->length = p[1] == 'l' ? PrintfConversion::kLL : PrintfConversion::kL;
      p += p[1] == 'l' ? 2 : 1;
      break;
    case 'L':
      c->length = PrintfConversion::kBigL;
      ++p;
      break;
    case 'z':
      c->length = PrintfConversion::kZ;
      ++p;
      break;
    case 'j':
      c->length = PrintfConversion::kJ;
      ++p;
      break;
    case 't':
      c->length = PrintfConversion::kT;
      ++p;
      break;
    default:
      break;
  }
  c->letter = *p;
  // A conversion cut off by the terminator fails with *pp on the '\0', so a caller never scans
  // past the string.
  if (*p == '\0') {
    *pp = p;
    return false;
  }
  *pp = p + 1;
  return true;
}

}  // namespace platform

namespace platform::detail {

namespace {

// The output with vsnprintf's contract: at most size - 1 bytes and a
// terminator are stored, the whole length is counted.
class Out {
 public:
  Out(char* buf, std::size_t size) : buf_(buf), size_(size) {}
  // Copies only what fits while keeping one byte for the terminator, but always counts all n
  // bytes. For example, with size 5, len_ 3 and n 4: room is 1, 1 byte is copied, and len_ becomes
  // 7.
  void Put(const char* s, std::size_t n) {
    if (n > 0 && len_ + 1 < size_) {
      const std::size_t room = size_ - 1 - len_;
      std::memcpy(buf_ + len_, s, n < room ? n : room);
    }
    len_ += n;
  }
  void Fill(char c, std::size_t n) {
    if (n > 0 && len_ + 1 < size_) {
      const std::size_t room = size_ - 1 - len_;
      std::memset(buf_ + len_, c, n < room ? n : room);
    }
    len_ += n;
  }
  std::size_t Length() const { return len_; }
  // The terminator goes after the text, or on the last byte when the text was cut. A zero-size
  // buffer is never touched. A count beyond INT32_MAX gives -1.
  int Finish() {
    if (size_ > 0) buf_[len_ < size_ ? len_ : size_ - 1] = '\0';
    return len_ > static_cast<std::size_t>(INT32_MAX) ? -1 : static_cast<int>(len_);
  }

 private:
  char* buf_;
  std::size_t size_;
  std::size_t len_ = 0;
};

using Spec = PrintfConversion;

// Beyond this precision a real number goes to the C library, which does not
// need a buffer of the whole precision at once.
constexpr int kLongestOwnPrecision = 4096;

// Reads one conversion after its '%'; p ends after the conversion letter.
// false when it is not one the writer takes.
bool ParseSpec(const char*& p, Spec& s) {
  // Grouping and positional conversions are refused. Integer letters and %n refuse 'L', and %c and
  // %s refuse any length.
  if (!ParsePrintfConversion(&p, &s) || s.grouping || s.positional) return false;
  switch (s.letter) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'n':
      return s.length != Spec::kBigL;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
    case 'p':
      return true;
    case 'c':
    case 's':
      return s.length == Spec::kNone;  // not wide characters
    case '%':
      // Only the bare form: glibc ignores a width here, others do not.
      return !(s.minus || s.plus || s.space || s.hash || s.zero || s.width >= 0 ||
               s.precision >= 0 || s.widthArg || s.precisionArg || s.length != Spec::kNone);
    default:
      return false;
  }
}

// The field around body (sign and prefix before it): padded to the width
// with blanks, or with zeros after sign and prefix when zeros is set.
void Field(Out& out, const Spec& s, const char* prefix, std::size_t prefixLen, const char* body,
           std::size_t bodyLen, bool zeros) {
  // A width of -1 or 0 means no padding. For width 6, prefix "-" and body "42", the output is "
  // -42", "-00042" with zeros, or "-42   " with '-', which wins over zeros.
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
  const int base = s.letter == 'o' ? 8 : (s.letter == 'x' || s.letter == 'X') ? 16 : 10;
  char digits[32];
  std::size_t n = 0;
  // Zero with precision 0 has no digits at all, so "%.0d" of 0 writes an empty field, padded only
  // to the width.
  if (!(v == 0 && s.precision == 0)) {
    n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v, base).ptr -
                                 digits);
    // to_chars writes lower-case hex, so %X shifts a to f up by 32.
    if (s.letter == 'X')
      for (std::size_t i = 0; i < n; ++i)
        if (digits[i] >= 'a' && digits[i] <= 'f') digits[i] = static_cast<char>(digits[i] - 32);
  }
  // Precision is the least count of digits, so "%.5x" of 0x1f gives "0001f".
  std::size_t zerosBefore = 0;
  if (s.precision > 0 && static_cast<std::size_t>(s.precision) > n)
    zerosBefore = static_cast<std::size_t>(s.precision) - n;
  // The alternative octal form starts with a 0.
  if (s.letter == 'o' && s.hash && zerosBefore == 0 && (n == 0 || digits[0] != '0'))
    zerosBefore = 1;
  char prefix[3];
  std::size_t prefixLen = 0;
  // Only the signed letters take a sign: '-' for negative, else '+' before ' '.
  if (s.letter == 'd' || s.letter == 'i') {
    if (negative)
      prefix[prefixLen++] = '-';
    else if (s.plus)
      prefix[prefixLen++] = '+';
    else if (s.space)
      prefix[prefixLen++] = ' ';
  } else if ((s.letter == 'x' || s.letter == 'X') && s.hash && v != 0) {
    prefix[prefixLen++] = '0';
    prefix[prefixLen++] = s.letter;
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
  // The '0' flag is ignored when a precision is given or when '-' is set.
  Field(out, s, prefix, prefixLen, b, bodyLen, s.zero && !s.minus && s.precision < 0);
}

// The digits of |v| (finite) for f, e or g with the flags of s.
std::size_t FloatBody(char* buf, std::size_t cap, const Spec& s, double a) {
  const int prec = s.precision < 0 ? 6 : s.precision;
  // Setting the 0x20 bit lowers the letter, so F, E and G share the lower-case paths.
  const char c = static_cast<char>(s.letter | 0x20);
  char* const end = buf + cap;
  std::size_t n = 0;
  if (c == 'f') {
    n = static_cast<std::size_t>(std::to_chars(buf, end, a, std::chars_format::fixed, prec).ptr -
                                 buf);
    // With '#' the point stays even without decimals: "3.". need leaves room for this byte.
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
    // The e form is written first to learn the exponent X after rounding. For 0.0001234 with P 6,
    // "1.23400e-04" gives X = -4, so the fixed form uses precision 9, "0.000123400", which is
    // trimmed below to "0.0001234".
    n = static_cast<std::size_t>(
        std::to_chars(buf, end, a, std::chars_format::scientific, P - 1).ptr - buf);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', n));
    int X = 0;
    // from_chars does not accept a leading '+', so that character is skipped.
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
        // This path returns before the upper-casing at the end, so 'G' sets its own 'E'.
        if (s.letter == 'G') buf[2] = 'E';
        return n;
      }
    }
    // Otherwise the e form stays: 123456789 with P 6 has X 8 and keeps "1.23457e+08".
    if (P > X && X >= -4)
      n = static_cast<std::size_t>(
          std::to_chars(buf, end, a, std::chars_format::fixed, P - 1 - X).ptr - buf);
    char* expo = static_cast<char*>(std::memchr(buf, 'e', n));
    const std::size_t mantissa = expo ? static_cast<std::size_t>(expo - buf) : n;
    const bool point = std::memchr(buf, '.', mantissa) != nullptr;
    // Trailing zeros go first, then a point left bare, and any exponent is moved down:
    // "1.50000e+10" becomes "1.5e+10". With '#', a missing point is added instead: P 1 with 5
    // gives "5.".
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
  if (s.letter == 'E' || s.letter == 'G')
    for (std::size_t i = 0; i < n; ++i)
      if (buf[i] == 'e') buf[i] = 'E';
  return n;
}

void WriteDouble(Out& out, const Spec& s, double v) {
  char sign[1];
  std::size_t signLen = 0;
  // signbit, not v < 0, so -0.0 prints as "-0.000000" and a NaN with its sign bit set gets '-'.
  if (std::signbit(v))
    sign[signLen++] = '-';
  else if (s.plus)
    sign[signLen++] = '+';
  else if (s.space)
    sign[signLen++] = ' ';
  const bool upper = s.letter == 'F' || s.letter == 'E' || s.letter == 'G';
  // Infinity and NaN ignore precision and the '0' flag.
  if (!std::isfinite(v)) {
    const char* t = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    Field(out, s, sign, signLen, t, 3, false);
    return;
  }
  // The digits come from the magnitude, and the sign goes in as the prefix so zero padding falls
  // after it.
  const double a = std::fabs(v);
  const int prec = s.precision < 0 ? 6 : s.precision;
  // The longest body: 309 integer digits, the point and the precision, or
  // a digit, the point, the precision and "e+308".
  const std::size_t need = static_cast<std::size_t>(prec) + 320;
  char small[512];
  std::string large;
  char* buf = small;
  // The stack buffer serves precisions up to 192 (192 + 320 = 512). From 193 on, the buffer is a
  // heap string.
  if (need > sizeof small) {
    large.resize(need);
    buf = large.data();
  }
  const std::size_t n = FloatBody(buf, need, s, a);
  // Unlike integers, the '0' flag still applies when a precision is given.
  Field(out, s, sign, signLen, buf, n, s.zero && !s.minus);
}

// A variadic front for CLocaleVFormat, so ByCLibrary can pass one value of any type.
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
  // Width and precision are already resolved from any '*' arguments, so they are written as plain
  // numbers. to_chars stops at spec + 40, leaving room for the length, the letter and the
  // terminator.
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
  if (s.length == Spec::kBigL) spec[k++] = 'L';
  spec[k++] = s.letter;
  spec[k] = '\0';
  // The first call with no buffer gives the length, and the second writes into text with one byte
  // more for the terminator. A result of 0 or less adds nothing to out.
  const int n = CLocaleFormat(nullptr, 0, spec, value);
  if (n <= 0) return;
  std::string text(static_cast<std::size_t>(n), '\0');
  CLocaleFormat(text.data(), text.size() + 1, spec, value);
  out.Put(text.data(), text.size());
}

}  // namespace

// Returns the full count, or -1. *refused tells the caller the -1 came from an unaccepted
// conversion and not from a count too large for int.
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
    // The '*' width is taken before the '*' precision, and both before the value. A negative width
    // means '-' plus its magnitude, and INT32_MIN maps to INT32_MAX because negating it overflows
    // int.
    if (s.widthArg) {
      const int w = va_arg(ap, int);
      if (w < 0) {
        s.minus = true;
        s.width = w == INT32_MIN ? INT32_MAX : -w;
      } else {
        s.width = w;
      }
    }
    if (s.precisionArg) {
      const int q = va_arg(ap, int);
      // A negative precision acts as if none were given.
      s.precision = q < 0 ? -1 : q;
    }
    switch (s.letter) {
      case '%':
        out.Put("%", 1);
        break;
      case 'd':
      case 'i': {
        long long v;
        switch (s.length) {
          case Spec::kHH:
            // Promoted arguments are read as int and then narrowed to the length's type.
            v = static_cast<signed char>(va_arg(ap, int));
            break;
          case Spec::kH:
            v = static_cast<short>(va_arg(ap, int));
            break;
          case Spec::kL:
            v = va_arg(ap, long);
            break;
          case Spec::kLL:
            v = va_arg(ap, long long);
            break;
          case Spec::kZ:
            v = va_arg(ap, ssize_t);
            break;
          case Spec::kJ:
            v = va_arg(ap, intmax_t);
            break;
          case Spec::kT:
            v = va_arg(ap, ptrdiff_t);
            break;
          default:
            v = va_arg(ap, int);
            break;
        }
        // Negating in unsigned arithmetic also covers LLONG_MIN: 0 - 2^63 wraps to 2^63.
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
          case Spec::kHH:
            v = static_cast<unsigned char>(va_arg(ap, unsigned));
            break;
          case Spec::kH:
            v = static_cast<unsigned short>(va_arg(ap, unsigned));
            break;
          case Spec::kL:
            v = va_arg(ap, unsigned long);
            break;
          case Spec::kLL:
            v = va_arg(ap, unsigned long long);
            break;
          case Spec::kZ:
            v = va_arg(ap, size_t);
            break;
          case Spec::kJ:
            v = va_arg(ap, uintmax_t);
            break;
          case Spec::kT:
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
        // The precision does not affect %c.
        const char c = static_cast<char>(static_cast<unsigned char>(va_arg(ap, int)));
        Field(out, s, nullptr, 0, &c, 1, false);
        break;
      }
      case 's': {
        const char* t = va_arg(ap, const char*);
        // A null text is left to the C library, whatever it prints for it.
        if (!t) {
          ByCLibrary(out, s, t);
          break;
        }
        // With a precision, strnlen reads at most that many bytes, so the text need not be
        // terminated within them.
        const std::size_t n =
            s.precision < 0 ? std::strlen(t) : strnlen(t, static_cast<std::size_t>(s.precision));
        Field(out, s, nullptr, 0, t, n, false);
        break;
      }
      case 'p':
        ByCLibrary(out, s, va_arg(ap, void*));
        break;
      case 'n': {
        // Stores the count so far, including bytes past the buffer, narrowed to the pointer's
        // type.
        const std::size_t n = out.Length();
        switch (s.length) {
          case Spec::kHH:
            *va_arg(ap, signed char*) = static_cast<signed char>(n);
            break;
          case Spec::kH:
            *va_arg(ap, short*) = static_cast<short>(n);
            break;
          case Spec::kL:
            *va_arg(ap, long*) = static_cast<long>(n);
            break;
          case Spec::kLL:
            *va_arg(ap, long long*) = static_cast<long long>(n);
            break;
          case Spec::kZ:
            *va_arg(ap, ssize_t*) = static_cast<ssize_t>(n);
            break;
          case Spec::kJ:
            *va_arg(ap, intmax_t*) = static_cast<intmax_t>(n);
            break;
          case Spec::kT:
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
        if (s.length == Spec::kBigL)
          ByCLibrary(out, s, va_arg(ap, long double));
        else
          ByCLibrary(out, s, va_arg(ap, double));
        break;
      // ParseSpec leaves only f, F, e, E, g and G here. long double and precisions above 4096 go
      // to the C library.
      default:  // f F e E g G
        if (s.length == Spec::kBigL)
          ByCLibrary(out, s, va_arg(ap, long double));
        else if (s.precision > kLongestOwnPrecision)
          ByCLibrary(out, s, va_arg(ap, double));
        else
          WriteDouble(out, s, va_arg(ap, double));
        break;
    }
  }
  // Literal text and conversions are all written, so the buffer is terminated and the count
  // returned.
  return out.Finish();
}

}  // namespace platform::detail
