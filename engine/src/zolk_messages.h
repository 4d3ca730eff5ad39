#pragma once
// Numbered messages of the engine. The engine holds no message texts: it
// asks its caller for the numbered texts of a message, joins them into a
// format in FORM, writes the message's values with that format into a block
// of 80-character lines and sends the lines as report lines.
//
// How a routine writes a message:
//   ZolkMessage(32157, 2, {FmtValue(a1)});
// (nothing happens while LIST is false). ZolkInputError and ZolkCalcMessage
// turn an error code into its message and keep the scan limit NLIM and the
// heading mark.
#include "zolk_storage.h"

#include <cstdint>
#include <initializer_list>

namespace zolk {

// One value written by a format: an integer (I items), a real (F items) or a
// text of a given length (A items; not NUL-ended).
struct FmtValue {
  enum Kind { kInt, kReal, kText } kind;
  int32_t i = 0;
  double d = 0.0;
  const char* t = nullptr;
  int32_t len = 0;
  FmtValue() : kind(kInt) {}
  FmtValue(int32_t v) : kind(kInt), i(v) {}
  FmtValue(double v) : kind(kReal), d(v) {}
  FmtValue(const char* text, int32_t n) : kind(kText), t(text), len(n) {}
};

// Joins the numbered texts of message `number` into form (kFormLen
// characters, blank-padded). A missing text, a format that would grow past
// kFormLen characters or one that ends before it starts leaves "()".
void ZolkMessageFormat(int32_t number, char* form);

// Writes values with the format form (formLen characters) into a block of
// nLines lines of 80 characters. The block is blank-filled first. Returns
// the number of values written.
int32_t ZolkFormatWrite(const char* form, int32_t formLen, char* block, int32_t nLines,
                        const FmtValue* values, int32_t nValues);

// The whole message: format of `number` into FORM, values into a blank block
// of nLines lines (at most kMaxBlockLines), then the lines to the report.
// Does nothing while LIST is false.
inline constexpr int32_t kMaxBlockLines = 8;
void ZolkMessage(int32_t number, int32_t nLines, const FmtValue* values, int32_t nValues);
inline void ZolkMessage(int32_t number, int32_t nLines,
                        std::initializer_list<FmtValue> values = {}) {
  ZolkMessage(number, nLines, values.begin(), static_cast<int32_t>(values.size()));
}

// Input error `code` (1-19; others count as 4) with its values p, v, q, r.
// Codes 13 and below limit the calculation (NLIM) when no limit is set yet.
void ZolkInputError(int32_t code, int32_t p, double v, int32_t q, int32_t r);
inline void ZolkInputError(int32_t code) { ZolkInputError(code, 0, 0.0, 0, 0); }

// Calculation message `code` (1-25; others count as 1). a1 is made positive
// in the caller's variable.
void ZolkCalcMessage(int32_t code, double& a1, double a2 = 0.0, double a3 = 0.0);
// The same for a value the caller does not keep.
inline void ZolkCalcMessageValue(int32_t code, double a1v = 0.0, double a2 = 0.0, double a3 = 0.0) {
  double a1 = a1v;
  ZolkCalcMessage(code, a1, a2, a3);
}

// Heading of the error listing (page eject, 32147, 32149 with the header
// words and today's date).
void ZolkErrorHeading();

// The heading mark of the error listing: R(1007, 24), 0 until the heading
// of the current data set has been written.
inline double& HeadingMark() { return R(kRowHeadingMark, kColHeadingMark); }

}  // namespace zolk
