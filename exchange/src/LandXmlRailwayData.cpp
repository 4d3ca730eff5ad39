/*
 * Turns the railway text of each horizontal element into keyed items and spreads them over the
 * export's boundary records. ParseExportLines reads the TIT line pairs into the record list and
 * gives each element's railway line to AddRailwayDataText. That method strips the editor prefix
 * and parses the values by position into a new RailwayData. ApplyRailwayData then fills each
 * boundary's end block, derives its direction and transition flag, and copies the block to
 * neighbouring blocks.
 */
#include "LandXmlRailwayData.h"

#include <platform/numfmt.h>

#include "LandXmlImEx.h"
#include "TextLines.h"

namespace {

// The keys by position in the text.
struct RailwayKey {
  const char* key;
  const char* description;
  int isSigned;
  int valueType;
};
// Indexed by key position: a piece at position i gets entry i's key, and a new item takes its
// description, signedness and value type from that entry.
constexpr RailwayKey kRailwayKeys[] = {
    {"H", "Cant", 0, 0},
    {"V", "Speed", 0, 4},
    {"I", "Cant deficiency", 0, 0},
    {"HOS", "Cant offset start", 0, 2},
    {"HOE", "Cant offset end", 0, 2},
    {"CWS", "Cant with sign", 1, 5},
};
// Pieces past the sixth all fall onto this position, so each later one overwrites the CWS value.
constexpr int kLastKeyPosition = 5;
constexpr int kKeyCant = 0;
constexpr int kKeySpeed = 1;
constexpr int kKeyDeficiency = 2;
constexpr int kKeyOffsetStart = 3;
constexpr int kKeyOffsetEnd = 4;
constexpr int kKeyWithSign = 5;
// A piece shorter than this is no value (two blanks in a row give one).
constexpr std::size_t kShortestValue = 2;

// The data editor writes its values after this prefix.
constexpr const char* kEditorMark = "@DTMTrelvanData";
constexpr std::size_t kEditorPrefixLength = 55;  // the mark, two words and "="

// Fields of a TIT line after the record code, and of a profile line.
constexpr int kTitFields = 7;
constexpr int kProfileFields = 3;

}  // namespace

namespace DTMRailway::API {

platform::XmlNode KeyValuePair::ToXml(platform::XmlNode, platform::XmlNode) { return {}; }

void KeyValuePair::FromXml(platform::XmlNode element) {
  std::string text;
  if (element.GetAttribute("Key", &text)) key_ = platform::AtoI(text.c_str());
  if (element.GetAttribute("Value", &text)) value_ = text;
}

}  // namespace DTMRailway::API

void RailwayData::ParseRailwayValues(const std::string& text) {
  // The pieces before the last blank take the keys by position; the last
  // piece takes its key from the piece two places before it.
  std::vector<int> keyed;  // key index of each piece before the last blank
  std::vector<std::pair<int, std::string>> values;
  const std::size_t lastBlank = text.rfind(' ');
  if (lastBlank != std::string::npos) {
    std::size_t start = 0;
    while (start <= lastBlank) {
      const std::size_t blank = text.find(' ', start);
      const std::string piece = text.substr(start, blank - start);
      start = blank + 1;
      // Empty pieces from doubled blanks, and single characters, take no position, so the next
      // piece gets the key they would have had.
      if (piece.size() < kShortestValue) continue;
      const int position = static_cast<int>(keyed.size());
      const int key = position > kLastKeyPosition ? kLastKeyPosition : position;
      keyed.push_back(key);
      values.emplace_back(key, piece);
    }
  }
  const std::string last = lastBlank == std::string::npos ? text : text.substr(lastBlank + 1);
  if (!last.empty()) {
    int key = kKeyWithSign;
    if (keyed.size() >= 2) {
      const int before = keyed[keyed.size() - 2];
      if (before == kKeySpeed)
        key = kKeyDeficiency;
      else if (before == kKeyDeficiency)
        key = kKeyOffsetEnd;
    }
    values.emplace_back(key, last);
  }
  // A key already among the items, from this text or an earlier call, only takes the new value.
  for (const auto& [key, value] : values) {
    const RailwayKey& k = kRailwayKeys[key];
    bool found = false;
    for (RailwayDataItem& item : items_) {
      if (item.Key() == k.key) {
        item.SetValue(value);
        found = true;
        break;
      }
    }
    if (found) continue;
    RailwayDataItem item;
    item.SetKey(k.key);
    item.SetDescription(k.description);
    item.SetSigned(k.isSigned);
    item.SetValueType(k.valueType);
    item.SetValue(value);
    items_.push_back(item);
  }
}

const RailwayDataItem* RailwayData::FindRailwayItem(const std::string& key) const {
  for (const RailwayDataItem& item : items_)
    if (item.Key() == key) return &item;
  return nullptr;
}

void RailwayDataSet::AddRailwayDataText(const std::string& text) {
  std::string values = text;
  // A text no longer than the prefix parses as no values, but it still adds a record and uses an
  // id.
  if (railex::StartsWith(text, kEditorMark))
    values = text.size() > kEditorPrefixLength ? text.substr(kEditorPrefixLength) : std::string();
  RailwayData data(nextId_++);
  data.ParseRailwayValues(values);
  records_.push_back(data);
}

