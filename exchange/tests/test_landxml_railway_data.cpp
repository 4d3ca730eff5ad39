/*
 * Tests railway data from text through to element records. RailwayDataSet turns each
 * whitespace-separated line into one record of keyed items, and ApplyRailwayItems copies those
 * items into an ElementRailData block. LandXmlImEx::ParseExportLines splits horizontal export
 * lines into alignment records and railway text, and vertical lines into points. ApplyRailwayData
 * spreads a set's records over the start, middle and end blocks of a list of element records. The
 * helpers render items and blocks as strings, so each case compares as plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LandXmlImEx.h"
#include "LandXmlRailwayData.h"
#include "landxml_export_fixture.h"

namespace {

// key=value pairs of the items, in order.
std::string Items(const RailwayData& data) {
  // Pieces are joined by single spaces with none leading, so a record without items renders as "",
  // which the empty-text case relies on.
  std::string out;
  for (const RailwayDataItem& item : data.Items())
    out += (out.empty() ? "" : " ") + item.Key() + "=" + item.Value();
  return out;
}

// Only the last three arguments vary between cases: the labels read a negative pair as a
// counter-clockwise arc, an equal nonzero pair with 0 as an arc, and a pair with one zero and a
// nonzero third as a clothoid.
ElementRecord Boundary(double r1, double r2, double a) {
  return landxmltest::BoundaryRecord(0, 0, 0, r1, r2, a);
}

// A block as "cant/cw/transition", or "-" when nothing is set.
std::string Block(const ElementRailData& b) {
  // "-" keeps an untouched block apart from one set to zeros ("0/0/0"); the cast prints a cant of
  // 85.0 as "85".
  if (!b.HasValues()) return "-";
  return std::to_string(static_cast<int>(b.cant)) + "/" + std::to_string(b.clockwise) + "/" +
         std::to_string(b.transition);
}

}  // namespace

TEST(LandXmlRailwayData, ParsingValues) {
  const struct {
    const char* text;
    const char* items;
  } cases[] = {
      // The export's line for 85 mm at 80: the six keys in order.
      {"85.000 80.0 0.0 0.000000 0.000000 0.0",
       "H=85.000 V=80.0 I=0.0 HOS=0.000000 HOE=0.000000 CWS=0.0"},
      {"@DTMTrelvanData@TRELVAN_RAILWAY_DATA@ZOLK_RAILWAY_DATA=85.0 80.0 0.0 1.5 2.5 1",
       "H=85.0 V=80.0 I=0.0 HOS=1.5 HOE=2.5 CWS=1"},
      // Four values: the fourth lands on I, over the third.
      {"85.0 80.0 5.0 7.0", "H=85.0 V=80.0 I=7.0"},
      {"85.0 80.0 5.0 7.0 9.0", "H=85.0 V=80.0 I=5.0 HOS=7.0 HOE=9.0"},
      {"12.5", "CWS=12.5"},
      {"85.0 80.0", "H=85.0 CWS=80.0"},
      // Short pieces take no key and move no position.
      {"85.0  80.0 5 0.0 1", "H=85.0 V=80.0 I=1"},
      {"85.0  80.0 5 0.0 4.0 1", "H=85.0 V=80.0 I=0.0 HOS=4.0 HOE=1"},
      // More than six values keep the last key.
      {"1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0", "H=1.0 V=2.0 I=3.0 HOS=4.0 HOE=5.0 CWS=8.0"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RailwayDataSet set;
    set.AddRailwayDataText(c.text);
    // Each call adds exactly one record, even for empty text.
    ASSERT_EQ(set.Records().size(), 1u);
    EXPECT_EQ(Items(set.Records()[0]), c.items);
  }
  RailwayDataSet set;
  set.AddRailwayDataText("85.000 80.0 0.0 0.000000 0.000000 0.0");
  set.AddRailwayDataText("1.0 1");
  // Ids count from 0 in the order the lines were added.
  EXPECT_EQ(set.Records()[0].Id(), 0);
  EXPECT_EQ(set.Records()[1].Id(), 1);
  const RailwayData& first = set.Records()[0];
  ASSERT_NE(first.FindRailwayItem("HOS"), nullptr);
  EXPECT_EQ(first.FindRailwayItem("HOS")->Description(), "Cant offset start");
  EXPECT_EQ(first.FindRailwayItem("CWS")->Signed(), 1);
  EXPECT_EQ(first.FindRailwayItem("V")->ValueType(), 4);
  // Lookup is case-sensitive: "h" finds nothing although "H" exists.
  EXPECT_EQ(first.FindRailwayItem("h"), nullptr);
  ElementRailData block;
  ApplyRailwayItems(&block, first.Items());
  EXPECT_EQ(block.cant, 85.0);
  EXPECT_EQ(block.speed, 80.0);
  EXPECT_EQ(block.cantDeficiency, 0.0);
  EXPECT_EQ(block.cantWithSign, 0);
  // The second record "1.0 1" parses to H=1.0 and CWS=1, and applying it to the same block
  // overwrites cant and cantWithSign.
  ApplyRailwayItems(&block, set.Records()[1].Items());
  EXPECT_EQ(block.cant, 1.0);
  EXPECT_EQ(block.cantWithSign, 1);
}

TEST(LandXmlRailwayData, ItemAndKeyValuePair) {
  RailwayDataItem item;
  // A default item has Signed and ValueType of 2 and limits spanning the whole int range.
  EXPECT_EQ(item.Signed(), 2);
  EXPECT_EQ(item.ValueType(), 2);
  EXPECT_EQ(item.UpperLimit(), INT_MAX);
  EXPECT_EQ(item.LowerLimit(), INT_MIN);
  item.AddChoice("a");
  item.AddCodedValue(3, "three");
  // The copy carries its choices and coded values along.
  RailwayDataItem copy = item;
  EXPECT_EQ(copy.Choices().size(), 1u);
  ASSERT_EQ(copy.CodedValues().size(), 1u);
  EXPECT_EQ(copy.CodedValues()[0].Key(), 3);
  EXPECT_EQ(copy.CodedValues()[0].Value(), "three");

  platform::XmlDocument xml;
  ASSERT_EQ(xml.LoadBytes("<Pairs><P Key=\"12\" Value=\"twelve\"/><P Value=\"only\"/></Pairs>"),
            platform::XmlDocument::LoadResult::kOk);
  std::vector<platform::XmlNode> pairs;
  ASSERT_TRUE(xml.DocumentElement().SelectNodes("P", &pairs));
  DTMRailway::API::KeyValuePair pair(7, "seven");
  pair.FromXml(pairs[0]);
  EXPECT_EQ(pair.Key(), 12);
  EXPECT_EQ(pair.Value(), "twelve");
  // The second node has no Key attribute: Key keeps 12 from the first node while Value is
  // replaced.
  pair.FromXml(pairs[1]);
  EXPECT_EQ(pair.Key(), 12);
  EXPECT_EQ(pair.Value(), "only");
  EXPECT_TRUE(pair.ToXml(xml.DocumentElement(), pairs[0]).IsNull());
}

TEST(LandXmlRailwayData, ParsingExportLines) {
  LandXmlImEx object;
  const std::vector<std::string> horizontal = {
      "11     1.0 100.0 0.0 300.0 150.0", "11 1.0 2.0 3.0 4.0 175.0", "10.000 80.0 0.0 0 0 0.0",
      "11     2.0 175.0 300.0 300.0 0.0", "11 3.0 4.0 5.0 6.0 200.0", "",
      "11     3.0 200.0 0.0 0.0 0.0",     "11 5.0 6.0 7.0 8.0 250.0"};  // an incomplete triple
  const std::vector<std::string> vertical = {"100.0 5.0 0.0", "200.0 6.0 3000.0"};
  RecordList records;
  Point3DList points;
  RailwayDataStore store;
  // Without a record list nothing is parsed, so the store stays empty.
  object.ParseExportLines(&horizontal, &vertical, &store, "A", nullptr, &points);
  EXPECT_TRUE(store.empty());
  // Horizontal lines come in threes: the numbers after "11" on two lines fill the first ten fields
  // of one record, the last two fields stay 0, and the third line is railway text. The trailing
  // pair has no third line and yields no record.
  object.ParseExportLines(&horizontal, &vertical, &store, "A", &records, &points);
  ASSERT_EQ(records.Count(), 2u);
  RecordList::Record r{};
  ASSERT_TRUE(records.First());
  records.Current(&r);
  EXPECT_EQ(r, (RecordList::Record{1, 100, 0, 300, 150, 1, 2, 3, 4, 175, 0, 0}));
  ASSERT_TRUE(records.Next());
  records.Current(&r);
  EXPECT_EQ(r, (RecordList::Record{2, 175, 300, 300, 0, 3, 4, 5, 6, 200, 0, 0}));
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store.begin()->first, "A");
  EXPECT_EQ(store.begin()->second.Records().size(), 1u);  // the empty line adds none
  // Each vertical line becomes one point of its three values; the second is checked.
  ASSERT_EQ(points.Count(), 2u);
  Point3DList::Record p{};
  points.First();
  points.Next();
  points.Current(&p);
  EXPECT_EQ(p, (Point3DList::Record{200, 6, 3000}));
}

// S holds the values of the boundary before, M those after, E those valid
// from the boundary on.
TEST(LandXmlRailwayData, SpreadOverThreeElements) {
  const struct {
    const char* label;
    std::vector<ElementRecord> boundaries;
    std::vector<const char*> lines;
    std::vector<std::vector<std::string>> blocks;  // S, M, E per boundary
  } cases[] = {
      {"straight, counter-clockwise arc, straight",
       {Boundary(0, 0, 0), Boundary(0, 0, 0), Boundary(-500, -500, 0), Boundary(0, 0, 0)},
       {"0.0 80.0 0.0 0.0 0.0 0.0", "100.0 80.0 0.0 0.0 0.0 0.0", "0.0 80.0 0.0 0.0 0.0 0.0"},
       {{"-", "100/0/0", "0/0/0"},
        {"0/0/0", "0/0/0", "100/0/0"},
        {"100/0/0", "-", "0/0/0"},
        {"-", "-", "0/0/0"}}},
      {"clothoid, arc, clothoid, cant with its sign",
       {Boundary(0, 300, 150), Boundary(0, 300, 150), Boundary(300, 300, 0), Boundary(300, 0, 150)},
       {"0.0 80.0 0.0 0.0 0.0 1", "90.0 80.0 0.0 0.0 0.0 1", "90.0 80.0 0.0 0.0 0.0 1"},
       {{"-", "90/1/0", "0/0/1"},
        {"0/0/1", "90/1/1", "90/1/0"},
        {"90/1/0", "-", "90/1/1"},
        {"-", "-", "90/1/1"}}},
      {"clothoid, arc, clothoid, cant without sign",
       {Boundary(0, 300, 150), Boundary(0, 300, 150), Boundary(300, 300, 0), Boundary(300, 0, 150)},
       {"0.0 80.0 0.0 0.0 0.0 0.0", "90.0 80.0 0.0 0.0 0.0 0.0", "90.0 80.0 0.0 0.0 0.0 0.0"},
       {{"-", "90/1/0", "0/1/1"},
        {"0/1/1", "90/1/1", "90/1/0"},
        {"90/1/0", "-", "90/1/1"},
        {"-", "-", "90/1/1"}}},
  };
  // Every case has one line fewer than boundaries, and the last boundary's start and middle stay
  // unset. The last two cases differ only in the sixth value, and their tables show where it sets
  // the clockwise flag of a zero-cant block.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RailwayDataSet set;
    for (const char* line : c.lines) set.AddRailwayDataText(line);
    std::vector<ElementRecord> records = c.boundaries;
    LandXmlImEx object;
    object.ApplyRailwayData(set, &records);
    for (size_t k = 0; k < records.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(Block(records[k].start), c.blocks[k][0]);
      EXPECT_EQ(Block(records[k].middle), c.blocks[k][1]);
      EXPECT_EQ(Block(records[k].end), c.blocks[k][2]);
    }
  }
}

TEST(LandXmlRailwayData, OneElementAndCountMismatch) {
  LandXmlImEx object;
  RailwayDataSet set;
  set.AddRailwayDataText("85.0 80.0 0.0 0.0 0.0 0.0");
  std::vector<ElementRecord> records = {Boundary(400, 400, 0), Boundary(400, 400, 0)};
  // With one line and two arc boundaries of radius 400, both end blocks get 85 with the clockwise
  // flag set, while the second start stays unset.
  object.ApplyRailwayData(set, &records);
  EXPECT_EQ(Block(records[0].end), "85/1/0");
  EXPECT_EQ(Block(records[1].end), "85/1/0");
  EXPECT_EQ(Block(records[1].start), "-");
  // One record too many: nothing is set.
  records.push_back(Boundary(0, 0, 0));
  // The ends are reset first because the previous call filled them; otherwise stale values would
  // mask whether the mismatched call set anything.
  for (ElementRecord& r : records) r.end = ElementRailData();
  object.ApplyRailwayData(set, &records);
  for (const ElementRecord& r : records) EXPECT_EQ(Block(r.end), "-");
}
