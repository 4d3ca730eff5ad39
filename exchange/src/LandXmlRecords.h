#pragma once
// The records of the LandXML export: the alignment travels into the export
// as text lines, which become element-boundary records (ElementRecord, with
// three blocks of railway values each) and profile vertices
// (VerticalRecord); the cursor lists RecordList and Point3DList hold the
// numbers read from the lines. Every number attribute the export writes goes
// through LandXmlImEx::SetNumberAttribute.
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// An ordered list of fixed-size number records with a cursor.
template <std::size_t N>
class CursorRecordList {
 public:
  using Record = std::array<double, N>;
  // The copy becomes the current record.
  void Append(const Record& record) {
    records_.push_back(record);
    cursor_ = records_.size() - 1;
  }
  // false on an empty list.
  bool First() {
    cursor_ = 0;
    return !records_.empty();
  }
  // false on the last record; the cursor then stays there.
  bool Next() {
    if (cursor_ + 1 >= records_.size()) return false;
    ++cursor_;
    return true;
  }
  // false when there is no current record.
  bool Current(Record* out) const {
    if (cursor_ >= records_.size()) return false;
    *out = records_[cursor_];
    return true;
  }
  std::size_t Count() const { return records_.size(); }

 private:
  std::vector<Record> records_;
  std::size_t cursor_ = 0;
};

// Element number, start station, start and end radius, parameter, start x
// and y, end x and y, end station, and two spare values.
using RecordList = CursorRecordList<12>;
// Station, height and vertical-curve radius.
using Point3DList = CursorRecordList<3>;

// The value of a railway number that is not set.
inline constexpr double kRailDataUnset = std::numeric_limits<double>::lowest();

// Railway values of an element boundary (from the element's key-value data).
struct ElementRailData {
  double cant = kRailDataUnset;  // millimetres
  double cantDeficiency = kRailDataUnset;
  double speed = kRailDataUnset;
  unsigned char clockwise = 0;
  unsigned char cantWithSign = 0;
  double cantOffsetStart = kRailDataUnset;
  double cantOffsetEnd = kRailDataUnset;
  int transition = 0;

  // Cant, cant deficiency or speed set.
  bool HasValues() const {
    return cant != kRailDataUnset || cantDeficiency != kRailDataUnset || speed != kRailDataUnset;
  }
};

// One boundary point of the horizontal geometry with the element that ends
// there (the first record: the first element).
struct ElementRecord {
  int kind = 0;
  std::string name;  // the alignment name
  int reserved1 = 0;
  int reserved2 = 0;
  double x = 0.0;
  double y = 0.0;
  int elementNumber = 0;
  double station = 0.0;
  double startRadius = 0.0;  // 0: straight
  double endRadius = 0.0;
  double parameter = 0.0;  // clothoid parameter; 0 for a line or an arc
  int flag = 0;
  ElementRailData start;   // S
  ElementRailData middle;  // M
  ElementRailData end;     // E
};

bool hasRadius(const ElementRecord& record);
bool hasPositiveRadius(const ElementRecord& record);
bool isTransition(const ElementRecord& record);
bool isStraight(const ElementRecord& record);

// One vertex of the profile.
struct VerticalRecord {
  std::string name;
  int reserved1 = 0;
  int reserved2 = 0;
  double station = 0.0;
  double height = 0.0;
  double radius = 0.0;
};
