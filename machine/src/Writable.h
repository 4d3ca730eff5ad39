#pragma once
// What the track machine writers can write. Track machines read their files
// by column and by separator, so a number wider than its column or a
// separator inside a text would shift every column after it, and a value
// that is not a number would be read as some other one. A number that does
// not fit fails the write; a text is cut to its column and its separators
// become blanks; input that is not finite fails the write before anything
// is computed from it.
#include <cstddef>
#include <string>

#include <base/HovedObjekt.h>
#include <base/QS_LinjePaalegg.h>
#include <geometry/CqPolyLine.h>

namespace machine {

// Codes of the writes that fail on their values (beside those of the
// writer steps).
constexpr int kNotFinite = -30;     // the alignment, the profile or the section
constexpr int kValueTooWide = -31;  // a number does not fit its column

// One "%<width>.<precision>e" field as the Windows run-time wrote it: three
// exponent digits within the same width.
std::string FormatE3(double value, int width, int precision);

// A row of fixed columns: numbers in the widths of their printf
// conversions, literal text between them. The first number that is not
// finite or is wider than its conversion's width is noted with the name of
// its column.
class ColumnRow {
 public:
  explicit ColumnRow(const char* lead = "") : text_(lead) {}
  ColumnRow& Add(const char* text);
  // value as the conversion ("%12.6f", "%5.0f") writes it.
  ColumnRow& Number(const char* conversion, double value, const char* column);
  // value as the conversion ("%4d", "%5d") writes it.
  ColumnRow& Integer(const char* conversion, int value, const char* column);
  // value in the run-time's exponent form (FormatE3) of width and precision.
  ColumnRow& Exponent(double value, int width, int precision, const char* column);

  bool Fits() const { return misfit_.empty(); }
  // What did not fit, as a message names it ("the shift 123456 is wider
  // than its 5 characters"); empty when everything fits.
  const std::string& Misfit() const { return misfit_; }
  const std::string& Text() const { return text_; }

 private:
  void Append(const std::string& field, int width, bool finite, const char* column);
  std::string text_;
  std::string misfit_;
};

// A text for a column: cut to width characters (0: any length) and every
// character of separators, and every line break, replaced by a blank. A
// text that changes is named in a trace line of where.
std::string ColumnText(const char* text, std::size_t width, const char* separators,
                       const char* where);

// The first value that is not a finite number, named for a message
// ("element 2: the end station nan"); empty when there is none. An
// element's values are its end points, stations, radii, length and
// transition parameter, and its start cant when it carries cants; a
// vertex's its station, height and radius.
std::string NonFiniteInAlignment(CqPolyLine* alignment);
std::string NonFiniteInProfile(QS_LinjePaalegg* profile);
std::string NonFiniteInSection(double start, double end);

// Refuses a write: the reason goes to the host's output and the trace, the
// code to the error cell; always 0.
int RefuseWrite(HovedObjekt& writer, int code, const char* file, const std::string& reason);

}  // namespace machine
