#pragma once
// The engine's working storage: the tables and cells that every engine
// routine shares, and the record and report-line I/O that sits on the
// callbacks.
//
// Every table and cell of the working storage, and every cell the routines
// keep for themselves, is per thread: a calculation on one thread never sees
// another thread's, so runs go side by side and each gives exactly what it
// gives alone. Within a thread they keep their values from one run to the
// next, as the routines expect. The tables (some 290 KB) are made, zeroed,
// on the heap at a thread's first use of the engine and freed when it ends;
// the thread's TLS block holds only a pointer to them and the small cells.
// In the TLS block the tables would be zeroed at the start of every thread
// of a program that loads the engine with it, whether or not that thread
// ever calculates. The engine's sources must never be built with the
// initial-exec or local-exec TLS model (a module that dlopen brings in gets
// its cells through dynamic TLS).
//
// Tables count from 1, as the engine's routines address them. Every table
// is reached through an accessor that checks both indexes: an index outside
// the table never reaches memory outside it. A read outside gives 0 (blanks
// for a header field), a write outside lands in a scratch cell that is
// zeroed again on the next stray access, and each stray access is counted
// (StorageFaults) so that tests can prove that a run stayed inside.
//
// Routines use the cells by their short names; a source of the engine says
// `using namespace zolk;` once, after its includes.

#include <cstdint>

#include "zolk_cells.h"

