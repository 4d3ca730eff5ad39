// The engine's working storage, the reading of input records and fields,
// and the sending of report lines.
#include "zolk_storage.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "zolk_messages.h"
#include "zolk_wrapper.h"

namespace zolk {

thread_local Tables* g_tables = nullptr;
thread_local char FORM[kFormLen];
thread_local bool LIST = false;
thread_local int32_t NRES = 0;
thread_local int32_t KSET = 0;
thread_local int32_t NAR = 0;
thread_local int32_t NEND = 0;
thread_local int32_t NLIM = 0;
thread_local int32_t I = 0;
thread_local double OPT1 = 0.0;
thread_local double OPT2 = 0.0;
thread_local double P01A = 0.0;
thread_local double P01B = 0.0;
thread_local double P01C = 0.0;
thread_local int32_t KRUN = 0;
thread_local int32_t KEOF = 0;

namespace {

thread_local int64_t g_faults = 0;
thread_local double g_strayReal = 0.0;
thread_local int32_t g_strayInt = 0;
thread_local char g_strayText[kHeadLen];

// A run of blank records this long, in any reader, counts as the end of the
// input: a caller that never ends its input must not keep the engine
// reading forever.
constexpr int32_t kMaxBlankRun = 10000;
thread_local int32_t g_blankRun = 0;
// A caller may set the end flag together with its last record (the system's
// own driver does): that record is still read, and the end counts from the
// next read on.
thread_local bool g_endAfterRecord = false;

// Process-wide, unlike the rest: see ZolkSetFixedDate.
int32_t g_fixedDay = 0, g_fixedMonth = 0, g_fixedYear = 0;

// The first 80 columns of a record as 80 one-character values, for the
// messages about a bad character in a numeric field.
void ReportBadRecord(int32_t number, const char* rec) {
  if (!LIST) return;
  FmtValue values[kLineLen] = {
#define ZOLK_V8(k)                                                                        \
  FmtValue(rec + (k), 1), FmtValue(rec + (k) + 1, 1), FmtValue(rec + (k) + 2, 1),         \
      FmtValue(rec + (k) + 3, 1), FmtValue(rec + (k) + 4, 1), FmtValue(rec + (k) + 5, 1), \
      FmtValue(rec + (k) + 6, 1), FmtValue(rec + (k) + 7, 1)
      ZOLK_V8(0),  ZOLK_V8(8),  ZOLK_V8(16), ZOLK_V8(24), ZOLK_V8(32), ZOLK_V8(40),
      ZOLK_V8(48), ZOLK_V8(56), ZOLK_V8(64), ZOLK_V8(72)
#undef ZOLK_V8
  };
  ZolkMessage(number, 3, values, kLineLen);
}

// 10^k as the single-precision value the engine's tables held.
double SinglePow10(int32_t k) {
  static const double kExact[30] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                    1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29};
  if (k < 0) k = 0;
  if (k > 29) k = 29;
  return static_cast<double>(static_cast<float>(kExact[k]));
}

constexpr int32_t kMaxDigits = 30;

}  // namespace

double& StrayReal() {
  ++g_faults;
  g_strayReal = 0.0;
  return g_strayReal;
}
int32_t& StrayInt() {
  ++g_faults;
  g_strayInt = 0;
  return g_strayInt;
}
char* StrayText() {
  ++g_faults;
  std::memset(g_strayText, ' ', sizeof g_strayText);
  return g_strayText;
}
int64_t StorageFaults() { return g_faults; }
void ResetStorageFaults() { g_faults = 0; }

Tables& MakeThreadTables() {
  struct Free {
    void operator()(Tables* t) const {
      g_tables = nullptr;
      std::free(t);
    }
  };
  // Owns the tables until the thread ends; calloc's fresh pages are zeroed
  // by the system as they are first touched.
  thread_local std::unique_ptr<Tables, Free> owner;
  if (!owner) {
    owner.reset(static_cast<Tables*>(std::calloc(1, sizeof(Tables))));
    if (!owner) throw std::bad_alloc();
  }
  g_tables = owner.get();
  return *g_tables;
}

