#pragma once
// The element-table file layouts shared by the readers and the writers of
// an alignment: TIT tables (record codes 10 and 11, INH read alike), LIN
// files, the horizontal-alignment ASCII layout (LI in gon, DAT in degrees)
// and the SEG and ZZZ side files beside a TIT table.
#include <cmath>
#include <string>

#include <base/Streng.h>
#include <geometry/PathFunctions.h>
#include <platform/cstring.h>
#include <platform/numfmt.h>

namespace geometry::element_table {

// TIT record codes: fixed columns with three decimals, blank-separated with
// fifteen decimals.
constexpr int kFixedRecordCode = 10;
constexpr int kFreeRecordCode = 11;

// A code-10 line: the code in two characters, then six numeric columns of
// eleven characters with three decimals, right-aligned.
constexpr int kFixedCodeWidth = 2;
constexpr int kFixedColumnWidth = 11;
constexpr int kFixedColumns = 6;
constexpr int kFixedLineLength = kFixedCodeWidth + kFixedColumns * kFixedColumnWidth;
// The element number of a code-10 first line: seven characters, then ".000".
constexpr int kFixedNumberWidth = 7;

// Appends value as one code-10 column. false, with nothing appended, when
// the value is not a finite number or is too wide for its column: a wider
// value would push every column after it out of place and read back as
// other values.
inline bool AppendFixedColumn(std::string* out, double value) {
  if (!std::isfinite(value)) return false;
  const std::string text = platform::FormatString("%11.3lf", value);
  if (text.size() > static_cast<std::size_t>(kFixedColumnWidth)) return false;
  *out += text;
  return true;
}

// A whole code-10 line of six values; false when one of them cannot be
// written in its column (out is then unchanged).
inline bool FormatFixedLine(const double values[kFixedColumns], std::string* out) {
  std::string line = "10";
  for (int i = 0; i < kFixedColumns; ++i)
    if (!AppendFixedColumn(&line, values[i])) return false;
  *out = line;
  return true;
}

// A LIN line is padded with blanks to this width and then ended by ",".
constexpr int kLinLineWidth = 125;
// A LIN file holds its count line, one start record per element and the end
// record of the last element: never fewer than three lines.
constexpr int kLinMinLines = 3;

// The six header lines of the ASCII layout; the third carries the name.
constexpr const char* kAsciiTitleLine = "* INTERGRAPH HORIZONTAL ALIGNMENT TO ASCII";
constexpr const char* kAsciiBlankLine = "* ";
constexpr const char* kAsciiNameFormat = "* Alignment name: %s";
constexpr const char* kAsciiDescriptionLine = "* Alignment description: ";
constexpr const char* kAsciiFeatureLine = "* Alignment feature: DEFAULT";
constexpr const char* kAsciiColumnsLine = "{ TYPE STATION RADIUS X_CRD Y_CRD DIRECTION SPI_LENGTH";
constexpr int kAsciiHeaderLines = 6;
// 1-based number of the header line with the alignment name.
constexpr int kAsciiNameLineNumber = 3;
// Type word, station, radius, X_CRD (the alignment's y), Y_CRD (its x),
// direction marked by "^", length: 99 characters.
constexpr const char* kAsciiRowFormat = "%s%16.6f%16.6f%16.6f%16.6f%15.6f^%16.6f";
constexpr char kAsciiDirectionMark = '^';
// Row type words.
constexpr const char* kAsciiStraight = "LIN";
constexpr const char* kAsciiArc = "CIR";
constexpr const char* kAsciiSpiral = "SPI";
// Numbers of a row after its type word.
constexpr int kAsciiRowNumbers = 6;

// Height lines of the ZZZ file: element number, x, y, z, station.
constexpr const char* kZzzFixedFormat = "%3d %12.3f %12.3f %12.3f %12.3f";
constexpr const char* kZzzFreeFormat = "%3d %.15f %.15f %.15f %.15f";
// The height is the fourth item of a ZZZ line (after number, x and y).
constexpr int kZzzHeightItem = 4;
// A height below this size counts as none when deciding on a ZZZ file.
constexpr double kHeightTolerance = 1e-6;

// Segment line: the index of the segment type's name and the name.
constexpr const char* kSegFormat = "%d %s";

constexpr const char* kSegExtension = ".SEG";
constexpr const char* kZzzExtension = ".ZZZ";
constexpr const char* kTitExtension = ".TIT";
constexpr const char* kLinExtension = ".LIN";

// Origin flags a reader or writer leaves on the alignment.
constexpr int kOriginFile = 32;
constexpr int kOriginLinFile = 64;

// The extension of the file-name part of name, upper-cased, without its ".";
// empty when the file name has none. A file name that only starts with "."
// has no extension, as the name ".LIN" has none.
inline std::string NameExtension(const char* name) {
  const CString path(name ? name : "");
  CString fileName;
  PathFileName(path, fileName);
  if (fileName.ReverseFind('.') <= 0) return std::string();
  CString ext;
  PathExtension(path, ext);
  return ext.c_str();
}

// The name of a side file: name without its extension, then ext.
inline std::string SideFileName(const char* name, const char* ext) {
  CString path(name ? name : "");
  PathChangeExtension(path, nullptr);
  return std::string(path.c_str()) + ext;
}

// line padded with blanks to the LIN width and ended by ",".
inline void EndLinLine(Streng* line) {
  line->FyllBlankeTilLengdeEr(kLinLineWidth);
  line->Add(',');
}

}  // namespace geometry::element_table
