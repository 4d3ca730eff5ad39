#pragma once
// The XML layer: a DOM document with XPath 1.0 selections, in place of the
// COM parser the exchange formats were written against. Files are read as
// bytes and parsed in memory without network access; a document type
// declaration stops the parse, so that no external entity, no DTD and no
// entity expansion is ever processed (the exchange formats need none).
// Texts are Windows-1252 on this side of the layer and UTF-8 inside it. No
// process-wide setting of the XML library is touched: a host may use it too.
// Nothing here throws; failures are results.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <platform/export.h>

namespace platform {

class XmlDocument;

// A node of a document: a handle that is valid while its document lives and
// the node stays in it. A default handle is the null node; every operation
// on it answers "nothing" (empty text, no children, false).
class PLATFORM_API XmlNode {
 public:
  // Node types as the DOM numbers them.
  enum Type : int {
    kNone = 0,
    kElement = 1,
    kAttribute = 2,
    kText = 3,
    kCData = 4,
    kProcessingInstruction = 7,
    kComment = 8,
    kDocument = 9,
  };

  XmlNode() = default;
  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const XmlNode& other) const { return node_ == other.node_; }

  int NodeType() const;
  // The qualified name ("lx:Curve", "Curve", "#text", "#comment").
  std::string NodeName() const;
  // The text of the node and of every text below it (an attribute: its
  // value).
  std::string Text() const;

  XmlNode Parent() const;
  XmlNode FirstChild() const;
  XmlNode PreviousSibling() const;
  XmlNode NextSibling() const;
  // Every child node in order (elements, texts, comments).
  std::vector<XmlNode> ChildNodes() const;
  bool HasChildNodes() const;

  // Attributes of an element, by qualified name. GetAttribute is false, value
  // untouched, when the element has none of that name.
  bool GetAttribute(const char* name, std::string* value) const;
  bool HasAttribute(const char* name) const;
  bool SetAttribute(const char* name, const std::string& value);
  bool RemoveAttribute(const char* name);

  // child (a node of the same document not in the tree, e.g. from
  // CreateElement) becomes the last child, or the one before reference.
  // The child handed in is returned; the null node on failure.
  XmlNode AppendChild(XmlNode child);
  XmlNode InsertBefore(XmlNode child, XmlNode reference);

  // XPath 1.0 selections relative to this node, with the prefixes the
  // document has registered. false (out empty) when the expression is not
  // valid XPath, names an undeclared prefix or gives no node set.
  bool SelectNodes(const char* xpath, std::vector<XmlNode>* out) const;
  // The first node of the selection; the null node when there is none.
  // *error (when given) tells an invalid expression from an empty result.
  XmlNode SelectSingleNode(const char* xpath, bool* error = nullptr) const;

 private:
  friend class XmlDocument;
  XmlNode(void* node, const XmlDocument* document) : node_(node), document_(document) {}
  void* node_ = nullptr;
  const XmlDocument* document_ = nullptr;
};

class PLATFORM_API XmlDocument {
 public:
  enum class LoadResult {
    kOk,
    kUnreadable,      // the file could not be read
    kNotWellFormed,   // the bytes are not a well-formed document
    kDoctypeRefused,  // a document type declaration stopped the parse
  };

  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the document by the file's (read through ReadFileContents).
  LoadResult LoadFile(const char* path);
  // Replaces the document by the bytes given (any encoding its declaration
  // names; UTF-8 by default).
  LoadResult LoadBytes(const std::string& bytes);
  // Starts an empty document.
  void CreateEmpty();
  bool IsLoaded() const { return doc_ != nullptr; }
  // The reason of the last failed load, in the XML library's words.
  const std::string& LastError() const { return lastError_; }

  XmlNode DocumentElement() const;
  // root (made by CreateElement) becomes the root element.
  bool SetDocumentElement(XmlNode root);
  // A new element outside the tree, in the namespace given (NULL or "": no
  // namespace). The name may carry a prefix.
  XmlNode CreateElement(const char* name, const char* namespaceUri = nullptr);
  XmlNode CreateTextNode(const std::string& text);
  XmlNode CreateComment(const std::string& text);

  // The prefix that XPath selections use for the namespace (replacing an
  // earlier binding of the prefix).
  void SetSelectionNamespace(const char* prefix, const char* namespaceUri);

  // The document as UTF-8 bytes with its declaration; indent breaks lines
  // and indents elements that hold no text.
  std::string ToBytes(bool indent) const;

 private:
  friend class XmlNode;
  friend PLATFORM_API bool ValidateXmlSchemaFile(const XmlDocument& document,
                                                 const char* schemaPath, std::string* error);
  void Free();
  void* doc_ = nullptr;
  std::map<std::string, std::string> namespaces_;  // prefix -> address
  std::string lastError_;
};

// Checks the document against an XML schema document of our own, read from
// a local file (a schema with imports or includes is refused). false with
// the first complaint in error (when given).
PLATFORM_API bool ValidateXmlSchemaFile(const XmlDocument& document, const char* schemaPath,
                                        std::string* error);

}  // namespace platform
