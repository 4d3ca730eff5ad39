/*
 * Exercises XmlDocument: loading from a file or from bytes, which drops blank text, keeps comments
 * and hands text out as Windows-1252. It covers XPath selection, which needs a prefix registered
 * through SetSelectionNamespace once the document has a default namespace, and the refusal of
 * every document type declaration. It also builds documents in memory, serialises them and loads
 * them back, and validates a document against schema files on disk.
 */
#include <platform/files.h>
#include <platform/xml.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <testsupport/tempdir.h>

using platform::XmlDocument;
using platform::XmlNode;
using Result = platform::XmlDocument::LoadResult;

namespace {

// kSample carries a default namespace, a comment, a UTF-8 attribute, an empty Item and a
// blank-only Item inside Group, so each loading rule has something to act on.
constexpr const char* kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Root xmlns=\"urn:test:one\" version=\"2.5\">\n"
    "  <!-- made by hand -->\n"
    "  <Item name=\"a\" code=\"K\xC3\xB8r\">1.5 2.5</Item>\n"
    "  <Item name=\"b\"/>\n"
    "  <Group><Item name=\"c\">  </Item></Group>\n"
    "</Root>\n";

// Returns the node names in document order; a comment appears as "#comment".
std::vector<std::string> Names(const std::vector<XmlNode>& nodes) {
  std::vector<std::string> names;
  for (const XmlNode& n : nodes) names.push_back(n.NodeName());
  return names;
}

}  // namespace

TEST(Xml, LoadsFileWithoutBlankTextKeepingComments) {
  testsupport::TempDir dir;
  const std::string path = dir.File("sample.xml");
  ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), kSample, false));
  XmlDocument doc;
  ASSERT_EQ(doc.LoadFile(path.c_str()), Result::kOk) << doc.LastError();

  const XmlNode root = doc.DocumentElement();
  EXPECT_EQ(root.NodeName(), "Root");
  EXPECT_EQ(root.NodeType(), XmlNode::kElement);
  EXPECT_EQ(Names(root.ChildNodes()),
            (std::vector<std::string>{"#comment", "Item", "Item", "Group"}));
  // Index 1, because the comment is child 0.
  const XmlNode first = root.ChildNodes()[1];
  std::string value;
  ASSERT_TRUE(first.GetAttribute("code", &value));
  EXPECT_EQ(value, "K\xF8r");  // Windows-1252 outside
  EXPECT_EQ(first.Text(), "1.5 2.5");
  // For a missing attribute GetAttribute returns false and leaves *value as it was.
  EXPECT_FALSE(first.GetAttribute("missing", &value));
  EXPECT_EQ(value, "K\xF8r");  // untouched
  ASSERT_TRUE(root.GetAttribute("xmlns", &value));
  EXPECT_EQ(value, "urn:test:one");
  EXPECT_EQ(first.PreviousSibling().NodeType(), XmlNode::kComment);
  EXPECT_EQ(first.NextSibling().NextSibling().NodeName(), "Group");
  // A blank text inside an element is gone too.
  const XmlNode innerItem = root.ChildNodes()[3].FirstChild();
  EXPECT_FALSE(innerItem.HasChildNodes());
  EXPECT_EQ(innerItem.Text(), "");
}

