// Whether a text from outside may stand in for a default printf format.
#include <base/FormatCheck.h>

#include <platform/numfmt.h>

namespace {

// More conversions than this make a format unusable; it also sizes the arrays of
// FormatConversionsMatch.
constexpr int kMaxConversions = 64;

}  // namespace

// Lists the argument each conversion takes, in printf order, and answers their count, or -1 for a
// null, positional, %n, unknown or wrongly sized conversion; a "*" width or precision takes an int
// before the value, so "%*.2f %s" gives int, double, text. Kinds past maxKinds are counted but not
// stored.
int FormatConversions(const char* format, FormatArgKind* kinds, int maxKinds) {
  if (format == nullptr) return -1;
  int count = 0;
  auto add = [&](FormatArgKind kind) {
    if (kinds != nullptr && count < maxKinds) kinds[count] = kind;
    ++count;
  };
  using C = platform::PrintfConversion;
  for (const char* p = format; *p != '\0';) {
    if (*p++ != '%') continue;
    // "%%" prints a percent sign and takes no argument.
    if (*p == '%') {
      ++p;
      continue;
    }
    C c;
    if (!platform::ParsePrintfConversion(&p, &c) || c.positional) return -1;
    if (c.widthArg) add(FormatArgInt);
    if (c.precisionArg) add(FormatArgInt);
    const bool shortInt = c.length == C::kH || c.length == C::kHH;
    const bool longLong =
        c.length == C::kLL || c.length == C::kJ || c.length == C::kZ || c.length == C::kT;
    switch (c.letter) {
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        if (c.length == C::kBigL) return -1;
        // h and hh stay int, as such arguments arrive promoted.
        add(c.length == C::kL ? FormatArgLong : longLong ? FormatArgLongLong : FormatArgInt);
        break;
      case 'c':
        if (c.length != C::kNone) return -1;  // wide characters
        add(FormatArgInt);
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (shortInt || longLong) return -1;
        add(c.length == C::kBigL ? FormatArgLongDouble : FormatArgDouble);
        break;
      case 's':
        if (c.length != C::kNone) return -1;  // wide strings
        add(FormatArgString);
        break;
      case 'p':
        if (c.length != C::kNone) return -1;
        add(FormatArgPointer);
        break;
      default:  // %n writes memory; anything else is no conversion at all
        return -1;
    }
    if (count > kMaxConversions) return -1;
  }
  return count;
}

bool FormatConversionsMatch(const char* candidate, const char* reference) {
  FormatArgKind a[kMaxConversions];
  FormatArgKind b[kMaxConversions];
  int na = FormatConversions(candidate, a, kMaxConversions);
  int nb = FormatConversions(reference, b, kMaxConversions);
  // Both must parse and agree kind by kind: "%d" against "%s" fails, "%i" against "%d" passes.
  if (na < 0 || nb < 0 || na != nb) return false;
  for (int i = 0; i < na; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

const char* FormatOrDefault(const char* candidate, const char* reference) {
  // A missing text and a mismatching one both fall back to the reference.
  if (candidate == nullptr) return reference;
  return FormatConversionsMatch(candidate, reference) ? candidate : reference;
}
