/*
 * Exercises LandXmlImEx's document layer: loading fixtures and reading the namespace prefix and
 * version, turning exact unit names in a Metric element into conversion factors, parsing numbers
 * from text and attributes, and the order of the load hooks on good and failed loads.
 * RecordingDocument overrides the three hooks and logs each call in its vector. It passes on to
 * the base for BeforeLoad and ReadAlignmentCant. The last test checks fixtures against a local
 * schema subset.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include <platform/xml.h>
#include <survey/CqSporopElementList.h>

#include "LandXmlImEx.h"
#include "landxml_fixture.h"

using namespace landxmltest;

namespace {

constexpr double kPi = std::numbers::pi;

// Records the order of the three hooks.
class RecordingDocument : public LandXmlImEx {
 public:
  std::vector<std::string> calls;
  void BeforeLoad(const char* path) override {
    calls.push_back(std::string("before ") + path);
    LandXmlImEx::BeforeLoad(path);
  }
  // Only the flag is recorded here; the base AfterLoad is not called.
  void AfterLoad(bool loaded) override { calls.push_back(loaded ? "after 1" : "after 0"); }
  void ReadAlignmentCant(const std::string& name, platform::XmlNode alignment) override {
    calls.push_back("cant " + name);
    LandXmlImEx::ReadAlignmentCant(name, alignment);
  }
};

}  // namespace

TEST(LandXmlDocument, NamespaceAndVersion) {
  struct Case {
    const char* file;
    const char* prefix;
    int minor;
  } cases[] = {
      {"alignment_1_1.xml", "lx:", 1},
      {"points_feet_1_0.xml", "lx:", 1},  // in a namespace the version is not found
      {"alignment_plain.xml", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LandXmlImEx document;
    ASSERT_TRUE(document.LoadLandXml(Fixture(c.file).c_str(), true));
    EXPECT_TRUE(document.Loaded());
    // The prefix is "lx:" for both namespaced fixtures and empty for the plain one.
    EXPECT_EQ(document.SelectionPrefix(), c.prefix);
    EXPECT_EQ(document.VersionMajor(), 1);
    EXPECT_EQ(document.VersionMinor(), c.minor);
  }
}

TEST(LandXmlDocument, UnitsByExactName) {
  testsupport::TempDir dir;
  struct Case {
    const char* linear;
    const char* angular;
    double linearFactor, angularFactor;
    bool dms;
  } cases[] = {
      {"meter", "radians", 1.0, 1.0, false},
      {"millimeter", "grads", 0.001, kPi / 200, false},
      {"centimeter", "decimal degrees", 0.01, kPi / 180, false},
      {"kilometer", "decimal degrees dd.mm.ss", 1000.0, kPi / 180, true},
      {"foot", "radians", 0.3048, 1.0, false},
      {"USSurveyFoot", "radians", 1200.0 / 3937.0, 1.0, false},
      {"inch", "radians", 0.0254, 1.0, false},
      {"mile", "radians", 1609.344, 1.0, false},
      // Leading parts of names, empty texts and other cases name nothing.
      {"", "", 1.0, 1.0, false},
      {"m", "decimal", 1.0, 1.0, false},
      {"Foot", "Radians", 1.0, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.linear << "' '" << c.angular << "'");
    // Area and volume units get dummy names because only the linear and angular names affect the
    // factors.
    const std::string units = std::string("<Metric linearUnit=\"") + c.linear +
                              "\" areaUnit=\"a\" volumeUnit=\"v\" angularUnit=\"" + c.angular +
                              "\"/>";
    LandXmlImEx document;
    ASSERT_TRUE(document.LoadLandXml(WriteFile(dir, Document("", true, units)).c_str(), true));
    EXPECT_DOUBLE_EQ(document.LinearFactor(), c.linearFactor);
    EXPECT_DOUBLE_EQ(document.AngularFactor(), c.angularFactor);
    EXPECT_EQ(document.DegreeMinuteSecond(), c.dms);
    // ConvertLinear multiplies by the linear factor, for example 2 millimeters gives 0.002.
    EXPECT_DOUBLE_EQ(document.ConvertLinear(2.0), 2.0 * c.linearFactor);
  }
  LandXmlImEx none;
  ASSERT_TRUE(none.LoadLandXml(WriteFile(dir, Document("")).c_str(), true));
  // A document written without a Metric element makes ReadUnits report failure.
  EXPECT_FALSE(none.ReadUnits(none.Document().DocumentElement()));
}

TEST(LandXmlDocument, NumbersAndAttributes) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {" 1,25 ", true, 1.25}, {" 1.25 ", true, 1.25}, {"abc", false, 0.0},   {"1.5 2.5", true, 1.5},
      {"-2e3", true, -2000},  {"1e999", false, 0.0},  {"1.5abc", true, 1.5}, {"   ", false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at 7 shows whether a call wrote to the value: failures above leave 0, not 7.
    double value = 7.0;
    EXPECT_EQ(LandXmlImEx::ParseDouble(&value, c.text), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
  double value = 7.0;
  EXPECT_FALSE(LandXmlImEx::ParseDouble(&value, ""));  // untouched
  EXPECT_DOUBLE_EQ(value, 7.0);
  // A 600-digit text is refused and the value is zeroed, unlike the empty text.
  EXPECT_FALSE(LandXmlImEx::ParseDouble(&value, std::string(600, '1')));
  EXPECT_DOUBLE_EQ(value, 0.0);
  double a = 1, b = 1, c = 1;
  EXPECT_TRUE(LandXmlImEx::ParseDouble(&a, &b, "3 4"));
  EXPECT_DOUBLE_EQ(b, 4.0);
  // Asking for three numbers from two fails and zeroes the first output.
  EXPECT_FALSE(LandXmlImEx::ParseDouble(&a, &b, &c, "3 4"));
  EXPECT_DOUBLE_EQ(a, 0.0);

  platform::XmlDocument xml;
  ASSERT_EQ(xml.LoadBytes("<e n=\"2,5\" t=\"abc\"/>"), platform::XmlDocument::LoadResult::kOk);
  const platform::XmlNode e = xml.DocumentElement();
  value = 7.0;
  // A missing attribute leaves the value alone, while an unparsable one zeroes it.
  EXPECT_FALSE(LandXmlImEx::GetAttributeDouble(&value, e, "missing"));
  EXPECT_DOUBLE_EQ(value, 7.0);
  EXPECT_FALSE(LandXmlImEx::GetAttributeDouble(&value, e, "t"));
  EXPECT_DOUBLE_EQ(value, 0.0);
  EXPECT_TRUE(LandXmlImEx::GetAttributeDouble(&value, e, "n"));
  EXPECT_DOUBLE_EQ(value, 2.5);
  // Halves round away from zero: -2.5 at 0 decimals gives -3.
  EXPECT_DOUBLE_EQ(LandXmlImEx::RoundToDecimals(-2.5, 0), -3.0);
  EXPECT_DOUBLE_EQ(LandXmlImEx::RoundToDecimals(1.0000005, 6), 1.000001);
}

TEST(LandXmlDocument, HooksAndFailedLoads) {
  testsupport::TempDir dir;
  {
    SCOPED_TRACE("a missing file: no AfterLoad");
    RecordingDocument document;
    // BeforeLoad is logged before the disk read fails, and AfterLoad is not reached.
    EXPECT_FALSE(document.LoadLandXml("/no/such/file.xml", true));
    EXPECT_EQ(document.LastError(), "Could not load file from disk");
    EXPECT_FALSE(document.Loaded());
    EXPECT_EQ(document.calls, std::vector<std::string>{"before /no/such/file.xml"});
  }
  {
    SCOPED_TRACE("a document type declaration refuses the file");
    // This file is the target of an external entity, so the load must refuse the document type
    // declaration rather than pull its point in.
    const std::string secret = WriteFile(dir, "<CgPoint name=\"s\">1 2</CgPoint>", "secret.xml");
    const std::string path =
        WriteFile(dir, "<!DOCTYPE LandXML [<!ENTITY s SYSTEM \"file://" + secret +
                           "\">]><LandXML><CgPoints>&s;</CgPoints></LandXML>");
    RecordingDocument document;
    EXPECT_FALSE(document.LoadLandXml(path.c_str(), true));
    EXPECT_EQ(document.LastError(), "Could not load file from disk");
    // As with a missing file, only BeforeLoad is logged.
    EXPECT_EQ(document.calls.size(), 1u);
  }
  {
    SCOPED_TRACE("hooks in order, the cant handler per alignment with cant");
    CqSporopElementList horizontal(1);
    DT_Nodeliste vertical(1);
    RecordingDocument document;
    const std::string path = Fixture("alignment_1_1.xml");
    document.ImportLandXmlAlignment(path.c_str(), &horizontal, &vertical);
    // The import runs BeforeLoad, then one cant read for alignment "Main", then AfterLoad with
    // true.
    EXPECT_EQ(document.calls, (std::vector<std::string>{"before " + path, "cant Main", "after 1"}));
  }
  {
    SCOPED_TRACE("the schema is never fetched; the load goes on");
    LandXmlImEx document;
    EXPECT_TRUE(document.LoadLandXml(Fixture("alignment_1_1.xml").c_str(), true));
    // The load still succeeds, but LastError keeps the schema message and explicit validation
    // fails.
    EXPECT_EQ(document.LastError(), "Could not load schema! Validation impossible.");
    EXPECT_FALSE(document.ValidateLandXmlSchema());
  }
}

TEST(LandXmlDocument, FixturesMatchOurSchema) {
  const std::string schema = Fixture("landxml-1.1-subset.xsd");
  platform::XmlDocument xml;
  std::string error;
  ASSERT_EQ(xml.LoadFile(Fixture("alignment_1_1.xml").c_str()),
            platform::XmlDocument::LoadResult::kOk);
  // The error string carries the validator's message when a fixture breaks the schema.
  EXPECT_TRUE(platform::ValidateXmlSchemaFile(xml, schema.c_str(), &error)) << error;
  // The schema does check: a curve turning neither way is refused.
  ASSERT_EQ(xml.LoadBytes(Document(Alignments(
                Alignment("<Curve rot=\"left\"><Start>0 0</Start><End>1 0</End></Curve>")))),
            platform::XmlDocument::LoadResult::kOk);
  // "left" is not an allowed rotation, so the loaded bytes fail validation.
  EXPECT_FALSE(platform::ValidateXmlSchemaFile(xml, schema.c_str(), &error));
}