// A later item with the same key overrides an earlier one, and a CWS value other than 1 leaves
// cantWithSign as it was.
void ApplyRailwayItems(ElementRailData* block, const std::vector<RailwayDataItem>& items) {
  for (const RailwayDataItem& item : items) {
    const std::string key = item.Key();
    const std::string value = item.Value();
    if (key == kRailwayKeys[kKeyCant].key)
      block->cant = platform::AtoF(value.c_str());
    else if (key == kRailwayKeys[kKeySpeed].key)
      block->speed = platform::AtoF(value.c_str());
    else if (key == kRailwayKeys[kKeyDeficiency].key)
      block->cantDeficiency = platform::AtoF(value.c_str());
    else if (key == kRailwayKeys[kKeyOffsetStart].key)
      block->cantOffsetStart = platform::AtoF(value.c_str());
    else if (key == kRailwayKeys[kKeyOffsetEnd].key)
      block->cantOffsetEnd = platform::AtoF(value.c_str());
    else if (key == kRailwayKeys[kKeyWithSign].key && platform::AtoI(value.c_str()) == 1)
      block->cantWithSign = 1;
  }
}

void LandXmlImEx::ApplyRailwayData(const RailwayDataSet& set, std::vector<ElementRecord>* records) {
  if (records == nullptr) return;
  const std::vector<RailwayData>& data = set.Records();
  const std::size_t n = data.size();
  std::vector<ElementRecord>& b = *records;
  // n elements have n + 1 boundaries; any other count, or no railway data, leaves the records
  // unchanged.
  if (n == 0 || b.size() != n + 1) return;
  for (std::size_t k = 1; k <= n; ++k) {
    ElementRecord& p = b[k - 1];
    ElementRecord& next = b[k];
    ElementRailData& e = p.end;
    ApplyRailwayItems(&e, data[k - 1].Items());
    // Without an "H" on the next element its cant counts as 0.
    double nextCant = 0.0;
    if (k < n) {
      if (const RailwayDataItem* h = data[k].FindRailwayItem(kRailwayKeys[kKeyCant].key))
        nextCant = platform::AtoF(h->Value().c_str());
    }
    bool clockwise;
    // With no sign of its own, the direction follows the radius sign of the next element, or of
    // p's element at the last one. A first straight, or a straight or transition followed by a
    // transition, looks one record further, at b[k + 1].
    if (e.cantWithSign == 0) {
      clockwise = hasPositiveRadius(k < n ? next : p);
      if (b.size() > 2) {
        if (k == 1 && isStraight(p))
          clockwise = hasPositiveRadius(b[k + 1]);
        else if (k + 1 < n && (isStraight(p) || isTransition(p)) && isTransition(next))
          clockwise = hasPositiveRadius(b[k + 1]);
      }
    } else if (k > 1 && k < n && isTransition(next)) {
      // An element without radius takes the sign of the next element's cant. One with a radius
      // takes the sign of b[k - 2]'s end block, finished in the previous pass, so k must rise.
      clockwise = !hasRadius(p) ? nextCant > 0.0 : b[k - 2].end.cant > 0.0;
    } else {
      clockwise = e.cant > 0.0;
    }
    // The direction is set before the cant change below, so it uses the element's own cant; an
    // unset cant is the lowest double and gives 0.
    e.clockwise = clockwise ? 1 : 0;
    e.transition = isTransition(next) ? 1 : 0;
    // A transition's start takes the cant of the boundary before.
    if (isTransition(next) && k > 1 && !isTransition(p)) e.cant = b[k - 2].end.cant;
    // The copies follow the cant change, so the previous record's middle and the next record's
    // start carry it.
    if (k > 1) b[k - 2].middle = e;
    if (k < n) next.start = e;
  }
  // The last boundary repeats the end block of the one before it.
  b[n].end = b[n - 1].end;
}

void LandXmlImEx::ParseExportLines(const std::vector<std::string>* horizontalLines,
                                   const std::vector<std::string>* verticalLines,
                                   RailwayDataStore* store, const std::string& name,
                                   RecordList* records, Point3DList* points) {
  if (records == nullptr || points == nullptr) return;
  RailwayDataSet* set = nullptr;
  if (store != nullptr) {
    (*store)[name] = RailwayDataSet();
    set = &store->begin()->second;
  }
  if (horizontalLines != nullptr) {
    // Three lines an element; an incomplete last triple is no element.
    for (std::size_t i = 0; i + 2 < horizontalLines->size(); i += 3) {
      // Index 0 of each line is not copied; the record takes values 1 to 5 of both lines.
      double a[kTitFields] = {};
      double b[kTitFields] = {};
      platform::ScanDoubles((*horizontalLines)[i].c_str(), a, kTitFields);
      platform::ScanDoubles((*horizontalLines)[i + 1].c_str(), b, kTitFields);
      // The first line carries five values after its code: the eleventh
      // value is 0, as is the twelfth, which nothing reads.
      records->Append({a[1], a[2], a[3], a[4], a[5], b[1], b[2], b[3], b[4], b[5], 0.0, 0.0});
      const std::string& railway = (*horizontalLines)[i + 2];
      if (!railway.empty() && set != nullptr) set->AddRailwayDataText(railway);
    }
  }
  if (verticalLines != nullptr) {
    for (const std::string& line : *verticalLines) {
      double v[kProfileFields] = {};
      platform::ScanDoubles(line.c_str(), v, kProfileFields);
      points->Append({v[0], v[1], v[2]});
    }
  }
}
