// Whether a text from outside may stand in for a default printf format.
#include <base/FormatCheck.h>

#include <cstring>

namespace {

constexpr int kMaxConversions = 64;

}  // namespace

int FormatConversions(const char* format, FormatArgKind* kinds, int maxKinds) {
  if (format == nullptr) return -1;
  int count = 0;
  auto add = [&](FormatArgKind kind) {
    if (kinds != nullptr && count < maxKinds) kinds[count] = kind;
    ++count;
  };
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    // flags
    while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) ++p;
    // width
    if (*p == '*') {
      add(FormatArgInt);
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') ++p;
      if (*p == '$') return -1;  // positional arguments
    }
    // precision
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        add(FormatArgInt);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') ++p;
      }
    }
    // length
    int length = 0;  // 0 none, 1 h/hh, 2 l, 3 ll/j/z/t, 4 L
    if (*p == 'h') {
      length = 1;
      ++p;
      if (*p == 'h') ++p;
    } else if (*p == 'l') {
      length = 2;
      ++p;
      if (*p == 'l') {
        length = 3;
        ++p;
      }
    } else if (*p == 'j' || *p == 'z' || *p == 't') {
      length = 3;
      ++p;
    } else if (*p == 'L') {
      length = 4;
      ++p;
    }
    switch (*p) {
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        if (length == 4) return -1;
        add(length == 2 ? FormatArgLong : length == 3 ? FormatArgLongLong : FormatArgInt);
        break;
      case 'c':
        if (length != 0) return -1;  // wide characters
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
        if (length == 1 || length == 3) return -1;
        add(length == 4 ? FormatArgLongDouble : FormatArgDouble);
        break;
      case 's':
        if (length != 0) return -1;  // wide strings
        add(FormatArgString);
        break;
      case 'p':
        if (length != 0) return -1;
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
  if (na < 0 || nb < 0 || na != nb) return false;
  for (int i = 0; i < na; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

const char* FormatOrDefault(const char* candidate, const char* reference) {
  if (candidate == nullptr) return reference;
  return FormatConversionsMatch(candidate, reference) ? candidate : reference;
}
