#pragma once
// The TXT alignment file: keyword lines carrying horizontal alignments
// ("LINJA" blocks of "ELEM" groups) and vertical profiles ("LINJAZ" blocks of
// "ELEMZ" lines), each named by the "TIE" and "TIEVE" lines before it.
#include <string>
#include <vector>

#include <platform/cstring.h>

class CqPolyLine;
class DT_Nodeliste;

// The identity of one alignment of a TXT file.
class XRoadAlignment {
 public:
  XRoadAlignment() = default;
  XRoadAlignment(const XRoadAlignment& other) = default;
  XRoadAlignment& operator=(const XRoadAlignment& other) = default;
  virtual ~XRoadAlignment();

  void Clear();
  // The same object, or all three names equal (case-sensitive).
  bool operator==(const XRoadAlignment& other) const;
  // Takes the name of a "TIE", "TIEVE", "LINJA" or "LINJAZ" line: 1, and
  // the flags (when given) say which of the block keywords it was; any
  // other line gives 0 and changes nothing.
  int ParseLine(const char* line, int* isLinja = nullptr, int* isLinjaz = nullptr);

  CString TieName;    // of the last "TIE" line
  CString TieveName;  // of the last "TIEVE" line
  CString LineName;   // the first word after "LINJA" or "LINJAZ"
};

namespace railex {

// The fixed number of the "LINJA" line (written, never read).
constexpr int kTxtLineCode = 6101005;
// The width the line name is padded to.
constexpr int kTxtLineNameWidth = 13;

// Writes the alignment and its vertical points (DT_Punkt: station, height,
// radius). Without names (NULL or empty) the tie and line names are the
// file's name without folder and extension, blanks as "_". false for a
// missing name, an alignment without elements or a file that cannot be
// written (an existing file then stays as it was).
bool WriteTxtAlignment(const char* fileName, CqPolyLine* alignment, DT_Nodeliste* verticalPoints,
                       const char* tieName = nullptr, const char* lineName = nullptr);
// Every element and vertical point of the file, and the names.
bool ReadTxtAlignment(const char* fileName, CqPolyLine* alignment, DT_Nodeliste* verticalPoints,
                      CString* tieName = nullptr, CString* lineName = nullptr);
// The elements of the first "LINJA" block and the points of the first
// "LINJAZ" block whose identity equals wanted.
bool ReadTxtAlignmentById(const char* fileName, const XRoadAlignment& wanted, CqPolyLine* alignment,
                          DT_Nodeliste* verticalPoints);
// One new identity per "LINJA" block appended to horizontal, per "LINJAZ"
// block to vertical; the caller owns them.
bool ListTxtAlignments(const char* fileName, std::vector<XRoadAlignment*>* horizontal,
                       std::vector<XRoadAlignment*>* vertical);
// out := the entries of in equal to wanted; whether there was one.
bool FindTxtAlignments(const XRoadAlignment& wanted, const std::vector<XRoadAlignment*>& in,
                       std::vector<XRoadAlignment*>* out);

}  // namespace railex
