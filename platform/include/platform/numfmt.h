#pragma once
// Numbers are formatted and parsed in the C locale whatever locale the host
// process has set. Every number that the system writes or reads goes through
// these functions: never bare printf, sscanf, atof or strtod on numbers.
#include <cstdarg>
#include <cstddef>
#include <string>

#include <platform/export.h>

namespace platform {

// vsnprintf in the C locale: numbers are written with std::to_chars, byte for
// byte what the C library gives in the C locale (the process locale is never
// read or changed); the rare formats the writer does not take (positional
// arguments, wide characters) go to vsnprintf under a thread-local C locale.
// Same contract as vsnprintf: writes at most size-1 characters and a
// terminator when size > 0, returns the length the whole result would have
// had, or a negative value on an encoding error.
PLATFORM_API int VFormat(char* buf, std::size_t size, const char* fmt, va_list ap);
PLATFORM_API int Format(char* buf, std::size_t size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
// The whole result as a std::string, in the C locale.
PLATFORM_API std::string VFormatString(const char* fmt, va_list ap);
PLATFORM_API std::string FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// One printf conversion as the C library reads it: flags, width, precision,
// length modifier and letter.
struct PrintfConversion {
  enum Length : unsigned char { kNone, kHH, kH, kL, kLL, kBigL, kZ, kJ, kT };
  bool minus = false, plus = false, space = false, hash = false, zero = false;
  bool grouping = false;      // the ' flag
  bool positional = false;    // an argument number "n$" was given
  int width = -1;             // -1: none
  int precision = -1;         // -1: none
  bool widthArg = false;      // width "*": taken from an int argument
  bool precisionArg = false;  // precision ".*"
  Length length = kNone;      // hh h l ll L z j t
  char letter = 0;            // the conversion letter; '%' for a percent sign
};
// Reads the conversion whose '%' lies just before *p; *p moves past its
// letter. false, with *p somewhere inside it, when the text ends before a
// letter or a width or precision does not fit an int. The letter is not
// checked: any character ends the conversion.
PLATFORM_API bool ParsePrintfConversion(const char** p, PrintfConversion* c);

// Rewrites every two-digit exponent of a formatted number ("1.5e+02") as three
// digits ("1.5e+002"), as the files of the system carry them.
PLATFORM_API std::string PadExponent3(const std::string& formatted);

// Decimal-only parser, as the original run-time did: [blanks][sign]digits
// [.digits][(e|E)[sign]digits]; stops at the first character that does not
// fit. "inf", "nan" and hexadecimal floats are not numbers. With nothing
// numeric, returns 0 and *end == s. end may be NULL.
PLATFORM_API double ParseDouble(const char* s, const char** end = nullptr);
// [blanks][sign]digits in base 10; stops at the first non-digit; saturates at
// the long range. end may be NULL.
PLATFORM_API long ParseLong(const char* s, const char** end = nullptr);
// atof/atoi replacements (0 when nothing numeric).
inline double AtoF(const char* s) { return s ? ParseDouble(s) : 0.0; }
// AtoI saturates at the 32-bit range, as atoi did where long had 32 bits.
inline int AtoI(const char* s) {
  if (!s) return 0;
  const long v = ParseLong(s);
  return v > 2147483647L        ? 2147483647
         : v < -2147483647L - 1 ? -2147483647 - 1
                                : static_cast<int>(v);
}

// Reads up to n blank-separated decimal numbers from s into out (the way
// sscanf "%lf %lf ..." did); returns how many were read before the first
// field that is not a number.
PLATFORM_API int ScanDoubles(const char* s, double* out, int n);

}  // namespace platform
