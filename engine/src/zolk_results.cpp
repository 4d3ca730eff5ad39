// Result records (two per element, 152 fixed columns) and the paged listing
// of a calculated alignment.
#include "zolk_results.h"

#include <cmath>
#include <cstring>

#include <platform/numfmt.h>
#include "zolk_messages.h"
#include "zolk_storage.h"
#include "zolk_wrapper.h"

namespace zolk {

namespace {

// Each result field is the 16-character value followed by nine '0' characters.
constexpr int32_t kFieldLen = 25;
constexpr int32_t kValueLen = 16;

}  // namespace

// NaN is written as "nan", right-aligned. An infinite value, or one of magnitude 1e20 or more,
// leaves n at -1, and so does formatted text longer than 16 characters; all of these give 16
// asterisks. For example, 1234.5 becomes "1234.500000", 11 characters, preceded by 5 blanks. The
// field gets no terminating NUL.
void ZolkResultField(char* field, double value) {
  char buf[64];
  int n = -1;
  if (std::isnan(value)) {
    // Readers of the records look for "nan" to refuse a record.
    std::memcpy(buf, "nan", 4);
    n = 3;
  } else if (std::isfinite(value) && std::fabs(value) < 1e20) {
    n = platform::Format(buf, sizeof buf, "%.6f", value);
  }
  if (n < 0 || n > kValueLen) {
    std::memset(field, '*', kValueLen);
  } else {
    std::memset(field, ' ', static_cast<size_t>(kValueLen - n));
    std::memcpy(field + (kValueLen - n), buf, static_cast<size_t>(n));
  }
  // Only the nine zero characters are copied, not the literal's NUL.
  std::memcpy(field + kValueLen, "000000000", 9);
}

void ZolkSendResult(const char* rec, int32_t len) {
  // The extra room lets ZolkToNulText write its NUL after a full record.
  char out[kResultLen + 1 + 128];
  if (len > kResultLen) len = kResultLen;
  ZolkToNulText(out, rec, len);
  ZolkCallNwst(out, kResultLen + 1);
}

// An NRES above 1007 on entry carries a mark that the ERES table has already wrapped. Subtracting
// 1007 gives the row to use, and the 1007 is added back at the end so later calls see the mark.
// For example, NRES 1010 writes from row 3 on.
void ZolkWriteResults() {
  bool wrapped = false;
  if (NRES > 1007) {
    wrapped = true;
    NRES -= 1007;
  }
  if (NRES < 1 || NRES > kEresRows) {
    // A row outside the table (fed-back results ran past its end): the
    // table is full, start again at its first row.
    NRES = 1;
    wrapped = true;
  }
  char rec[kResultLen];
  for (I = 1; I <= NAR && I <= kRows; ++I) {
    // Elements with M above 60 take no ERES row and send no records.
    if (M(I) > 60) continue;
    const int32_t row = NRES;
    ERES(8, row) = R(I, kColEndX);
    ERES(9, row) = R(I, kColEndY);
    ERES(6, row) = R(I, kColStartX);
    ERES(7, row) = R(I, kColStartY);
    // Adding 0.001 before truncating keeps a number stored just below a whole value on that value.
    // For example, 11.9996 gives 12, and the sign is restored afterwards.
    const double number = std::trunc(std::fabs(R(I, kColNumber)) + 0.001);
    ERES(1, row) = R(I, kColNumber) < 0.0 ? -number : number;
    ERES(2, row) = R(I, kColStationStart);
    ERES(10, row) = R(I, kColStationEnd);
    ERES(3, row) = R(I, kColRadiusStart);
    ERES(4, row) = R(I, kColRadiusEnd);
    ERES(5, row) = R(I, kColParameter);
    // Equal radii at both ends store no parameter.
    if (ERES(3, row) == ERES(4, row)) ERES(5, row) = 0.0;
    // The ERES row is filled on every run. Records are sent only on run 1, or when OPT2 is 0,
    // which LES2 sets when a record 07 has 1 in its fourth field.
    if (KRUN == 1 || OPT2 == 0.0) {
      // Both records carry the code "10", then six 25-character fields: 2 + 6*25 = 152 columns.
      // The second record overwrites the first one's fields in the same buffer.
      rec[0] = '1';
      rec[1] = '0';
      for (int32_t v = 1; v <= 5; ++v) ZolkResultField(rec + 2 + (v - 1) * kFieldLen, ERES(v, row));
      ZolkResultField(rec + 2 + 5 * kFieldLen, R(I, kColOffsetStart));
      ZolkSendResult(rec, kResultLen);
      for (int32_t v = 6; v <= 10; ++v)
        ZolkResultField(rec + 2 + (v - 6) * kFieldLen, ERES(v, row));
      ZolkResultField(rec + 2 + 5 * kFieldLen, R(I, kColOffsetEnd));
      ZolkSendResult(rec, kResultLen);
    }
    ++NRES;
    // Passing the last row starts again at row 1 and reports it, passing the element number held
    // in row 1.
    if (NRES > kEresRows) {
      wrapped = true;
      NRES = 1;
      ZolkCalcMessage(10, ERES(1, 1), 1.0, 1.0);
    }
  }
  if (wrapped) NRES += 1007;
}

namespace {

constexpr int32_t kPage = 56;  // LPAGE
constexpr int32_t kOutLines = 7;

// Paging state for one listing: the next page number, lines used on the current page, and whether
// a negative-numbered element has switched stations off for the rest of the listing.
struct Listing {
  char out[kOutLines * kLineLen];
  int32_t page = 1;
  int32_t lines = 0;
  bool stationsOff = false;
  int32_t day = 0, month = 0, year = 0;