namespace zolk {

// Sizes of the tables.
inline constexpr int32_t kRows = 1007;      // rows of R and M (1000 elements + 7 scratch rows)
inline constexpr int32_t kCols = 24;        // columns of R
inline constexpr int32_t kElements = 1000;  // element rows; also rows of KFIX
inline constexpr int32_t kEresRows = 1000;  // rows of ERES
inline constexpr int32_t kEresValues = 11;  // values per ERES row
inline constexpr int32_t kHeadFields = 45;  // fields of HEAD
inline constexpr int32_t kHeadLen = 6;      // characters per HEAD field
inline constexpr int32_t kFormLen = 1200;   // characters of FORM
inline constexpr int32_t kRecordLen = 210;  // characters of an input record
inline constexpr int32_t kLineLen = 80;     // characters of a report line
inline constexpr int32_t kResultLen = 152;  // characters of a result record
inline constexpr int32_t kTextLen = 80;     // characters of a numbered-text buffer

// The tables themselves. Reach them only through the accessors below.
struct Tables {
  double r[kRows][kCols];
  int32_t m[kRows];
  double eres[kEresRows][kEresValues];
  char head[kHeadFields][kHeadLen];
  int32_t kfix[kElements];
};
// The calling thread's tables: null until it first uses the engine.
extern thread_local Tables* g_tables;
Tables& MakeThreadTables();
inline Tables& ThreadTables() {
  Tables* t = g_tables;
  return t ? *t : MakeThreadTables();
}

// Stray-access handling (out of line: only reached on a fault). The scratch
// cells and the count are the calling thread's.
double& StrayReal();
int32_t& StrayInt();
char* StrayText();
// Number of accesses outside a table on this thread since its last
// ResetStorageFaults.
int64_t StorageFaults();
void ResetStorageFaults();

// R(i, j): element table, rows 1..1007, columns 1..24.
inline double& R(int32_t i, int32_t j) {
  if (static_cast<uint32_t>(i - 1) < static_cast<uint32_t>(kRows) &&
      static_cast<uint32_t>(j - 1) < static_cast<uint32_t>(kCols))
    return ThreadTables().r[i - 1][j - 1];
  return StrayReal();
}
// M(i): element codes, 1..1007.
inline int32_t& M(int32_t i) {
  if (static_cast<uint32_t>(i - 1) < static_cast<uint32_t>(kRows)) return ThreadTables().m[i - 1];
  return StrayInt();
}
// ERES(v, k): value v (1..11) of result row k (1..1000).
inline double& ERES(int32_t v, int32_t k) {
  if (static_cast<uint32_t>(v - 1) < static_cast<uint32_t>(kEresValues) &&
      static_cast<uint32_t>(k - 1) < static_cast<uint32_t>(kEresRows))
    return ThreadTables().eres[k - 1][v - 1];
  return StrayReal();
}
// KFIX(i): fixed flag of element i, 1..1000.
inline int32_t& KFIX(int32_t i) {
  if (static_cast<uint32_t>(i - 1) < static_cast<uint32_t>(kElements))
    return ThreadTables().kfix[i - 1];
  return StrayInt();
}
// HEAD(k): header field k (1..45), 6 blank-padded characters, no NUL.
inline char* HEAD(int32_t k) {
  if (static_cast<uint32_t>(k - 1) < static_cast<uint32_t>(kHeadFields))
    return ThreadTables().head[k - 1];
  return StrayText();
}

// Cells.
extern thread_local char FORM[kFormLen];  // format of the message being written
extern thread_local bool LIST;            // listing switch
extern thread_local int32_t NRES;  // next free row of ERES (above 1007: wrapped, see results)
extern thread_local int32_t KSET;  // kind of the previous data set of this run
extern thread_local int32_t NAR;   // number of elements
extern thread_local int32_t NEND;  // end of the element run being processed
extern thread_local int32_t NLIM;  // element at which an input error limits the calculation
extern thread_local int32_t I;     // shared element index and status (kFailed)
extern thread_local double OPT1;   // below 1: the input listing is written
extern thread_local double OPT2;   // option of record 07
extern thread_local double P01A;   // record 01, field 1
extern thread_local double P01B;   // record 01, field 2: station direction
extern thread_local double P01C;   // record 01, field 3
extern thread_local int32_t KRUN;  // 1 at every start of a run
extern thread_local int32_t KEOF;  // the callbacks' end flag (never reset by the engine)

// The single-precision constants of the engine, as doubles.
inline constexpr double kClothoidInfinite = static_cast<double>(1.6e13f);  // 15999999934464
inline constexpr double kMark011 = static_cast<double>(0.11f);             // 0.10999999940395355
inline constexpr double kHalfMm = static_cast<double>(0.0005f);            // 0.0005000000237487257

// The integer part of a real as a 32-bit integer (truncated towards 0), for
// element numbers, codes and counts that the element table holds as reals.
// A value beyond the 32-bit range saturates at +-2147483647 (so that its
// negation stays in range and a narrow integer field shows asterisks), and
// not-a-number gives 0: arbitrary input must never make the conversion
// itself undefined.
inline int32_t ZolkIntegerPart(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  return static_cast<int32_t>(v);
}

// Clears the working storage at the start of a run (FORM, LIST and the
// routines' own cells are left as they are).
void ZolkInitCommon();

// ---- Records and report lines ---------------------------------------------

// A record buffer: 210 characters, blank-padded, no NUL.
using Record = char[kRecordLen];
// A report line: 80 characters, blank-padded, no NUL.
using Line = char[kLineLen];

// Reads the next input record into rec (210 blank-padded characters) and
// the end flag into end.
void ZolkReadRecord(char* rec, int32_t& end);

// Field readers. col is the 1-based column pointer owned by the caller; the
// readers start there and leave it where they stopped.
void ZolkReadInteger(int32_t& result, const char* rec, int32_t& col, int32_t dflt);
void ZolkReadReal(double& result, const char* rec, int32_t& col, double dflt);
// A word of at most 6 characters into result (6 characters, blank-padded).
void ZolkReadToken(char* result, const char* rec, int32_t& col);
// n raw fields of 6 characters (result holds 6 * n characters).
void ZolkReadText(char* result, int32_t n, const char* rec, int32_t& col);

// Sends n report lines of 80 characters (converted, trailing blanks cut).
void ZolkReportLines(const char* lines, int32_t n);
// The page-eject line: one blank, a form feed, blanks.
void ZolkPageEject();

// Copies a NUL-ended text into a blank-padded field of len characters,
// taking at most maxCount characters.
void ZolkToPaddedText(const char* text, char* dest, int32_t len, int32_t maxCount);
// Copies the first count characters of src into dest (count + 1 bytes),
// cut after the last non-blank and NUL-ended, turning the code-page 865
// letters into Windows-1252.
void ZolkToNulText(char* dest, const char* src, int32_t count);

// Today's date: day 1-31, month 1-12, year - 1900.
void ZolkGetDate(int32_t& day, int32_t& month, int32_t& year);
// Tests and benchmarks pin the date with this (year four-digit); a year of 0
// goes back to the clock. The pinned date is the one setting of the engine
// that is process-wide, so that runs on worker threads see it too: pin it
// before the runs start.
void ZolkSetFixedDate(int32_t day, int32_t month, int32_t year);

}  // namespace zolk
