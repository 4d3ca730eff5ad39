// The records of a 2101 data set: titles, element section, fed-back
// results and options; then the preparation and input listing.
#include "zolk_records.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "zolk_driver.h"
#include "zolk_messages.h"
#include "zolk_storage.h"

namespace zolk {

thread_local bool KREFUSED = false;

namespace {

thread_local char g_rec[kRecordLen];

// An input error that refuses part of the input is reported once per data
// set, not once per record.
thread_local bool g_refusedRow = false;
thread_local bool g_refusedResult = false;

// The row columns that the fields of an element's first and second record
// go to, in field order.
constexpr int32_t kFirstRecordCols[] = {kColNumber,    kColRadiusStart, kColRadiusEnd,
                                        kColParameter, kColFixedLength, kColArcSize};
constexpr int32_t kSecondRecordCols[] = {
    kColStartX,     kColEndX,        kColStartY,    kColEndY,      kColPartLength,
    kColRestLength, kColOffsetStart, kColOffsetEnd, kColCodeFirst, kColCodeSecond};

template <std::size_t N>
void StoreFields(int32_t k, const int32_t (&cols)[N], const double* f) {
  for (std::size_t i = 0; i < N; ++i) R(k, cols[i]) = f[i];
}

void ClearRow(int32_t k) {
  for (int32_t j = 1; j <= kCols; ++j) R(k, j) = 0.0;
  M(k) = 0;
}

// Reads the next record and its record number; col is left after the
// number, so that the number is read (and a bad character in it reported)
// once.
bool ReadNext(int32_t& number, int32_t& col) {
  ZolkReadRecord(g_rec, KEOF);
  if (KEOF == 1) return false;
  col = 1;
  ZolkReadInteger(number, g_rec, col, 0);
  return true;
}

void ReadFields(double* out, int32_t n, int32_t& col) {
  for (int32_t k = 0; k < n; ++k) ZolkReadReal(out[k], g_rec, col, 0.0);
}

bool ResultRowUsable() {
  if (NRES >= 1 && NRES <= kEresRows) return true;
  if (!g_refusedResult) {
    g_refusedResult = true;
    ZolkInputError(13);
  }
  return false;
}

}  // namespace

void LES2() {
  OPT1 = 0.0;
  OPT2 = 1.0;
  I = 0;
  bool started = false;
  KREFUSED = false;
  g_refusedRow = false;
  g_refusedResult = false;
  int32_t number = 0;
  int32_t col = 1;

  auto endedEarly = [] {
    // The input ended before record 99: nothing of this data set is
    // calculated, and the caller learns why.
    KREFUSED = true;
    ZolkInputError(19);
  };

  // Titles.
  for (int32_t k = 1; k <= 3; ++k) {
    if (!ReadNext(number, col)) {
      endedEarly();
      return;
    }
    char title[10 * kHeadLen];
    ZolkReadText(title, 10, g_rec, col);
    for (int32_t f = 0; f < 10; ++f)
      std::memcpy(HEAD(16 + 10 * (k - 1) + f), title + f * kHeadLen, kHeadLen);
    if (number != 90 + k) ZolkMessage(32284, 3);
  }
  if (number != 93) {
    while (number != 99) {
      if (!ReadNext(number, col)) {
        endedEarly();
        return;
      }
    }
    ZolkMessage(32282, 3);
    if (!started) ZolkMessage(32287, 3);
    return;
  }

  // Element section.
  bool pending = false;  // a record read ahead by a single record 10
  bool prepare = true;   // record 99 seen (not ended by a record 90)
  bool capped = false;   // stopped at the 1007th element
  for (;;) {
    if (!pending && !ReadNext(number, col)) {
      endedEarly();
      return;
    }
    pending = false;
    if (number == 1) {
      NAR = 0;
      NEND = 0;
      started = true;
      double f[5];
      ReadFields(f, 5, col);
      P01A = f[0];
      P01B = f[1];
      P01C = f[2];
      OPT1 = f[4];
      NAR = 1;
      ClearRow(1);
    } else if (number == 2) {
      double f[10];
      ReadFields(f, 10, col);
      for (int32_t j = 1; j <= 10; ++j) R(kRowRecord, j) = f[j - 1];
      const bool first = f[8] == 0.0;
      const int32_t k = first ? NAR : NAR - 1;
      if (k < 1 || k > kRows) {
        // No row to go to (no record 01 yet in this run): the record is
        // out of order and skipped; the data set itself goes on.
        if (!g_refusedRow) {
          g_refusedRow = true;
          ZolkMessage(32282, 3);
        }
        continue;
      }
      if (first) {
        StoreFields(k, kFirstRecordCols, f);
        ++NAR;
        if (NAR > kRows) {
          // The 1007th element fills the last row: the rest of the section
          // stays unread.
          NAR = kRows;
          capped = true;
          break;
        }
        ClearRow(NAR);
      } else {
        StoreFields(k, kSecondRecordCols, f);
      }
    } else if (number == 10) {
      double f[5];
      ReadFields(f, 5, col);
      const bool usable = ResultRowUsable();
      if (usable)
        for (int32_t v = 1; v <= 5; ++v) ERES(v, NRES) = f[v - 1];
      if (!ReadNext(number, col)) {
        endedEarly();
        return;
      }
      if (number == 10) {
        ReadFields(f, 5, col);
        if (usable) {
          for (int32_t v = 6; v <= 10; ++v) ERES(v, NRES) = f[v - 6];
          ++NRES;
        }
      } else {
        pending = true;
      }
    } else if (number == 7) {
      double f[4];
      ReadFields(f, 4, col);
      if (ResultRowUsable())
        for (int32_t v = 1; v <= 4; ++v) ERES(v, NRES) = f[v - 1];
      if (f[0] == 1.0) OPT1 = 1.0;
      if (f[3] == 1.0) OPT2 = 0.0;
    } else if (number == 98 || number == 94) {
      // ignored
    } else if (number == 99) {
      break;
    } else if (number == 90) {
      prepare = false;
      break;
    } else {
      ZolkMessage(32282, 3);
      if (LIST) {
        char line[kLineLen];
        std::memset(line, ' ', sizeof line);
        std::memcpy(line, " *** STOP 1 ***", 15);
        ZolkReportLines(line, 1);
      }
      KSTOP = true;
      return;
    }
  }

  if (prepare) {
    if (!capped) {
      NAR = NAR - 1;
      if (NAR < 0) NAR = 0;
      const int32_t before = NAR;
      while (NAR >= 1 && R(NAR, kColArcSize) == 4.0) --NAR;
      if (NAR != before) NEND = before;
    }
    if (OPT1 < 1.0) ZolkPrepareElements();
    if (NAR > kElements || NEND > 1006) {
      ZolkInputError(13);
      if (NAR > kElements) NAR = kElements;
      // Rows beyond 1006 are scratch rows, not auxiliary elements.
      if (NEND > 1006) NEND = 1006;
    }
  } else {
    // Ended by a record 90: the free row after the last element counts as
    // an element (all zero), but never more than the table's elements.
    if (NAR > kElements) NAR = kElements;
  }
  if (!started) ZolkMessage(32287, 3);
}

void ZolkPrepareElements() {
  int32_t day = 0, month = 0, year = 0;
  ZolkGetDate(day, month, year);
  year += 1900;
  int32_t count = NEND != 0 ? NEND : NAR;
  if (count > kRows) count = kRows;
  if (std::fabs(P01B) != 1.0) P01B = 1.0;
  static const char kFull[] =
      "(1X,I4,F12.3,F10.3,I2,2F11.3,F9.3,F8.3,I2/1X,F16.3,F10.3,2X,2F11.3,F9.3,F8.3,I2)";
  static const char kShort[] = "(1X,I4,F12.3,F10.3,I2/1X,F16.3,F10.3)";
  char block[2 * kLineLen];
  for (I = 1; I <= count; ++I) {
    if ((I - 1) % 17 == 0 && LIST) {
      ZolkPageEject();
      ZolkMessage(
          32128, 8,
          {FmtValue(HEAD(5), kHeadLen), FmtValue(HEAD(6), kHeadLen), FmtValue(HEAD(8), kHeadLen),
           FmtValue(HEAD(11), kHeadLen), FmtValue(HEAD(12), kHeadLen), FmtValue(HEAD(14), kHeadLen),
           FmtValue(HEAD(15), kHeadLen), FmtValue(day), FmtValue(month), FmtValue(year)});
      ZolkMessage(32132, 6, {FmtValue(P01A), FmtValue(P01B), FmtValue(P01C)});
    }
    const int32_t number = ZolkIntegerPart(R(I, kColNumber));
    const int32_t code = ZolkIntegerPart(R(I, kColArcSize));
    if (R(I, kColCodeFirst) != 0.0) {
      if (LIST) {
        const FmtValue v[] = {number,
                              R(I, kColRadiusStart),
                              R(I, kColParameter),
                              code,
                              R(I, kColStartX),
                              R(I, kColStartY),
                              R(I, kColPartLength),
                              R(I, kColOffsetStart),
                              ZolkIntegerPart(R(I, kColCodeFirst)),
                              R(I, kColRadiusEnd),
                              R(I, kColFixedLength),
                              R(I, kColEndX),
                              R(I, kColEndY),
                              R(I, kColRestLength),
                              R(I, kColOffsetEnd),
                              ZolkIntegerPart(R(I, kColCodeSecond))};
        ZolkFormatWrite(kFull, sizeof kFull - 1, block, 2, v, 16);
        ZolkReportLines(block, 2);
      }
      R(I, kColRestLength) = -R(I, kColRestLength);
    } else if (LIST) {
      const FmtValue v[] = {number, R(I, kColRadiusStart), R(I, kColParameter),
                            code,   R(I, kColRadiusEnd),   R(I, kColFixedLength)};
      ZolkFormatWrite(kShort, sizeof kShort - 1, block, 2, v, 6);
      ZolkReportLines(block, 2);
    }
    if (R(I, kColRadiusStart) != R(I, kColRadiusEnd)) {
      if (R(I, kColRadiusStart) == 0.0)
        R(I, kColRadiusStart) = R(I, kColRadiusEnd) < 0.0 ? -kClothoidInfinite : kClothoidInfinite;
      if (R(I, kColRadiusEnd) == 0.0)
        R(I, kColRadiusEnd) = R(I, kColRadiusStart) < 0.0 ? -kClothoidInfinite : kClothoidInfinite;
    }
  }
}

}  // namespace zolk
