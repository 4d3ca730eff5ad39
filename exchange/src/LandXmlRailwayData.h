#pragma once
// Railway key-value data: the railway values of one horizontal element
// beyond its geometry (cant, speed, cant deficiency, the two cant offsets and
// whether the cant carries its own sign). In the LandXML export they travel
// as a line of blank-separated values beside the element's two TIT lines;
// here are that text's parser, the records that hold the values, and the
// spreading of the values over the export's boundary records.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <platform/xml.h>

#include "LandXmlRecords.h"

namespace DTMRailway::API {

// A coded value of a railway item: a number and its text.
class KeyValuePair {
 public:
  KeyValuePair() = default;
  KeyValuePair(int key, std::string value) : key_(key), value_(std::move(value)) {}
  KeyValuePair(const KeyValuePair&) = default;
  KeyValuePair& operator=(const KeyValuePair&) = default;
  virtual ~KeyValuePair() = default;

  // Writing a pair into a document is not needed by anything: nothing is
  // written and the null node comes back.
  virtual platform::XmlNode ToXml(platform::XmlNode document, platform::XmlNode parent);
  // The element's "Key" (a whole number) and "Value"; a missing attribute
  // leaves its field as it is.
  virtual void FromXml(platform::XmlNode element);

  int Key() const { return key_; }
  void SetKey(int key) { key_ = key; }
  std::string Value() const { return value_; }
  void SetValue(const std::string& value) { value_ = value; }

 private:
  int key_ = 0;
  std::string value_;
};

}  // namespace DTMRailway::API

// One key with its value and what the data editor knows of it.
class RailwayDataItem {
 public:
  RailwayDataItem() = default;
  RailwayDataItem(const RailwayDataItem&) = default;
  RailwayDataItem& operator=(const RailwayDataItem&) = default;

  std::string Key() const { return key_; }
  void SetKey(const std::string& v) { key_ = v; }
  std::string Description() const { return description_; }
  void SetDescription(const std::string& v) { description_ = v; }
  int Signed() const { return signed_; }
  void SetSigned(int v) { signed_ = v; }
  const std::vector<std::string>& Choices() const { return choices_; }
  void SetChoices(const std::vector<std::string>& v) { choices_ = v; }
  void AddChoice(const std::string& text) { choices_.push_back(text); }
  const std::vector<DTMRailway::API::KeyValuePair>& CodedValues() const { return codedValues_; }
  void SetCodedValues(const std::vector<DTMRailway::API::KeyValuePair>& v) { codedValues_ = v; }
  void AddCodedValue(int key, const std::string& text) { codedValues_.emplace_back(key, text); }
  std::string Value() const { return value_; }
  void SetValue(const std::string& v) { value_ = v; }
  std::string ExtraText() const { return extraText_; }
  void SetExtraText(const std::string& v) { extraText_ = v; }
  int UpperLimit() const { return upperLimit_; }
  void SetUpperLimit(int v) { upperLimit_ = v; }
  int LowerLimit() const { return lowerLimit_; }
  void SetLowerLimit(int v) { lowerLimit_ = v; }
  unsigned char Flag() const { return flag_; }
  void SetFlag(unsigned char v) { flag_ = v; }
  int ValueType() const { return valueType_; }
  void SetValueType(int v) { valueType_ = v; }

 private:
  std::string key_;
  std::string description_;
  int signed_ = 2;
  std::vector<std::string> choices_;
  std::vector<DTMRailway::API::KeyValuePair> codedValues_;
  std::string value_;
  std::string extraText_;
  int upperLimit_ = INT_MAX;
  int lowerLimit_ = INT_MIN;
  unsigned char flag_ = 0;
  int valueType_ = 2;
};

// The railway values of one element.
class RailwayData {
 public:
  explicit RailwayData(int id = -1) : id_(id) {}
  int Id() const { return id_; }
  const std::vector<RailwayDataItem>& Items() const { return items_; }

  // The blank-separated values of text onto the items, by position.
  void ParseRailwayValues(const std::string& text);
  // The item of the key (exact comparison), or NULL.
  const RailwayDataItem* FindRailwayItem(const std::string& key) const;

 private:
  int id_;
  std::vector<RailwayDataItem> items_;
};

// The railway values of one alignment, in element order.
class RailwayDataSet {
 public:
  // The text's values (after the data editor's prefix, when it has one) as
  // the next record.
  void AddRailwayDataText(const std::string& text);
  const std::vector<RailwayData>& Records() const { return records_; }

 private:
  std::vector<RailwayData> records_;
  int nextId_ = 0;
};

// The exporter's railway data: one set per alignment name.
using RailwayDataStore = std::map<std::string, RailwayDataSet>;

// The values of the items, by key, into the block (other keys are passed
// over).
void ApplyRailwayItems(ElementRailData* block, const std::vector<RailwayDataItem>& items);
