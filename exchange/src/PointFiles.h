#pragma once
// The point files that a load reads line by line: KOF " 05" records, PXY,
// MIC and GPS lines. Each reader takes one line without its line end and
// gives the point it carries, or false when the line carries none. Fields
// are fixed columns, cut short where the line ends, and numbers are read as
// the run-time's atof, atol and atoi read them (leading blanks, stop at the
// first character that does not fit, no digits give 0).
#include <cstddef>
#include <string>

#include <platform/cstring.h>

namespace railex {

// The first two lines of a PXY file are its heading.
inline constexpr int kPxyHeadingLines = 2;

// One point of a point file.
struct PointRecord {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  CString code;        // the feature-code text (KOF, PXY)
  CString name;        // the point name (KOF, PXY)
  int codeNumber = 0;  // the numeric feature code (KOF, MIC)
};

// The text of width characters from at, cut short where the line ends.
std::string LineField(const std::string& line, std::size_t at, std::size_t width);

// Whether the line is a KOF point record (" 05" in its first three columns).
bool IsKofPointRecord(const std::string& line);
// The numeric feature code of a KOF point record (0 for none).
int KofCodeNumber(const std::string& line);
// Whether a MIC record carries points (a count above 0, the kind 1 or from
// 11 on); its numeric feature code into code when it does.
bool MicRecordCarriesPoints(const std::string& line, int* code);

// A " 05" record with x and y. A record whose x or y is there but is not a
// number gives no point either, and sets *unreadable (when given).
bool ReadKofPoint(const std::string& line, PointRecord* out, bool* unreadable = nullptr);
// A PXY record (from the third line on) with x and y; as ReadKofPoint.
bool ReadPxyPoint(const std::string& line, PointRecord* out, bool* unreadable = nullptr);
// A MIC record that carries points.
bool ReadMicPoint(const std::string& line, PointRecord* out);
// A GPS line of point number, x, y and z.
bool ReadGpsPoint(const std::string& line, PointRecord* out);

}  // namespace railex