  // The out buffer holds seven lines, so n must not exceed 7.
  void Write(const char* format, std::initializer_list<FmtValue> values, int32_t n) {
    ZolkFormatWrite(format, static_cast<int32_t>(std::strlen(format)), out, n, values.begin(),
                    static_cast<int32_t>(values.size()));
    ZolkReportLines(out, n);
  }

  // Page and line counts advance even when LIST is off, so the paging stays the same whether or
  // not anything is written.
  void Header() {
    if (LIST) {
      Write("(' \f   ')", {}, 1);
      ZolkMessageFormat(32137, FORM);
      const FmtValue pageValue[] = {FmtValue(page)};
      ZolkFormatWrite(FORM, kFormLen, out, 7, pageValue, 1);
      ZolkReportLines(out, 7);
      // HEAD(16) to HEAD(45) are the three title records LES2 stores, ten fields each, printed as
      // three lines.
      FmtValue titles[30] = {
#define ZOLK_H5(k)                                                                               \
  FmtValue(HEAD(k), kHeadLen), FmtValue(HEAD(k + 1), kHeadLen), FmtValue(HEAD(k + 2), kHeadLen), \
      FmtValue(HEAD(k + 3), kHeadLen), FmtValue(HEAD(k + 4), kHeadLen)
          ZOLK_H5(16), ZOLK_H5(21), ZOLK_H5(26), ZOLK_H5(31),
          ZOLK_H5(36), ZOLK_H5(41)
#undef ZOLK_H5
      };
      static const char kTitles[] = "(10A6/10A6/10A6)";
      ZolkFormatWrite(kTitles, sizeof kTitles - 1, out, 3, titles, 30);
      ZolkReportLines(out, 3);
      ZolkMessageFormat(32141, FORM);
      const FmtValue head[] = {FmtValue(HEAD(5), kHeadLen),
                               FmtValue(HEAD(6), kHeadLen),
                               FmtValue(HEAD(8), kHeadLen),
                               FmtValue(HEAD(11), kHeadLen),
                               FmtValue(HEAD(12), kHeadLen),
                               FmtValue(HEAD(14), kHeadLen),
                               FmtValue(HEAD(15), kHeadLen),
                               FmtValue(day),
                               FmtValue(month),
                               FmtValue(year)};
      ZolkFormatWrite(FORM, kFormLen, out, 6, head, 10);
      ZolkReportLines(out, 6);
    }
    ++page;
    lines = 14;
  }
};

// A format and its values put together piece by piece in fixed storage.
struct Builder {
  // Add silently drops characters past 256 and Value drops values past 16. The format is not
  // NUL-terminated, so its length travels with it.
  char format[256];
  int32_t length = 0;
  FmtValue values[16];
  int32_t count = 0;
  void Add(const char* piece) {
    for (; *piece && length < static_cast<int32_t>(sizeof format); ++piece)
      format[length++] = *piece;
  }
  void Value(const FmtValue& v) {
    if (count < 16) values[count++] = v;
  }
};

// A radius counts as absent below 0.001 or above 1.59e13, using bounds rounded to single
// precision.
bool RadiusAbsent(double r) {
  const double a = std::fabs(r);
  return a < static_cast<double>(0.001f) || a > static_cast<double>(1.59e13f);
}

}  // namespace

void ZolkListing() {
  thread_local Listing L;
  L.page = 1;
  L.lines = 0;
  L.stationsOff = false;
  ZolkGetDate(L.day, L.month, L.year);
  L.year += 1900;
  I = 0;
  NLIM = 0;
  const double rmin = 1e-6;
  L.Header();

  const int32_t last = NAR <= kRows ? NAR : kRows;
  for (I = 1; I <= last; ++I) {
    // Elements with M above 50 are left out of the listing.
    if (M(I) > 50) continue;
    // The number is moved 0.01 away from zero before its integer part is taken.
    const double single001 = static_cast<double>(0.01f);
    const double shifted =
        R(I, kColNumber) < 0.0 ? R(I, kColNumber) - single001 : R(I, kColNumber) + single001;
    const int32_t number = ZolkIntegerPart(shifted);
    ++NLIM;
    // A negative number lists only the number, the start radius, the parameter and the end radius,
    // showing '-' for absent ones. The leading '/' makes three lines. It is not counted in NLIM,
    // and it turns the station column into '-' for every later element.
    if (number < 0) {
      L.stationsOff = true;
      const int32_t shown = -number;
      const bool radius = !RadiusAbsent(R(I, kColRadiusStart));
      const bool param = R(I, kColParameter) >= static_cast<double>(0.001f);
      if (L.lines > kPage) L.Header();
      if (LIST) {
        if (radius && param)
          L.Write("(/1X,I4,11X,F12.3,F10.3)", {shown, R(I, kColRadiusStart), R(I, kColParameter)},
                  2);
        else if (radius)
          L.Write("(/1X,I4,11X,F12.3,6X,'-')", {shown, R(I, kColRadiusStart)}, 2);
        else if (param)
          L.Write("(/1X,I4,19X,'-',F13.3)", {shown, R(I, kColParameter)}, 2);
        else
          L.Write("(/1X,I4,19X,'-',9X,'-')", {shown}, 2);
        if (RadiusAbsent(R(I, kColRadiusEnd)))
          L.Write("(24X,'-')", {}, 1);
        else
          L.Write("(16X,F12.3)", {R(I, kColRadiusEnd)}, 1);
      }
      --NLIM;
      L.lines += 3;
      continue;
    }

    // Type 4 means the two radii differ, type 3 means they are equal and nonzero, and type 2 means
    // both are zero.
    const int type = R(I, kColRadiusEnd) != R(I, kColRadiusStart) ? 4
                     : R(I, kColRadiusStart) != 0.0               ? 3
                                                                  : 2;
    double printed[4] = {0, 0, 0, 0};
    if (type == 4) {
      // This overwrites R for good. An infinite-radius marker in columns 2 and 3 becomes 0, as
      // does a radius where parameter squared over radius is below half a millimetre. A radius of
      // 1000000 or more is printed as 0.001, which is nonzero and so still listed as a number.
      for (int32_t k = 2; k <= 3; ++k) {
        if (std::fabs(R(I, k)) == kClothoidInfinite) R(I, k) = 0.0;
        const double q = std::fabs(R(I, k)) >= rmin ? R(I, kColParameter) / R(I, k) : 0.0;
        if (std::fabs(q * R(I, kColParameter)) < kHalfMm) R(I, k) = 0.0;
        printed[k] = std::fabs(R(I, k)) >= 1000000.0 ? static_cast<double>(0.001f) : R(I, k);
      }
    }
    if (L.lines > kPage) L.Header();
    if (LIST) {
      // The element block's format and values, built in fixed storage: the
      // listing allocates nothing.
      Builder b;
      b.Add("(/");
      // M above 30 marks the element with " *" and a three-digit number.
      b.Add(M(I) > 30 ? "' *',I3," : "1X,I4,");
      b.Value(FmtValue(number));
      if (L.stationsOff) {
        b.Add("7X,'-',");
      } else {
        b.Add("F11.3,");
        b.Value(FmtValue(R(I, kColStationStart)));
      }
      const char* endLine = "' ',F15.3,F12.3,11X,'S',2F11.3,F8.3";
      const char* endStraight = "' ',F15.3,8X,'-',14X,'S',2F11.3,F8.3";
      int32_t n = 0;
      if (type == 2) {
        // Without the 8-column station field, the dash spacing widens by 3 so the later columns
        // stay aligned.
        b.Add(L.stationsOff ? "11X" : "8X");
        b.Add(",'-',9X,'-',4X,'B',2F11.3,F8.3/");
        b.Add(endStraight);
        b.Add(")");
        for (double x : {R(I, kColStartX), R(I, kColStartY), R(I, kColDirStart), R(I, kColLength),
                         R(I, kColEndX), R(I, kColEndY), R(I, kColDirEnd)})
          b.Value(FmtValue(x));
        // The leading '/' gives a blank line, so the line count is the number of slashes plus one.
        // That makes 3 here, 5 for arcs and 4 for transitions, matching the count added at the end
        // of the loop.
        n = 3;
      } else if (type == 3) {
        if (L.stationsOff) b.Add("3X,");
        b.Add("F12.3,6X,'-',4X,'B',2F11.3,F8.3/");
        b.Add(endLine);
        b.Add("/' ',38X,'V',2F11.3/' ',38X,'C',2F11.3)");
        for (double x : {R(I, kColRadiusStart), R(I, kColStartX), R(I, kColStartY),
                         R(I, kColDirStart), R(I, kColLength), R(I, kColRadiusEnd), R(I, kColEndX),
                         R(I, kColEndY), R(I, kColDirEnd), R(I, kColTangentX), R(I, kColTangentY),
                         R(I, kColCentreX), R(I, kColCentreY)})
          b.Value(FmtValue(x));
        n = 5;
      } else {
        if (printed[2] != 0.0) {
          if (L.stationsOff) b.Add("3X,");
          b.Add("F12.3,F10.3,' B',2F11.3,F8.3/");
          b.Value(FmtValue(printed[2]));
        } else {
          b.Add(L.stationsOff ? "11X" : "8X");
          b.Add(",'-',F13.3,' B',2F11.3,F8.3/");
        }
        for (double x : {R(I, kColParameter), R(I, kColStartX), R(I, kColStartY),
                         R(I, kColDirStart), R(I, kColLength)})
          b.Value(FmtValue(x));
        if (printed[3] != 0.0) {
          b.Add(endLine);
          b.Value(FmtValue(printed[3]));
        } else {
          b.Add(endStraight);
        }
        b.Add("/' ',38X,'V',2F11.3)");
        for (double x : {R(I, kColEndX), R(I, kColEndY), R(I, kColDirEnd), R(I, kColTangentX),
                         R(I, kColTangentY)})
          b.Value(FmtValue(x));
        n = 4;
      }
      ZolkFormatWrite(b.format, b.length, L.out, n, b.values, b.count);
      ZolkReportLines(L.out, n);
    }
    L.lines += type == 2 ? 3 : type == 3 ? 5 : 4;
  }

  // The last element's end station closes the listing, unless stations were switched off.
  if (NAR >= 1 && R(NAR, kColStationEnd) != 0.0 && !L.stationsOff && LIST)
    L.Write("(1X,F15.3)", {R(NAR, kColStationEnd)}, 1);
  // NAR never ends above NEND.
  if (NEND < NAR) NAR = NEND;
  // A single listed element counts as none in NLIM.
  if (NLIM == 1) NLIM = 0;
}

}  // namespace zolk
