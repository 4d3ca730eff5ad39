#pragma once
// Test helpers for the alignment calculation engine:
//  - ZolkFeeder, a wrapper object that feeds input lines, answers numbered
//    texts from a numbered-text file and captures result records and report
//    lines;
//  - a reader of result records that cuts their fixed 25-column fields;
//  - an alignment checker over the elements read from the records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <engine/zolkdll.h>

namespace testsupport {

// The engine's numbered texts as the repository ships them.
#ifdef TESSMAR_TESTDATA_DIR
inline std::string ZolkTextFile() {
  return std::string(TESSMAR_TESTDATA_DIR) + "/engine/UKzolk.txt";
}
#endif

// Reads a numbered-text file (each line: a 9-character number field, then
// the text) into number -> text. Returns false when it cannot be read.
bool LoadNumberedTexts(const std::string& path, std::map<int, std::string>& texts);

class ZolkFeeder : public CqZolkDLL {
 public:
  ZolkFeeder() = default;
  // Loads the numbered texts; false when the file cannot be read.
  bool LoadTexts(const std::string& path) { return LoadNumberedTexts(path, texts); }

  // Input lines, handed over one per call; the call after the last one
  // reports the end of the input (unless endAtEnd is false: then blank
  // records without the end flag follow).
  std::vector<std::string> input;
  bool endAtEnd = true;
  size_t next = 0;

  std::map<int, std::string> texts;
  std::vector<std::string> results;  // result records as received
  std::vector<std::string> report;   // report lines as received
  std::vector<int> asked;            // text numbers asked for
  long nrsiCalls = 0;

  // Runs the engine over `lines` (clearing the captures first).
  void Run(const std::vector<std::string>& lines);
  // The whole report as one text, lines ended by "\n".
  std::string ReportText() const;
  // True when some report line contains `what`.
  bool ReportHas(const std::string& what) const;
  // Number of times text `number` was asked for.
  int AskedCount(int number) const;

  void OnZolkNrsi(char* record, int* end) override;
  void OnZolkNwst(char* record) override;
  void OnZolkNwsr(char* line) override;
  void OnZolkText(int* number, char* text, int* status) override;
};

// Input records. A value of 0 is written as the single minus sign of a
// value not given.
std::string ZolkValue(double v);
// The two 02 records of an element held at both end points (segment codes
// 3 3); r1, r2 radii, a clothoid parameter, arcCode the arc-size code.
std::vector<std::string> ZolkHeldElement(int number, double r1, double r2, double a, double x1,
                                         double y1, double x2, double y2, int arcCode = 0);
// The 02 record of a free element (shape only; a free element has no
// second record).
std::vector<std::string> ZolkFreeElement(int number, double r1, double r2, double a,
                                         double length = 0, int arcCode = 0);
// The two 02 records of an arc or straight held only approximately by a
// point near its start (segment code 1): the gap element between held
// neighbours.
std::vector<std::string> ZolkApproxElement(int number, double r, double x, double y);
// A whole data set: header 90 with the code, titles 91-93, record 01, the
// element records, record 99.
std::vector<std::string> ZolkDataSet(const std::vector<std::string>& elements,
                                     const std::string& code = "2101");
// Appends b to a.
void Append(std::vector<std::string>& a, const std::vector<std::string>& b);

// One element as its two result records give it.
struct ZolkResultElement {
  double number = 0;          // element number
  double s0 = 0, s1 = 0;      // stations at the start, at the end
  double r1 = 0, r2 = 0;      // radii at the start, at the end (0: straight)
  double a = 0;               // clothoid parameter
  double off1 = 0, off2 = 0;  // lateral offsets
  double x1 = 0, y1 = 0;      // start point
  double x2 = 0, y2 = 0;      // end point
};

// Cuts one result record into its code and six values (fixed columns, never
// split at blanks). False when the record is not a "10" record of 152
// characters or a field holds asterisks or "nan".
bool ParseResultRecord(const std::string& rec, int& code, double values[6]);
// Reads the records in pairs. False (with a reason) when any record is
// unusable or the count is odd.
bool ReadResultElements(const std::vector<std::string>& records,
                        std::vector<ZolkResultElement>& out, std::string* why = nullptr);

struct ZolkCheckOptions {
  double pointTol = 0.0005;  // metres
  double angleTol = 5e-5;    // radians
};
// Asserts the geometry of an alignment: every element's shape fits its end
// points (arc length = |R| x turn, clothoid A^2 = R x L), consecutive
// elements meet within pointTol with continuous tangents, each element's
// station span is its length from its geometry (chord of a straight, |R| x
// turn of an arc, A^2 over the change of curvature of a clothoid), and each
// element starts at the station where the one before it ends.
::testing::AssertionResult CheckAlignment(const std::vector<ZolkResultElement>& elements,
                                          const ZolkCheckOptions& options = {});

// The start and end direction (bearing from the x axis towards the y axis,
// radians) of an element, from its points, radii and length; the chord
// mismatch of its shape in mismatch.
void ElementDirections(const ZolkResultElement& e, double& t0, double& t1, double& mismatch);

}  // namespace testsupport
