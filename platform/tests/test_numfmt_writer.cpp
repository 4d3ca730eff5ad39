// The C-locale formatter writes numbers with std::to_chars: it must give the
// C library's bytes for every conversion the system uses. Each case is
// compared with vsnprintf under the C locale.
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <platform/numfmt.h>

#include "format_writer.h"

namespace {

// The C library's way: vsnprintf under the C locale.
int ReferenceInto(char* buf, std::size_t size, const char* fmt, ...) {
  // va_end must run before returning. The count handed back is the full length the output needs,
  // which can exceed size, as CutsLikeSnprintf relies on.
  va_list ap;
  va_start(ap, fmt);
  const int n = platform::detail::CLocaleVFormat(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

// Packs the return count and the text into one string, "count:text", so a single ASSERT_EQ
// compares both. For example, "%.3f" with 2.5 gives "5:2.500". Text past 1023 bytes is cut, but
// the count still gives the whole length.
std::string Reference(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  const int n = platform::detail::CLocaleVFormat(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::to_string(n) + ":" + std::string(buf);
}

// Packs its result the same way as Reference, but through platform::VFormat, the writer under
// test. The strings are equal only when count and bytes both agree.
std::string Written(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  const int n = platform::VFormat(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::to_string(n) + ":" + std::string(buf);
}

// The formats of real numbers that the system writes, and the conversions
// with the flags, widths and precisions printf allows.
const char* const kUsedRealFormats[] = {"%.4f", "%12.4f", "%12.3f", "%.2f", "%11.6f", "%10.4f",
                                        "%.6f", "%f",     "%lf",    "%e",   "%.3e",   "%E",
                                        "%g",   "%.10g",  "%.17g",  "%G",   "%#g",    "%+12.5E"};

// A trailing '|' is literal text after the field, so the padding spaces of a left-justified
// conversion end inside the compared string.
const char* const kFlagRealFormats[] = {
    "%.0f",  "%#.0f", "%.1f",     "%.3f",    "%.15f",    "%.17f",    "%.20f",     "%.40f",
    "%+f",   "% f",   "%-12.3f|", "%012.3f", "%+012.3f", "% 012.3f", "%-+12.3f|", "%3.0f",
    "%.0e",  "%#.0e", "%.1e",     "%.16e",   "%.20e",    "%+e",      "% E",       "%-14e|",
    "%014e", "%g",    "%.0g",     "%.1g",    "%#.0g",    "%#.3g",    "%.6g",      "%.15g",
    "%.16g", "%#G",   "%+g",      "% g",     "%-10g|",   "%010g",    "%#010.4g",  "%F",
    "%+F",   "%08F",  "%20.10e",  "%-20.5G|"};

// Values where decimal rounding is hard. They include exact binary ties such as 0.5, 2.5 and
// 0.125, and decimals that lie just off a tie in binary, such as 2.675 and 1.005. Others carry
// into a new digit when rounded (9.995, 999999.5) or sit at the switch points of %g. Denormals,
// the extremes, signed zero, and infinities and NaNs of both signs are there too.
std::vector<double> HardValues() {
  std::vector<double> v = {0.0,
                           -0.0,
                           0.5,
                           1.5,
                           2.5,
                           -2.5,
                           0.125,
                           0.375,
                           0.625,
                           0.03125,
                           1e-5,
                           1.0000000000000002,
                           0.1,
                           0.2,
                           0.3,
                           1.0 / 3.0,
                           2.0 / 3.0,
                           0.05,
                           0.15,
                           0.25,
                           0.35,
                           0.45,
                           1.005,
                           1.015,
                           1.025,
                           1.045,
                           2.675,
                           9.5,
                           99.5,
                           999.5,
                           9.995,
                           99.995,
                           0.0001,
                           0.00009999995,
                           0.000099999,
                           0.0000999995,
                           999999.5,
                           9999995.0,
                           123456.5,
                           1234567.0,
                           12345678.9,
                           1e15,
                           1e16,
                           1e17,
                           9007199254740993.0,
                           4503599627370497.0,
                           1e21,
                           1e22,
                           1e23,
                           1e100,
                           1e-100,
                           1.5e300,
                           1e-300,
                           1e308,
                           DBL_MAX,
                           -DBL_MAX,
                           DBL_MIN,
                           -DBL_MIN,
                           DBL_TRUE_MIN,
                           4.9e-324,
                           2.2e-308,
                           6378137.0,
                           6500000.123456789,
                           500000.00005,
                           0.00005,
                           0.000049999999999999996,
                           -0.00005,
                           63.66197723,
                           57.29577951,
                           3.14159265358979,
                           1e-7,
                           123.456e-20,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::nan(""),
                           -std::nan("")};
  // The neighbours of decimal ties: half a unit of the last place shown,
  // a step of one ulp each side.
  for (double tie : {0.5, 0.05, 0.005, 0.00005, 0.0000005, 1.25, 12.345, 2.0000005}) {
    // Each tie adds the double one step toward zero and one step above. For %.0f, nextafter(0.5,
    // 0.0) is 0.49999999999999994 and must print "0", while its upper neighbour must print "1".
    // 0.5 itself is an exact tie, where both sides must pick the same digit.
    v.push_back(std::nextafter(tie, 0.0));
    v.push_back(std::nextafter(tie, 1e300));
  }
  return v;
}

TEST(FormatWriter, HardValuesMatchTheCLibrary) {
  const std::vector<double> values = HardValues();
  std::vector<const char*> formats(std::begin(kUsedRealFormats), std::end(kUsedRealFormats));
  formats.insert(formats.end(), std::begin(kFlagRealFormats), std::end(kFlagRealFormats));
  for (const char* f : formats) {
    for (double d : values) {
      // std::to_string writes six decimals, so in the trace values below 0.0000005 show as
      // 0.000000. The format string and the failing output still identify the case.
      SCOPED_TRACE(std::string(f) + " " + std::to_string(d));
      ASSERT_EQ(Written(f, d), Reference(f, d));
    }
  }
  // Precision and width as arguments, as the engine's listing passes them.
  for (int prec = -2; prec <= 45; ++prec)
    for (double d : values) {
      // Precisions from -2 to 45 pass through '*'. A negative precision argument counts as none,
      // so -2 behaves like plain "%f" with six decimals.
      ASSERT_EQ(Written("%.*f", prec, d), Reference("%.*f", prec, d)) << prec << " " << d;
      // Here prec is the width. A negative width argument means left-justify with its magnitude,
      // so -2 acts as "%-2.3e". Widths from 0 to 45 pad on the left, since this format has no '-'
      // flag.
      ASSERT_EQ(Written("%*.*e|", prec, 3, d), Reference("%*.*e|", prec, 3, d)) << prec;
      // The '-' flag is already present, so a negative width only repeats it. A negative precision
      // falls back to %g's default of six significant digits, and precision 0 is taken as 1.
      ASSERT_EQ(Written("%-*.*g|", prec, prec, d), Reference("%-*.*g|", prec, prec, d)) << prec;
    }
}

TEST(FormatWriter, IntegersTextsAndTheRestMatchTheCLibrary) {
  const long long ints[] = {0,       1,        -1,        7,         42,       -42,
                            255,     256,      32767,     -32768,    65535,    INT_MAX,
                            INT_MIN, UINT_MAX, LLONG_MAX, LLONG_MIN, 123456789};
  // Includes the zero-precision cases: with value 0, "%.0d" prints nothing and "%5.0d" prints five
  // spaces, while "%#.0o" still prints "0".
  const char* const intFormats[] = {
      "%d",    "%5d", "%-5d|", "%05d",  "%+d",    "% d",  "%.0d",  "%5.0d", "%.3d", "%08.3d",
      "%+.3d", "%i",  "%2u",   "%u",    "%o",     "%#o",  "%#.0o", "%#5o",  "%x",   "%#x",
      "%X",    "%#X", "%08x",  "%#08x", "%-#8x|", "%hhd", "%hd",   "%hu",   "%hhx"};
  for (const char* f : intFormats)
    for (long long v : ints) {
      // Each value is narrowed to int before the call, because %d, %x and the h and hh lengths
      // read an int. Under C++20's modular conversion, UINT_MAX and LLONG_MAX arrive as -1 and
      // LLONG_MIN arrives as 0.
      const int i = static_cast<int>(v);
      ASSERT_EQ(Written(f, i), Reference(f, i)) << f << " " << v;
    }
  const char* const longFormats[] = {"%ld",  "%10ld", "%-10ld|", "%lu", "%8lx", "%lld",
                                     "%llu", "%+lld", "%020lld", "%zu", "%jd",  "%llx"};
  for (const char* f : longFormats)
    for (long long v : ints) ASSERT_EQ(Written(f, v), Reference(f, v)) << f << " " << v;

  // The texts cover the empty string, a byte above 0x7F, and one longer than the 10-column width.
  // A width pads but never shortens; only a precision such as ".2" cuts.
  const char* texts[] = {"", "a", "abc",
                         "L\xF8"
                         "ft",
                         "a text longer than ten"};
  const char* const textFormats[] = {"%s", "%10s", "%-10s|", "%.2s", "%10.2s", "%010s", "[%s]"};
  for (const char* f : textFormats)
    for (const char* t : texts) ASSERT_EQ(Written(f, t), Reference(f, t)) << f << " " << t;
  // A null %s argument goes to both sides, so the writer must copy whatever the C library prints
  // for it, under the same precision and width.
  const char* none = nullptr;
  for (const char* f : {"%s", "%.3s", "%10s", "%-8.6s|"})
    ASSERT_EQ(Written(f, none), Reference(f, none)) << f;
  for (const char* f : {"%c", "%3c", "%-3c|", "%03c"})
    for (int c : {0x78, 0xF8, 0x41}) ASSERT_EQ(Written(f, c), Reference(f, c)) << f;
  ASSERT_EQ(Written("100%% %s", "done"), Reference("100%% %s", "done"));
  ASSERT_EQ(Written("%a %A %.3a", 1.5, -0.1, 3.0), Reference("%a %A %.3a", 1.5, -0.1, 3.0));
  ASSERT_EQ(Written("%Lf %.3Le", 1.5L, 2.25L), Reference("%Lf %.3Le", 1.5L, 2.25L));
  ASSERT_EQ(Written("%5%|%-5%|"), Reference("%5%|%-5%|"));  // left to the C library
  {
    // A precision beyond the writer's own buffer: the C library's way.
    std::vector<char> a(6000), r(6000);
    // The output needs 9106 characters: "0." plus 5000 digits, one '|', then "2." plus 4097 digits
    // plus "e+00". Both calls must return 9106 and leave the same first 5999 bytes and terminator
    // in the 6000-byte buffers.
    ASSERT_EQ(platform::Format(a.data(), a.size(), "%.5000f|%.4097e", 0.1, 2.5),
              ReferenceInto(r.data(), r.size(), "%.5000f|%.4097e", 0.1, 2.5));
    EXPECT_EQ(std::string(a.data()), std::string(r.data()));
  }
  // A POSIX positional conversion takes the arguments in the order 2, 1, giving "b a".
  ASSERT_EQ(Written("%2$s %1$s", "a", "b"), Reference("%2$s %1$s", "a", "b"));
  int n1 = -1, n2 = -1;
  // %n is checked against literal values. It stores the count of bytes written so far: 2 after
  // "ab" and 4 after "abcd", which is also the return.
  ASSERT_EQ(Written("ab%ncd%n", &n1, &n2), "4:abcd");
  EXPECT_EQ(n1, 2);
  EXPECT_EQ(n2, 4);
  ASSERT_EQ(Written("no conversions"), Reference("no conversions"));
}

TEST(PrintfConversion, ReadsFlagsWidthPrecisionLengthAndLetter) {
  using C = platform::PrintfConversion;
  // used is how many characters the parser consumes. A width or precision of -1 means none was
  // written in the text, and the '*' forms also leave -1 because their values come from arguments.
  struct Case {
    const char* text;  // after the '%'
    bool ok;
    int used, width, precision;
    C::Length length;
    char letter;
    bool positional;
  } const cases[] = {
      {"d", true, 1, -1, -1, C::kNone, 'd', false},
      {"-+ #012.4lfx", true, 11, 12, 4, C::kL, 'f', false},
      {"*.*e", true, 4, -1, -1, C::kNone, 'e', false},
      {"hhx", true, 3, -1, -1, C::kHH, 'x', false},
      {"2$-8.3Lg", true, 8, 8, 3, C::kBigL, 'g', true},
      {".f", true, 2, -1, 0, C::kNone, 'f', false},
      {"5", false, 1, 5, -1, C::kNone, '\0', false},
      {"99999999999d", false, 0, -1, -1, C::kNone, '\0', false},
      {"-1$d", false, 0, -1, -1, C::kNone, '\0', false},
  };
  // For example, in "-+ #012.4lfx" the parser reads five flags, width 12, precision 4, length l
  // and letter f. It stops after 11 characters, leaving the 'x' unread. In ".f", a bare '.' gives
  // precision 0.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    C c;
    const char* p = k.text;
    ASSERT_EQ(platform::ParsePrintfConversion(&p, &c), k.ok);
    // Failed parses check only the return value. "5" has no letter, and the width in
    // "99999999999d" does not fit an int. "-1$d" puts a '$' index after a flag, whereas "2$" at
    // the start is accepted.
    if (!k.ok) continue;
    EXPECT_EQ(p - k.text, k.used);
    EXPECT_EQ(c.width, k.width);
    EXPECT_EQ(c.precision, k.precision);
    EXPECT_EQ(c.length, k.length);
    EXPECT_EQ(c.letter, k.letter);
    EXPECT_EQ(c.positional, k.positional);
  }
  C c;
  // Every flag, including the ' grouping flag, together with '*' for both width and precision.
  const char* q = "-+ #0'*.*d";
  ASSERT_TRUE(platform::ParsePrintfConversion(&q, &c));
  EXPECT_TRUE(c.minus && c.plus && c.space && c.hash && c.zero && c.grouping);
  EXPECT_TRUE(c.widthArg && c.precisionArg);
  EXPECT_FALSE(platform::ParsePrintfConversion(nullptr, &c));
}

// vsnprintf's contract: bounded, always ended, the whole length returned.
TEST(FormatWriter, CutsLikeSnprintf) {
  for (std::size_t size : {0u, 1u, 2u, 5u, 9u, 10u, 11u}) {
    char a[16], b[16];
    std::memset(a, 'x', sizeof a);
    std::memset(b, 'x', sizeof b);
    // "%8.3f|%d" needs 11 characters, "   3.142|42". With size 11, ten of them fit before the
    // terminator and the final '2' is cut, yet the return is still 11.
    const int na = platform::Format(a, size, "%8.3f|%d", 3.14159, 42);
    char ref[64];
    const int nr = ReferenceInto(ref, sizeof ref, "%8.3f|%d", 3.14159, 42);
    EXPECT_EQ(na, nr);
    if (size > 0) {
      // The expected bytes are the reference cut to min(size - 1, nr) characters plus a
      // terminator, which is what snprintf leaves.
      std::memcpy(b, ref, size - 1 < static_cast<std::size_t>(nr) ? size - 1 : nr);
      b[size - 1 < static_cast<std::size_t>(nr) ? size - 1 : nr] = '\0';
      EXPECT_EQ(std::memcmp(a, b, size), 0) << size;
    }
    // The byte just past size keeps its 'x', so nothing is written beyond the bound. With size 0,
    // not even a terminator is written.
    EXPECT_EQ(a[size], 'x') << size;
  }
  // A null buffer of size 0 only measures: "2.500" is 5 characters.
  EXPECT_EQ(platform::Format(nullptr, 0, "%.3f", 2.5), 5);
}

// A million random doubles for each format the system uses: values in the
// ranges of surveyed track, doubles of random bits (denormals and tiny ones
// included, up to 1e30; the largest magnitudes are in the table above),
// dyadic fractions that make exact decimal ties, and the neighbours of
// decimal ties. The formats share the work of a few threads.
TEST(FormatWriter, RandomDoublesMatchTheCLibrary) {
#ifdef __OPTIMIZE__
  constexpr int kPerFormat = 1000000;
#else
  // Unoptimised (the sanitizer build): a fifth, to keep the test quick; the
  // optimised build compares the whole million.
  constexpr int kPerFormat = 200000;
#endif
  // A fixed seed gives the same values on every run, so a reported mismatch can be reproduced.
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> survey(-1e7, 1e7);
  std::uniform_int_distribution<uint64_t> bits;
  // Draws a biased exponent from 0 to 1123. 0 gives zeros and denormals, 1023 gives [1, 2), and
  // 1123 reaches 2^100, about 1.27e30.
  std::uniform_int_distribution<uint64_t> exponent(0, 1023 + 100);
  std::uniform_int_distribution<int> shift(1, 30), decimals(0, 8), pick(0, 3);
  std::vector<double> values(kPerFormat);
  for (double& v : values) {
    switch (pick(gen)) {
      case 0:
        v = survey(gen);
        break;
      case 1: {
        // Keeps the random sign bit and the 52 fraction bits, and puts the drawn exponent in bits
        // 52 to 62.
        const uint64_t b = (bits(gen) & 0x800FFFFFFFFFFFFFull) | (exponent(gen) << 52);
        std::memcpy(&v, &b, sizeof v);
        break;
      }
      case 2:
        // bits >> 34 leaves 30 random bits. Subtracting 2^29 gives an integer in [-2^29, 2^29),
        // which is then divided by 2^1 to 2^30. Such fractions have exact decimal expansions; for
        // example, 5 / 2^3 = 0.625 is an exact tie at %.2f.
        v = static_cast<double>(static_cast<int64_t>(bits(gen) >> 34) - (int64_t{1} << 29)) /
            static_cast<double>(int64_t{1} << shift(gen));
        break;
      default: {
        // For example, floor gives 123 and decimals is 2, so the tie is near 1.235. One random bit
        // then steps it to the double above or below.
        const double tie = (std::floor(survey(gen)) + 0.5) / std::pow(10.0, decimals(gen));
        v = std::nextafter(tie, (bits(gen) & 1) ? 1e300 : -1e300);
        break;
      }
    }
  }
  constexpr std::size_t kFormats = std::size(kUsedRealFormats);
  std::vector<std::string> firstMismatch(kFormats);
  std::vector<int> mismatches(kFormats, 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    char a[1024], r[1024];
    // Each thread claims the next unclaimed format index, so every format is handled by exactly
    // one thread. Its mismatches and firstMismatch entries therefore need no lock, and the joins
    // come before they are read.
    for (std::size_t k = next++; k < kFormats; k = next++) {
      const char* f = kUsedRealFormats[k];
      for (double d : values) {
        const int na = platform::Format(a, sizeof a, f, d);
        const int nr = ReferenceInto(r, sizeof r, f, d);
        if (na != nr || std::strcmp(a, r) != 0) {
          // Only a format's first mismatch is kept. The value is written at %.17g, enough digits
          // to give back the exact double.
          if (mismatches[k]++ == 0)
            firstMismatch[k] = platform::FormatString("%.17g: ", d) + a + " vs " + r;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  for (std::size_t k = 0; k < kFormats; ++k)
    EXPECT_EQ(mismatches[k], 0) << kUsedRealFormats[k] << " " << firstMismatch[k];
}

}  // namespace