TEST(Xml, SelectsThroughRegisteredPrefixOnly) {
  XmlDocument doc;
  ASSERT_EQ(doc.LoadBytes(kSample), Result::kOk);
  const XmlNode root = doc.DocumentElement();
  std::vector<XmlNode> nodes;
  bool error = false;

  // In a namespace, plain names match nothing and an unknown prefix is an
  // error of the expression.
  EXPECT_TRUE(root.SelectNodes("Item", &nodes));
  EXPECT_TRUE(nodes.empty());
  EXPECT_FALSE(root.SelectNodes("lx:Item", &nodes));
  EXPECT_TRUE(root.SelectSingleNode("lx:Item", &error).IsNull());
  EXPECT_TRUE(error);

  doc.SetSelectionNamespace("lx", "urn:test:one");
  ASSERT_TRUE(root.SelectNodes("lx:Item", &nodes));
  EXPECT_EQ(nodes.size(), 2u);
  // A path may end at an attribute; Text of an attribute node is its value.
  EXPECT_EQ(root.SelectSingleNode("lx:Group/lx:Item/@name").Text(), "c");
  const XmlNode attr = nodes[0].SelectSingleNode("@code", &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(attr.NodeType(), XmlNode::kAttribute);
  EXPECT_EQ(attr.Text(), "K\xF8r");
  // A valid expression that matches nothing gives a null node with no error, unlike the unknown
  // prefix above.
  EXPECT_EQ(root.SelectSingleNode("lx:Nothing", &error).IsNull(), true);
  EXPECT_FALSE(error);
  EXPECT_FALSE(root.SelectNodes("lx:Item[", &nodes));        // not XPath
  // An expression that yields a number rather than nodes fails like a syntax error.
  EXPECT_FALSE(root.SelectNodes("count(lx:Item)", &nodes));  // not a node set
}

TEST(Xml, PlainNamesWithoutNamespaceAndUnreadableInput) {
  XmlDocument doc;
  ASSERT_EQ(doc.LoadBytes("<LandXML version=\"1.0\"><Units/></LandXML>"), Result::kOk);
  EXPECT_EQ(doc.DocumentElement().SelectSingleNode("/LandXML/@version").Text(), "1.0");
  EXPECT_EQ(doc.DocumentElement().SelectSingleNode("Units").NodeName(), "Units");

  // A failed load leaves no document: IsLoaded is false and DocumentElement is null.
  EXPECT_EQ(doc.LoadFile("/no/such/folder/file.xml"), Result::kUnreadable);
  EXPECT_FALSE(doc.IsLoaded());
  EXPECT_TRUE(doc.DocumentElement().IsNull());
  // Each text, the empty one included, gives kNotWellFormed and a non-empty message.
  for (const char* bad : {"", "<a>", "<a></b>", "<a>&undeclared;</a>", "text"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(doc.LoadBytes(bad), Result::kNotWellFormed);
    EXPECT_FALSE(doc.LastError().empty());
  }
  // Windows-1252 bytes under their declaration come out as they went in.
  ASSERT_EQ(doc.LoadBytes("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a n=\"\xE6\x80\"/>"),
            Result::kOk);
  std::string value;
  ASSERT_TRUE(doc.DocumentElement().GetAttribute("n", &value));
  EXPECT_EQ(value, "\xE6\x80");
}

// Each text carries a DOCTYPE. The cases are an external entity naming a local file, a DTD by URL,
// a parameter entity, and nested entities where b to j each hold ten copies of the one before, so
// &j; would expand to 10^9 copies of "ha". The last is a bare DOCTYPE. Every one must give
// kDoctypeRefused, leave nothing loaded and keep the file's contents out of the error.
TEST(Xml, EveryDocumentTypeDeclarationIsRefusedBeforeAnythingIsRead) {
  testsupport::TempDir dir;
  const std::string secret = dir.File("secret.txt");
  ASSERT_TRUE(platform::ReplaceFileContents(secret.c_str(), "TOP-SECRET", false));
  const std::string externalEntity =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
      "\">]><r>&x;</r>";
  const std::string dtdByUrl =
      "<?xml version=\"1.0\"?><!DOCTYPE LandXML SYSTEM \"http://127.0.0.1:9/landxml.dtd\">"
      "<LandXML/>";
  const std::string parameterEntity =
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + secret + "\"> %p;]><r/>";
  std::string laughs = "<!DOCTYPE r [<!ENTITY a \"ha\">";
  for (char c = 'b'; c <= 'j'; ++c) {
    laughs += "<!ENTITY ";
    laughs += c;
    laughs += " \"";
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><r>&j;</r>";
  const std::string emptyDoctype = "<!DOCTYPE r><r/>";

  for (const std::string& text :
       {externalEntity, dtdByUrl, parameterEntity, laughs, emptyDoctype}) {
    SCOPED_TRACE(text);
    XmlDocument doc;
    EXPECT_EQ(doc.LoadBytes(text), Result::kDoctypeRefused);
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_EQ(doc.LastError().find("SECRET"), std::string::npos);
  }
}

TEST(Xml, CreatesDocumentsThatReadBack) {
  XmlDocument doc;
  doc.CreateEmpty();
  const char* ns = "urn:test:two";
  // Elements are created in ns. SetDocumentElement makes root the top of the tree.
  XmlNode root = doc.CreateElement("Root", ns);
  ASSERT_TRUE(doc.SetDocumentElement(root));
  // A subtree built apart and hung in later keeps its namespace.
  XmlNode second = doc.CreateElement("Second", ns);
  second.AppendChild(doc.CreateElement("Inner", ns));
  // AppendChild returns the node as placed in the tree, so second is reassigned to that result.
  second = root.AppendChild(second);
  XmlNode first = root.InsertBefore(doc.CreateElement("First", ns), second);
  ASSERT_FALSE(first.IsNull());
  // The value is given in Windows-1252 and read back in that form at 873.
  EXPECT_TRUE(first.SetAttribute("name", "\xC6gir"));
  EXPECT_TRUE(first.SetAttribute("gone", "x"));
  EXPECT_TRUE(first.RemoveAttribute("gone"));
  EXPECT_FALSE(first.RemoveAttribute("gone"));
  second.AppendChild(doc.CreateTextNode("1 2"));
  root.AppendChild(doc.CreateComment("note"));
  // A node already in the tree is not appended twice.
  EXPECT_TRUE(root.AppendChild(first).IsNull());

  // ToBytes(true) output must load back. After "<First" no xmlns appears, because children share
  // the root's declaration.
  const std::string bytes = doc.ToBytes(true);
  EXPECT_EQ(bytes.find("xmlns", bytes.find("<First")), std::string::npos) << bytes;
  XmlDocument back;
  ASSERT_EQ(back.LoadBytes(bytes), Result::kOk) << bytes;
  back.SetSelectionNamespace("n", ns);
  const XmlNode r = back.DocumentElement();
  EXPECT_EQ(Names(r.ChildNodes()), (std::vector<std::string>{"First", "Second", "#comment"}));
  EXPECT_EQ(r.SelectSingleNode("n:First/@name").Text(), "\xC6gir");
  EXPECT_EQ(r.SelectSingleNode("n:Second").Text(), "1 2");
  EXPECT_FALSE(r.SelectSingleNode("n:Second/n:Inner").IsNull());
}

// The first schema wants r containing doubles named p. The second imports from a network location,
// and validating against it fails, as does a missing schema file. Text that is not a double
// ("abc") fails too, and error is filled in.
TEST(Xml, ValidatesAgainstLocalSchema) {
  testsupport::TempDir dir;
  const std::string xsd = dir.File("small.xsd");
  ASSERT_TRUE(platform::ReplaceFileContents(
      xsd.c_str(),
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
      "<xs:element name=\"r\"><xs:complexType><xs:sequence>"
      "<xs:element name=\"p\" type=\"xs:double\" maxOccurs=\"unbounded\"/>"
      "</xs:sequence></xs:complexType></xs:element></xs:schema>",
      false));
  const std::string importing = dir.File("importing.xsd");
  ASSERT_TRUE(platform::ReplaceFileContents(
      importing.c_str(),
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
      "<xs:import namespace=\"urn:x\" schemaLocation=\"http://127.0.0.1:9/x.xsd\"/></xs:schema>",
      false));
  XmlDocument doc;
  std::string error;
  ASSERT_EQ(doc.LoadBytes("<r><p>1.5</p><p>2</p></r>"), Result::kOk);
  EXPECT_TRUE(platform::ValidateXmlSchemaFile(doc, xsd.c_str(), &error)) << error;
  EXPECT_FALSE(platform::ValidateXmlSchemaFile(doc, importing.c_str(), &error));
  EXPECT_FALSE(platform::ValidateXmlSchemaFile(doc, dir.File("none.xsd").c_str(), &error));
  ASSERT_EQ(doc.LoadBytes("<r><p>abc</p></r>"), Result::kOk);
  EXPECT_FALSE(platform::ValidateXmlSchemaFile(doc, xsd.c_str(), &error));
  EXPECT_FALSE(error.empty());
}