void ZolkInitCommon() {
  Tables& tables = ThreadTables();
  std::memset(tables.eres, 0, sizeof tables.eres);
  NRES = 0;
  std::memset(tables.head, ' ', sizeof tables.head);
  KSET = 0;
  std::memset(tables.kfix, 0, sizeof tables.kfix);
  std::memset(tables.r, 0, sizeof tables.r);
  I = 0;
  NLIM = 0;
  NAR = 0;
  NEND = 0;
  OPT1 = OPT2 = P01A = P01B = P01C = 0.0;
  std::memset(tables.m, 0, sizeof tables.m);
  g_blankRun = 0;
  g_endAfterRecord = false;
}

void ZolkReadRecord(char* rec, int32_t& end) {
  // The callee gets far more room than a record needs; the engine takes at
  // most 210 characters of what it wrote.
  thread_local char input[1024];
  if (g_endAfterRecord) {
    std::memset(rec, ' ', kRecordLen);
    end = 1;
    return;
  }
  ZolkCallNrsi(input, kRecordLen, end);
  int32_t n = 0;
  while (n < kRecordLen && input[n] != '\0') ++n;
  std::memset(rec, ' ', kRecordLen);
  std::memcpy(rec, input, static_cast<size_t>(n));
  input[0] = '\0';

  bool blank = true;
  for (int32_t k = 0; k < kRecordLen && blank; ++k) blank = rec[k] == ' ';
  if (!blank && end == 1) {
    end = 0;
    g_endAfterRecord = true;
  }
  if (!blank) {
    g_blankRun = 0;
  } else if (++g_blankRun >= kMaxBlankRun) {
    end = 1;
  }
}

namespace {

// The walk shared by the numeric field readers. Collects sign and digits.
struct NumberWalk {
  bool negative = false;
  int32_t nInt = 0;
  int32_t nFrac = 0;
  bool inFraction = false;
  char intDigits[kMaxDigits];
  char fracDigits[kMaxDigits];
};

void Walk(NumberWalk& w, const char* rec, int32_t& col, bool decimal) {
  int32_t blanks = 0;
  bool started = false;
  int32_t c = col;
  for (; c <= kRecordLen; ++c) {
    const char ch = rec[c - 1];
    if (ch == ' ') {
      if (started) break;
      if (++blanks >= 25) {
        c = kRecordLen + 1;
        break;
      }
      continue;
    }
    started = true;
    if (ch >= '0' && ch <= '9') {
      if (w.inFraction) {
        w.fracDigits[w.nFrac < kMaxDigits ? w.nFrac : kMaxDigits - 1] = ch;
        ++w.nFrac;
      } else {
        w.intDigits[w.nInt < kMaxDigits ? w.nInt : kMaxDigits - 1] = ch;
        ++w.nInt;
      }
    } else if (ch == '-') {
      w.negative = true;
    } else if (ch == '+') {
      // ignored
    } else if (ch == '.' && decimal) {
      if (w.inFraction) {
        ReportBadRecord(32279, rec);
        w.nFrac = 0;
      }
      w.inFraction = true;
    } else {
      ReportBadRecord(decimal ? 32276 : 32273, rec);
    }
  }
  col = c > kRecordLen ? kRecordLen + 1 : c;
}

// Walks the field at col (from column 1 when col lies before it); false,
// with nothing read, when col lies past the record.
bool WalkField(NumberWalk& w, const char* rec, int32_t& col, bool decimal) {
  if (col > kRecordLen) return false;
  if (col < 1) col = 1;
  Walk(w, rec, col, decimal);
  return true;
}

}  // namespace

void ZolkReadInteger(int32_t& result, const char* rec, int32_t& col, int32_t dflt) {
  result = dflt;
  NumberWalk w;
  if (!WalkField(w, rec, col, false)) return;
  if (w.nInt >= kMaxDigits) return;
  // A 32-bit integer, wrapping as the engine's integers did on overflow.
  uint32_t u = 0;
  for (int32_t k = 0; k < w.nInt; ++k) u = u * 10u + static_cast<uint32_t>(w.intDigits[k] - '0');
  const int32_t v = static_cast<int32_t>(u);
  if (v > 0) result = w.negative ? -v : v;
}

