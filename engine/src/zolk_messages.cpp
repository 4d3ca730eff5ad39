// Numbered messages: joining the caller's numbered texts into a format, the
// format interpreter, and the input-error and calculation-message routines.
#include "zolk_messages.h"

#include <cmath>
#include <cstring>

#include <platform/numfmt.h>
#include "zolk_wrapper.h"

namespace zolk {

namespace {

// The engine's text buffer and its status cell keep their contents from one
// request to the next (a callee that writes nothing leaves the last text).
thread_local char g_text[kTextLen];
thread_local int32_t g_status = 0;

// Last non-blank column (1-based) of the text buffer within column 67.
int32_t LastColumn() {
  // Blank columns after 67 never count; an all-blank text gives 0.
  int32_t l = 67;
  while (l > 0 && g_text[l - 1] == ' ') --l;
  return l;
}

// A format of '()' followed by blanks: ZolkFormatWrite reads it as having no items and writes a
// blank block.
void EmptyFormat(char* form) {
  std::memset(form, ' ', kFormLen);
  form[0] = '(';
  form[1] = ')';
}

// ---- Format interpreter ------------------------------------------------------

struct Writer {
  char* block;
  int32_t nLines;
  int32_t line = 0;
  int32_t pos = 0;  // 0-based column in the current line
  // Past the last line every character is refused; past kLineLen it is dropped but pos still
  // moves, so later columns keep their count.
  bool Put(char ch) {
    if (line >= nLines) return false;
    if (pos < kLineLen) block[static_cast<size_t>(line) * kLineLen + pos] = ch;
    ++pos;
    return true;
  }
  void PutField(const char* s, int32_t n) {
    for (int32_t k = 0; k < n; ++k) Put(s[k]);
  }
  void NewLine() {
    ++line;
    pos = 0;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns dflt, with k unmoved, when no digit stands at k. Digits beyond the cap are consumed but
// not added: '1234567' reads as 123456.
int32_t ReadNumber(const char* f, int32_t len, int32_t& k, int32_t dflt) {
  if (k >= len || !IsDigit(f[k])) return dflt;
  int32_t v = 0;
  while (k < len && IsDigit(f[k])) {
    if (v < 100000) v = v * 10 + (f[k] - '0');
    ++k;
  }
  return v;
}

void Asterisks(Writer& w, int32_t width) {
  for (int32_t k = 0; k < width; ++k) w.Put('*');
}

// A value wider than its field fills the field with asterisks, as 1234 in a field of width 3 does.
void WriteRightAligned(Writer& w, const char* s, int32_t n, int32_t width) {
  if (n > width) {
    Asterisks(w, width);
    return;
  }
  for (int32_t k = n; k < width; ++k) w.Put(' ');
  w.PutField(s, n);
}

// Reals are truncated towards zero (3.9 prints 3, -3.9 prints -3); beyond 9e18 the cast to long
// long would not fit, so asterisks go out. A text value prints as 0.
void WriteInteger(Writer& w, const FmtValue& v, int32_t width) {
  long long value = 0;
  if (v.kind == FmtValue::kInt) {
    value = v.i;
  } else if (v.kind == FmtValue::kReal) {
    if (!std::isfinite(v.d) || std::fabs(v.d) > 9.0e18) {
      Asterisks(w, width);
      return;
    }
    value = static_cast<long long>(v.d);
  }
  char buf[32];
  const int n = platform::Format(buf, sizeof buf, "%lld", value);
  WriteRightAligned(w, buf, n, width);
}

void WriteReal(Writer& w, const FmtValue& v, int32_t width, int32_t decimals) {
  double value = v.kind == FmtValue::kReal ? v.d : v.kind == FmtValue::kInt ? v.i : 0.0;
  if (std::isnan(value)) {
    WriteRightAligned(w, "NaN", 3, width);
    return;
  }
  if (!std::isfinite(value) || std::fabs(value) >= 1e60) {
    Asterisks(w, width);
    return;
  }
  // With at most 40 decimals and a magnitude under 1e60 the formatted text stays within buf.
  if (decimals > 40) decimals = 40;
  char buf[128];
  int n = platform::Format(buf, sizeof buf, "%.*f", static_cast<int>(decimals), value);
  if (n < 0 || n >= static_cast<int>(sizeof buf)) {
    Asterisks(w, width);
    return;
  }
  // Below 1 in magnitude the leading zero goes when the field has no room
  // for it.
  if (n > width) {
    // Example: -0.25 in F4.2 formats as '-0.25', five characters; dropping the zero gives '-.25',
    // which fits.
    if (buf[0] == '0' && buf[1] == '.') {
      std::memmove(buf, buf + 1, static_cast<size_t>(n));
      --n;
    } else if (buf[0] == '-' && buf[1] == '0' && buf[2] == '.') {
      std::memmove(buf + 1, buf + 2, static_cast<size_t>(n - 1));
      --n;
    }
  }
  WriteRightAligned(w, buf, n, width);
}

void WriteText(Writer& w, const FmtValue& v, int32_t width) {
  const char* t = v.kind == FmtValue::kText && v.t ? v.t : "";
  const int32_t len = v.kind == FmtValue::kText && v.t ? v.len : 0;
  // An A item without a width takes the text's own length; a shorter field keeps the first width
  // characters, a longer one is padded on the left.
  if (width < 0) width = len;
  if (width <= len) {
    w.PutField(t, width);
  } else {
    for (int32_t k = len; k < width; ++k) w.Put(' ');
    w.PutField(t, len);
  }
}

}  // namespace

void ZolkMessageFormat(int32_t number, char* form) {
  EmptyFormat(form);
  int32_t n = number;
  // The first text's columns 8 onwards start the format; each further text, numbered on from it,
  // adds its columns 2 onwards until the collected text ends in ')'.
  ZolkCallText(n, g_text, kTextLen, g_status);
  if (g_status != 0) return;
  int32_t l = LastColumn();
  // A first text with nothing from column 8 on has no format.
  if (l < 8) return;
  // Example: a last non-blank column of 20 gives p = 13, copying columns 8 to 20.
  int32_t p = l - 7;  // end position, 1-based
  std::memcpy(form, g_text + 7, static_cast<size_t>(p));
  if (p < kFormLen) std::memset(form + p, ' ', static_cast<size_t>(kFormLen - p));
  // A caller that keeps answering without ever closing the format must not
  // keep the engine asking: the format cannot grow past FORM anyway.
  for (int32_t asked = 0; form[p - 1] != ')'; ++asked) {
    if (asked >= kFormLen) {
      EmptyFormat(form);
      return;
    }
    ++n;
    ZolkCallText(n, g_text, kTextLen, g_status);
    if (g_status != 0) return;
    l = LastColumn();
    if (l < 2) continue;
    const int32_t add = l - 1;
    // A format that would overflow form is replaced by the empty one, so no partial format is
    // written from.
    if (p + add > kFormLen) {
      EmptyFormat(form);
      return;
    }
    std::memcpy(form + p, g_text + 1, static_cast<size_t>(add));
    p += add;
  }
}

int32_t ZolkFormatWrite(const char* f, int32_t len, char* block, int32_t nLines,
                        const FmtValue* values, int32_t nValues) {
  if (nLines > 0) std::memset(block, ' ', static_cast<size_t>(nLines) * kLineLen);
  Writer w{block, nLines};
  int32_t used = 0;
  int32_t k = 0;
  while (k < len && f[k] == ' ') ++k;
  // Only a format whose first non-blank character is '(' is read; otherwise no value is used.
  if (k >= len || f[k] != '(') return 0;
  ++k;
  while (k < len) {
    const char c = f[k];
    if (c == ' ' || c == ',') {
      ++k;
      continue;
    }
    if (c == ')') break;
    // A quoted literal is copied as it stands; two quotes in a row give one quote.
    if (c == '\'') {
      ++k;
      while (k < len) {
        if (f[k] == '\'') {
          if (k + 1 < len && f[k + 1] == '\'') {
            w.Put('\'');
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        w.Put(f[k++]);
      }
      continue;
    }
    if (c == '/') {
      w.NewLine();
      ++k;
      continue;
    }
    // An optional repeat count stands before X, / and the data items; a count with nothing after
    // it ends the format.
    const int32_t count = ReadNumber(f, len, k, -1);
    if (k >= len) break;
    // Upper-cases ASCII letters, so x, i, f and a work as well.
    const char item = static_cast<char>(f[k] & ~0x20);  // upper case
    if (item == 'X') {
      ++k;
      const int32_t nx = count < 0 ? 1 : count;
      for (int32_t j = 0; j < nx; ++j) w.Put(' ');
      continue;
    }
    if (f[k] == '/') {
      ++k;
      for (int32_t j = 0; j < (count < 0 ? 1 : count); ++j) w.NewLine();
      continue;
    }
    if (item == 'I' || item == 'F' || item == 'A') {
      ++k;
      const int32_t width = ReadNumber(f, len, k, item == 'A' ? -1 : 1);
      int32_t decimals = 0;
      if (item == 'F' && k < len && f[k] == '.') {
        ++k;
        decimals = ReadNumber(f, len, k, 0);
      }
      const int32_t repeat = count < 0 ? 1 : count;
      for (int32_t j = 0; j < repeat; ++j) {
        // Running out of values ends the writing at once, so literals after the last used item are
        // not written; the return is the number of values used.
        if (used >= nValues) return used;
        const FmtValue& v = values[used++];
        if (item == 'I')
          WriteInteger(w, v, width);
        else if (item == 'F')
          WriteReal(w, v, width, decimals);
        else
          WriteText(w, v, width);
      }
      continue;
    }
    // Anything else has no meaning in a format: pass over it.
    ++k;
  }
  return used;
}

void ZolkMessage(int32_t number, int32_t nLines, const FmtValue* values, int32_t nValues) {
  if (!LIST) return;
  if (nLines > kMaxBlockLines) nLines = kMaxBlockLines;
  if (nLines < 0) nLines = 0;
  char block[kMaxBlockLines * kLineLen];
  // The format is built in the shared FORM buffer, which each message overwrites.
  ZolkMessageFormat(number, FORM);
  ZolkFormatWrite(FORM, kFormLen, block, nLines, values, nValues);
  ZolkReportLines(block, nLines);
}

void ZolkErrorHeading() {
  int32_t day = 0, month = 0, year = 0;
  ZolkGetDate(day, month, year);
  year += 1900;
  if (!LIST) return;
  ZolkPageEject();
  ZolkMessage(32147, 4);
  ZolkMessage(
      32149, 4,
      {FmtValue(HEAD(5), kHeadLen), FmtValue(HEAD(6), kHeadLen), FmtValue(HEAD(8), kHeadLen),
       FmtValue(HEAD(11), kHeadLen), FmtValue(HEAD(12), kHeadLen), FmtValue(HEAD(14), kHeadLen),
       FmtValue(HEAD(15), kHeadLen), FmtValue(day), FmtValue(month), FmtValue(year)});
}

void ZolkInputError(int32_t code, int32_t p, double v, int32_t q, int32_t r) {
  // While no limit is set, the first error with a code of 1 to 13 fixes NLIM at the element under
  // examination, I; the run search stops a stretch reaching that element. HeadingMark lets the
  // heading be printed only once.
  if (NLIM == 0) {
    if (code <= 13) NLIM = I;
    if (HeadingMark() == 0.0) {
      HeadingMark() = 1.0;
      ZolkErrorHeading();
    }
  }
  // The value of code 17 is scaled by 63.662, in single precision, before it is printed and tested
  // against 0.1 below.
  if (code == 17) v = v * static_cast<double>(63.662f);
  // Codes outside 1..19 are printed as code 4, with q and p.
  const int32_t c = code >= 1 && code <= 19 ? code : 4;
  if (LIST) {
    // Errors of the whole data set come with no element under examination.
    const double element = I >= 1 && I <= kRows ? R(I, kColNumber) : 0.0;
    switch (c) {
      case 1:
        ZolkMessage(32263, 2, {FmtValue(element)});
        break;
      case 2:
        ZolkMessage(32265, 2, {FmtValue(element)});
        break;
      case 3:
        ZolkMessage(32223, 2, {FmtValue(element)});
        break;
      case 4:
        ZolkMessage(32220, 2, {FmtValue(element), FmtValue(q), FmtValue(p)});
        break;
      case 5:
        ZolkMessage(32225, 2, {FmtValue(element)});
        break;
      case 6:
        ZolkMessage(32228, 2, {FmtValue(element), FmtValue(p)});
        break;
      case 7:
        ZolkMessage(32231, 2, {FmtValue(element)});
        break;
      case 8:
        ZolkMessage(32234, 2, {FmtValue(element)});
        break;
      case 9:
        ZolkMessage(32237, 2, {FmtValue(element), FmtValue(q), FmtValue(r), FmtValue(p)});
        break;
      case 10:
        ZolkMessage(32243, 2, {FmtValue(element)});
        break;
      case 11:
        ZolkMessage(32248, 2, {FmtValue(element), FmtValue(v)});
        break;
      case 12:
        ZolkMessage(32257, 2, {FmtValue(element)});
        break;
      case 13:
        ZolkMessage(32268, 2, {FmtValue(static_cast<int32_t>(kElements))});
        break;
      case 14:
        ZolkMessage(32240, 2, {FmtValue(element)});
        break;
      case 15:
        ZolkMessage(32251, 2, {FmtValue(element)});
        break;
      case 16:
        ZolkMessage(32246, 2, {FmtValue(element), FmtValue(v)});
        break;
      case 17:
        ZolkMessage(32254, 2, {FmtValue(element), FmtValue(v)});
        break;
      case 18:
        ZolkMessage(32260, 2, {FmtValue(element)});
        break;
      case 19:
        ZolkPageEject();
        ZolkMessage(32270, 4);
        break;
      default:
        break;
    }
  }
  // Codes 16 and 17 set the limit only after printing, only above their thresholds of 0.05 and 0.1
  // (single precision), and only when no limit is set yet.
  if (code == 16 && std::fabs(v) > static_cast<double>(0.05f) && NLIM == 0) NLIM = I;
  if (code == 17 && std::fabs(v) > static_cast<double>(0.1f) && NLIM == 0) NLIM = I;
}

void ZolkCalcMessage(int32_t code, double& a1, double a2, double a3) {
  // a1 is a reference, so the caller's variable holds the magnitude afterwards.
  a1 = std::fabs(a1);
  // The heading call is made on the first message even with the listing off, when ZolkErrorHeading
  // returns before writing; HeadingMark is set either way.
  if (HeadingMark() == 0.0) {
    HeadingMark() = 1.0;
    ZolkErrorHeading();
  }
  if (!LIST) return;
  // Codes outside 1..25 are reported as code 1; entry 0 of the table is never used.
  const int32_t c = code >= 1 && code <= 25 ? code : 1;
  static const int32_t kNumbers[26] = {
      0,     32153, 32155, 32157, 32159, 32162, 32165, 32167, 32170, 32172, 32174, 32176, 32179,
      32182, 32185, 32188, 32191, 32194, 32197, 32200, 32203, 32205, 32208, 32211, 32214, 32217};
  const int32_t number = kNumbers[c];
  switch (c) {
    case 2:
      ZolkMessage(number, 2, {FmtValue(R(I, kColNumber)), FmtValue(a1)});
      break;
    case 3:
    case 4:
    case 5:
    case 7:
    case 9:
    case 11:
    case 20:
      ZolkMessage(number, 2, {FmtValue(a1)});
      break;
    case 10:
      ZolkMessage(number, 2);
      break;
    case 6:
    case 8:
    case 12:
    case 13:
    case 14:
    case 17:
    case 21:
    case 24:
      ZolkMessage(number, 2, {FmtValue(a1), FmtValue(a2)});
      break;
    case 15:
      ZolkMessage(number, 2,
                  {FmtValue(R(I, kColNumber)), FmtValue(R(I, kColOffsetStart)),
                   FmtValue(R(I, kColOffsetEnd)), FmtValue(a1)});
      break;
    case 16:
      ZolkMessage(number, 2, {FmtValue(a1)});
      // Code 16 writes its message twice, once with each value.
      ZolkMessage(number, 2, {FmtValue(a2)});
      break;
    default:  // 1, 18, 19, 22, 23, 25
      ZolkMessage(number, 2, {FmtValue(a1), FmtValue(a2), FmtValue(a3)});
      break;
  }
}

}  // namespace zolk