void ZolkReadReal(double& result, const char* rec, int32_t& col, double dflt) {
  result = dflt;
  NumberWalk w;
  if (!WalkField(w, rec, col, true)) return;
  double value = 0.0;
  if (w.nInt < kMaxDigits) {
    for (int32_t k = 0; k < w.nInt; ++k) {
      const int32_t digit = w.intDigits[w.nInt - 1 - k] - '0';
      value += digit * SinglePow10(k);
    }
  }
  const int32_t nFrac = w.nFrac < kMaxDigits ? w.nFrac : kMaxDigits;
  for (int32_t k = 0; k < nFrac; ++k) {
    const int32_t digit = w.fracDigits[k] - '0';
    value += digit / SinglePow10(k + 1);
  }
  if (value > 0.0) result = w.negative ? -value : value;
}

void ZolkReadToken(char* result, const char* rec, int32_t& col) {
  if (col > kRecordLen) return;
  if (col < 1) col = 1;
  int32_t c = col;
  while (c <= kRecordLen && rec[c - 1] == ' ') ++c;
  std::memset(result, ' ', kHeadLen);
  int32_t n = 0;
  while (c <= kRecordLen && rec[c - 1] != ' ' && n < kHeadLen) result[n++] = rec[(c++) - 1];
  col = c;
}

void ZolkReadText(char* result, int32_t n, const char* rec, int32_t& col) {
  if (col > kRecordLen || n <= 0) return;
  if (col < 1) col = 1;
  std::memset(result, ' ', static_cast<size_t>(n) * kHeadLen);
  const int32_t avail = kRecordLen - col + 1;
  const int32_t want = n * kHeadLen;
  const int32_t copied = avail < want ? avail : want;
  const int32_t whole = copied / kHeadLen;  // fields that get all six characters
  std::memcpy(result, rec + col - 1, static_cast<size_t>(whole) * kHeadLen);
  col += copied;
}

void ZolkToPaddedText(const char* text, char* dest, int32_t len, int32_t maxCount) {
  if (len <= 0) return;
  std::memset(dest, ' ', static_cast<size_t>(len));
  if (!text) return;
  const int32_t limit = maxCount < len ? maxCount : len;
  for (int32_t k = 0; k < limit && text[k] != '\0'; ++k) dest[k] = text[k];
}

void ZolkToNulText(char* dest, const char* src, int32_t count) {
  int32_t n = count;
  while (n > 0 && src[n - 1] == ' ') --n;
  for (int32_t k = 0; k < n; ++k) {
    unsigned char ch = static_cast<unsigned char>(src[k]);
    switch (ch) {
      case 0x91:
        ch = 0xE6;
        break;
      case 0x9B:
        ch = 0xF8;
        break;
      case 0x86:
        ch = 0xE5;
        break;
      case 0x92:
        ch = 0xC6;
        break;
      case 0x9D:
        ch = 0xD8;
        break;
      case 0x8F:
        ch = 0xC5;
        break;
      case 0x8E:
        ch = 0xC4;
        break;
      case 0x99:
        ch = 0xD6;
        break;
      case 0x84:
        ch = 0xE4;
        break;
      case 0x94:
        ch = 0xF6;
        break;
      default:
        break;
    }
    dest[k] = static_cast<char>(ch);
  }
  dest[n] = '\0';
}

void ZolkReportLines(const char* lines, int32_t n) {
  char out[kLineLen + 1 + 128];
  for (int32_t k = 0; k < n; ++k) {
    ZolkToNulText(out, lines + static_cast<size_t>(k) * kLineLen, kLineLen);
    ZolkCallNwsr(out, kLineLen + 1);
  }
}

void ZolkPageEject() {
  char line[kLineLen];
  std::memset(line, ' ', sizeof line);
  line[1] = '\f';
  ZolkReportLines(line, 1);
}

void ZolkSetFixedDate(int32_t day, int32_t month, int32_t year) {
  g_fixedDay = day;
  g_fixedMonth = month;
  g_fixedYear = year;
}

void ZolkGetDate(int32_t& day, int32_t& month, int32_t& year) {
  if (g_fixedYear != 0) {
    day = g_fixedDay;
    month = g_fixedMonth;
    year = g_fixedYear - 1900;
    return;
  }
  int16_t y = 0, md = 0;
  ZolkGetDatePacked(y, md);
  day = md & 0xFF;
  month = (md >> 8) & 0xFF;
  year = y - 1900;
}

}  // namespace zolk
