/*
 * Wraps libxml2 as a small DOM whose text crosses the boundary as Windows-1252 and is held inside
 * as UTF-8. XmlDocument owns one xmlDoc, parsed by LoadBytes or made by CreateEmpty. XmlNode is a
 * handle of a node pointer and its document pointer, so every handle dies with the document's Free
 * or its next load. LoadBytes parses with per-context hooks that stop at a doctype, resolve no
 * entity and keep only the first error, then strips blank text under the root. SelectNodes
 * evaluates XPath with the prefixes the document registered, and ValidateXmlSchemaFile checks a
 * document against a self-contained schema file.
 */
#include <platform/xml.h>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <cstring>

#include <platform/files.h>
#include <platform/textconv.h>

namespace platform {

namespace {

// The one option of every parse: no network. Entity substitution, DTD
// loading and attribute defaults, validation, XInclude and the lifting of
// the size limits stay off, so the library's depth and size limits hold.
constexpr int kParseOptions = XML_PARSE_NONET;

// What a parse tells its SAX hooks.
struct ParseState {
  // Set by RefuseDoctype; LoadBytes tests it before well-formedness so a refused doctype is
  // reported as such.
  bool doctypeSeen = false;
  // Only the first message is kept, with trailing newlines cut; later errors, often consequences
  // of it, are dropped.
  std::string firstError;
};

// The hooks receive the parser context, whose _private LoadBytes points at a ParseState on its own
// stack for the length of the parse.
ParseState* StateOf(void* userData) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
  return ctxt == nullptr ? nullptr : static_cast<ParseState*>(ctxt->_private);
}

// A document type declaration ends the parse before its internal subset is
// read: nothing it could declare (entities, an external DTD) is processed.
void RefuseDoctype(void* userData, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
  if (ParseState* state = StateOf(userData)) state->doctypeSeen = true;
  xmlStopParser(ctxt);
}

// No entity is ever resolved: without a DTD there is none to resolve, and
// one that slipped past would otherwise be looked up by the library.
xmlEntityPtr ResolveNoEntity(void*, const xmlChar*) { return nullptr; }

// Errors are kept for the caller instead of going to the library's
// process-wide handler (standard error).
void KeepParseError(void* userData, xmlErrorPtr error) {
  ParseState* state = StateOf(userData);
  // A message already kept, or no state, means this error is not recorded.
  if (state == nullptr || error == nullptr || !state->firstError.empty()) return;
  if (error->message != nullptr) {
    state->firstError = error->message;
    while (!state->firstError.empty() && state->firstError.back() == '\n')
      state->firstError.pop_back();
  }
}

// Installed on XPath contexts so a bad expression only makes SelectNodes return false.
void IgnoreError(void*, xmlErrorPtr) {}

// Pointer casts between char and xmlChar; no bytes are converted.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const char* C(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Windows-1252 in, UTF-8 for the library.
std::string In(const char* text) { return Cp1252ToUtf8(text == nullptr ? "" : text); }
// A null library string comes back empty, so a missing value and an empty one read the same.
std::string Out(const xmlChar* text) { return text == nullptr ? "" : Utf8ToCp1252(C(text)); }

// Only space, tab, newline and carriage return count; null and empty text are blank.
bool IsBlank(const xmlChar* text) {
  if (text == nullptr) return true;
  for (; *text != 0; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  return true;
}

// Text nodes of white space only are layout, not content: the DOM keeps
// none of them (comments stay, they count as nodes).
void DropBlankText(xmlNodePtr node) {
  xmlNodePtr child = node->children;
  while (child != nullptr) {
    // next is read before the child can be unlinked and freed. Example: <a>\n  <b/>\n</a> leaves a
    // with b as its only child; CDATA of spaces stays, as only plain text nodes are checked.
    xmlNodePtr next = child->next;
    if (child->type == XML_TEXT_NODE && IsBlank(child->content)) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    } else if (child->type == XML_ELEMENT_NODE) {
      DropBlankText(child);
    }
    child = next;
  }
}

xmlNodePtr N(void* node) { return static_cast<xmlNodePtr>(node); }

// The attribute of an element by its qualified name ("xmlns" and
// "xmlns:p" name namespace declarations, which the library keeps apart).
bool FindAttribute(xmlNodePtr element, const char* name, std::string* value) {
  // Only elements carry attributes; anything else finds none.
  if (element == nullptr || element->type != XML_ELEMENT_NODE || name == nullptr) return false;
  const std::string qname = In(name);
  if (qname == "xmlns" || qname.rfind("xmlns:", 0) == 0) {
    // "xmlns" (size 5) gives a null prefix and matches the default declaration; "xmlns:p" gives
    // "p".
    const char* prefix = qname.size() > 5 ? qname.c_str() + 6 : nullptr;
    // Only declarations made on this element match, not ones inherited from ancestors.
    for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next) {
      const bool same = prefix == nullptr
                            ? ns->prefix == nullptr
                            : ns->prefix != nullptr && qname.substr(6) == C(ns->prefix);
      if (same) {
        if (value) *value = Out(ns->href);
        return true;
      }
    }
    return false;
  }
  // Ordinary attributes are compared as prefix:local, so "a" does not find "p:a".
  for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next) {
    std::string attrName;
    if (attr->ns != nullptr && attr->ns->prefix != nullptr) {
      attrName = C(attr->ns->prefix);
      attrName += ':';
    }
    attrName += C(attr->name);
    if (attrName == qname) {
      if (value) {
        // Gathers the attribute's text children into one newly allocated string, freed after
        // conversion.
        xmlChar* text = xmlNodeListGetString(element->doc, attr->children, 1);
        *value = Out(text);
        xmlFree(text);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

// ---- XmlNode ----

int XmlNode::NodeType() const {
  // Library node types without an own code, such as DTD or entity reference nodes, read as kNone.
  if (node_ == nullptr) return kNone;
  switch (N(node_)->type) {
    case XML_ELEMENT_NODE:
      return kElement;
    case XML_ATTRIBUTE_NODE:
      return kAttribute;
    case XML_TEXT_NODE:
      return kText;
    case XML_CDATA_SECTION_NODE:
      return kCData;
    case XML_PI_NODE:
      return kProcessingInstruction;
    case XML_COMMENT_NODE:
      return kComment;
    case XML_DOCUMENT_NODE:
      return kDocument;
    default:
      return kNone;
  }
}

std::string XmlNode::NodeName() const {
  if (node_ == nullptr) return "";
  xmlNodePtr n = N(node_);
  switch (n->type) {
    case XML_TEXT_NODE:
      return "#text";
    case XML_CDATA_SECTION_NODE:
      return "#cdata-section";
    case XML_COMMENT_NODE:
      return "#comment";
    case XML_DOCUMENT_NODE:
      return "#document";
    case XML_ELEMENT_NODE:
    // Elements and attributes report their qualified name, prefix included.
    case XML_ATTRIBUTE_NODE: {
      std::string name;
      if (n->ns != nullptr && n->ns->prefix != nullptr) {
        name = Out(n->ns->prefix);
        name += ':';
      }
      return name + Out(n->name);
    }
    default:
      // Processing instructions report their target.
      return Out(n->name);
  }
}

std::string XmlNode::Text() const {
  if (node_ == nullptr) return "";
  // For an element this is the text of all its descendants joined; the copy is freed here.
  xmlChar* text = xmlNodeGetContent(N(node_));
  std::string result = Out(text);
  xmlFree(text);
  return result;
}

XmlNode XmlNode::Parent() const {
  // Handles carry document_ so selections from any node still see the document's registered
  // prefixes.
  if (node_ == nullptr || N(node_)->parent == nullptr) return {};
  return XmlNode(N(node_)->parent, document_);
}

XmlNode XmlNode::FirstChild() const {
  // An attribute's children are its value text, and its siblings are other attributes; neither is
  // reached through navigation.
  if (node_ == nullptr || N(node_)->type == XML_ATTRIBUTE_NODE) return {};
  return N(node_)->children ? XmlNode(N(node_)->children, document_) : XmlNode();
}

XmlNode XmlNode::PreviousSibling() const {
  if (node_ == nullptr || N(node_)->type == XML_ATTRIBUTE_NODE) return {};
  return N(node_)->prev ? XmlNode(N(node_)->prev, document_) : XmlNode();
}

XmlNode XmlNode::NextSibling() const {
  if (node_ == nullptr || N(node_)->type == XML_ATTRIBUTE_NODE) return {};
  return N(node_)->next ? XmlNode(N(node_)->next, document_) : XmlNode();
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
  std::vector<XmlNode> children;
  // The loop ends at the first null handle that NextSibling returns.
  for (XmlNode child = FirstChild(); child; child = child.NextSibling()) children.push_back(child);
  return children;
}

bool XmlNode::HasChildNodes() const { return !FirstChild().IsNull(); }

bool XmlNode::GetAttribute(const char* name, std::string* value) const {
  return node_ != nullptr && FindAttribute(N(node_), name, value);
}

// A null value pointer only tests presence.
bool XmlNode::HasAttribute(const char* name) const { return GetAttribute(name, nullptr); }

bool XmlNode::SetAttribute(const char* name, const std::string& value) {
  if (node_ == nullptr || N(node_)->type != XML_ELEMENT_NODE || name == nullptr) return false;
  // Both name and value go through the Windows-1252 conversion; xmlSetProp replaces an existing
  // value or adds the attribute.
  return xmlSetProp(N(node_), X(In(name).c_str()), X(Cp1252ToUtf8(value).c_str())) != nullptr;
}

bool XmlNode::RemoveAttribute(const char* name) {
  if (node_ == nullptr || N(node_)->type != XML_ELEMENT_NODE || name == nullptr) return false;
  // xmlHasProp finds the attribute by name; none found returns false.
  xmlAttrPtr attr = xmlHasProp(N(node_), X(In(name).c_str()));
  return attr != nullptr && xmlRemoveProp(attr) == 0;
}

namespace {

// Moves every use of one declaration to another across the subtree, elements and their attributes
// alike; other node types carry none.
void RetargetNamespace(xmlNodePtr node, xmlNsPtr from, xmlNsPtr to) {
  if (node->type != XML_ELEMENT_NODE) return;
  if (node->ns == from) node->ns = to;
  for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next)
    if (attr->ns == from) attr->ns = to;
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
    RetargetNamespace(child, from, to);
}

// A namespace declared on a new element is dropped when the same address
// is already in scope with the same prefix at its new place, so that a
// written document declares each namespace once.
void ShareNamespace(xmlNodePtr child) {
  // Acts only when the child uses exactly one declaration of its own, the one its name is in.
  if (child->type != XML_ELEMENT_NODE || child->ns == nullptr || child->parent == nullptr) return;
  xmlNsPtr own = child->nsDef;
  if (own == nullptr || own != child->ns || own->next != nullptr) return;
  // The search starts at the new parent and walks up its ancestors. Example: under <r xmlns="u">,
  // an element made by CreateElement("x", "u") loses its own declaration and is written as <x/>.
  xmlNsPtr inScope = xmlSearchNs(child->doc, child->parent, own->prefix);
  if (inScope == nullptr || !xmlStrEqual(inScope->href, own->href)) return;
  // Everything below that uses the dropped declaration takes the one in
  // scope, before the dropped one is freed.
  RetargetNamespace(child, own, inScope);
  // Unhooked before freeing so the element no longer points at the released declaration.
  child->nsDef = nullptr;
  xmlFreeNs(own);
}

}  // namespace

XmlNode XmlNode::AppendChild(XmlNode child) {
  // The child must be unattached, of the same document, and the target an element; a node already
  // in the tree is refused, not moved.
  if (node_ == nullptr || child.node_ == nullptr || N(child.node_)->parent != nullptr ||
      N(child.node_)->doc != N(node_)->doc || N(node_)->type != XML_ELEMENT_NODE)
    return {};
  // A text child can be merged into a preceding text node and freed, so the handle is built from
  // the returned node, not from child.
  xmlNodePtr added = xmlAddChild(N(node_), N(child.node_));
  if (added == nullptr) return {};
  ShareNamespace(added);
  return XmlNode(added, document_);
}

XmlNode XmlNode::InsertBefore(XmlNode child, XmlNode reference) {
  // A null reference appends, as in the DOM.
  if (reference.node_ == nullptr) return AppendChild(child);
  // The reference must be a child of this node.
  if (node_ == nullptr || child.node_ == nullptr || N(child.node_)->parent != nullptr ||
      N(reference.node_)->parent != N(node_) || N(child.node_)->doc != N(node_)->doc)
    return {};
  xmlNodePtr added = xmlAddPrevSibling(N(reference.node_), N(child.node_));
  if (added == nullptr) return {};
  ShareNamespace(added);
  return XmlNode(added, document_);
}

bool XmlNode::SelectNodes(const char* xpath, std::vector<XmlNode>* out) const {
  // out is emptied even when the selection fails.
  if (out) out->clear();
  if (node_ == nullptr || xpath == nullptr || document_ == nullptr) return false;
  xmlXPathContextPtr context = xmlXPathNewContext(N(node_)->doc);
  if (context == nullptr) return false;
  // Errors of the expression stay here, not on standard error.
  context->error = IgnoreError;
  // Prefixes are registered anew on each call from SetSelectionNamespace's map.
  for (const auto& [prefix, address] : document_->namespaces_)
    xmlXPathRegisterNs(context, X(prefix.c_str()), X(address.c_str()));
  // Relative expressions start at this node; absolute ones at the document root.
  context->node = N(node_);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(X(In(xpath).c_str()), context);
  bool ok = false;
  // Only node-set results count as success; "count(//a)" yields a number and returns false.
  if (result != nullptr && result->type == XPATH_NODESET) {
    ok = true;
    if (out && result->nodesetval != nullptr) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlNodePtr n = result->nodesetval->nodeTab[i];
        // Namespace nodes are copies that die with the result: not handed out.
        if (n != nullptr && n->type != XML_NAMESPACE_DECL) out->push_back(XmlNode(n, document_));
      }
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return ok;
}

XmlNode XmlNode::SelectSingleNode(const char* xpath, bool* error) const {
  std::vector<XmlNode> nodes;
  const bool ok = SelectNodes(xpath, &nodes);
  // A false error with a null result means the expression matched nothing.
  if (error) *error = !ok;
  // The first node of the set, in document order.
  return nodes.empty() ? XmlNode() : nodes.front();
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() = default;

// Frees the tree, which every XmlNode handle into it points at.
XmlDocument::~XmlDocument() { Free(); }

void XmlDocument::Free() {
  if (doc_ != nullptr) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
  doc_ = nullptr;
  // Registered prefixes go too, so they must be set again after each load or CreateEmpty.
  namespaces_.clear();
}

XmlDocument::LoadResult XmlDocument::LoadFile(const char* path) {
  std::string bytes;
  // A failed read still frees the previous document.
  if (path == nullptr || !ReadFileContents(path, &bytes)) {
    Free();
    lastError_ = "file could not be read";
    return LoadResult::kUnreadable;
  }
  return LoadBytes(bytes);
}

XmlDocument::LoadResult XmlDocument::LoadBytes(const std::string& bytes) {
  Free();
  lastError_.clear();
  // The library takes the length as an int.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    lastError_ = "document too large";
    return LoadResult::kNotWellFormed;
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) {
    lastError_ = "out of memory";
    return LoadResult::kNotWellFormed;
  }
  ParseState state;
  // Safe to point at the stack: the context is freed below, before state goes out of scope.
  ctxt->_private = &state;
  // The hooks of this one parse; the library's defaults elsewhere stay.
  ctxt->sax->internalSubset = RefuseDoctype;
  ctxt->sax->getEntity = ResolveNoEntity;
  ctxt->sax->getParameterEntity = ResolveNoEntity;
  ctxt->sax->serror = KeepParseError;
  // Plain-text handlers are cleared so errors reach only the structured hook and nothing prints.
  ctxt->sax->error = nullptr;
  ctxt->sax->warning = nullptr;
  ctxt->vctxt.error = nullptr;
  ctxt->vctxt.warning = nullptr;
  // No URL and no encoding: the declared or detected encoding of the bytes is used.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                    nullptr, kParseOptions);
  // Read before the context is freed.
  const bool wellFormed = ctxt->wellFormed != 0;
  xmlFreeParserCtxt(ctxt);
  if (state.doctypeSeen) {
    if (doc != nullptr) xmlFreeDoc(doc);
    lastError_ = "document type declarations are not accepted";
    return LoadResult::kDoctypeRefused;
  }
  if (doc == nullptr || !wellFormed) {
    if (doc != nullptr) xmlFreeDoc(doc);
    lastError_ = state.firstError.empty() ? "not a well-formed document" : state.firstError;
    return LoadResult::kNotWellFormed;
  }
  // Only content under the root is stripped; comments and instructions outside it stay.
  if (xmlNodePtr root = xmlDocGetRootElement(doc)) DropBlankText(root);
  doc_ = doc;
  return LoadResult::kOk;
}

void XmlDocument::CreateEmpty() {
  Free();
  // A document with no root; registered prefixes were cleared by Free.
  doc_ = xmlNewDoc(X("1.0"));
}

XmlNode XmlDocument::DocumentElement() const {
  if (doc_ == nullptr) return {};
  xmlNodePtr root = xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_));
  return root ? XmlNode(root, this) : XmlNode();
}

bool XmlDocument::SetDocumentElement(XmlNode root) {
  if (doc_ == nullptr || root.node_ == nullptr || N(root.node_)->type != XML_ELEMENT_NODE ||
      N(root.node_)->doc != doc_ || N(root.node_)->parent != nullptr)
    return false;
  // The previous root is detached and freed with its whole subtree.
  xmlNodePtr old = xmlDocSetRootElement(static_cast<xmlDocPtr>(doc_), N(root.node_));
  if (old != nullptr) xmlFreeNode(old);
  return true;
}

XmlNode XmlDocument::CreateElement(const char* name, const char* namespaceUri) {
  if (doc_ == nullptr || name == nullptr || *name == 0) return {};
  const std::string qname = In(name);
  std::string prefix;
  std::string local = qname;
  // Split at the first colon: "p:item" gives prefix p and local name item.
  if (const size_t colon = qname.find(':'); colon != std::string::npos) {
    prefix = qname.substr(0, colon);
    local = qname.substr(colon + 1);
  }
  xmlNodePtr node = xmlNewDocNode(static_cast<xmlDocPtr>(doc_), nullptr, X(local.c_str()), nullptr);
  if (node == nullptr) return {};
  // Without a namespace address the prefix is dropped, so "p:item" makes an element named item.
  if (namespaceUri != nullptr && *namespaceUri != 0) {
    // The declaration is placed on the new element itself; ShareNamespace may drop it when the
    // element is inserted.
    xmlNsPtr ns =
        xmlNewNs(node, X(In(namespaceUri).c_str()), prefix.empty() ? nullptr : X(prefix.c_str()));
    xmlSetNs(node, ns);
  }
  return XmlNode(node, this);
}

XmlNode XmlDocument::CreateTextNode(const std::string& text) {
  if (doc_ == nullptr) return {};
  xmlNodePtr node = xmlNewDocText(static_cast<xmlDocPtr>(doc_), X(Cp1252ToUtf8(text).c_str()));
  return node ? XmlNode(node, this) : XmlNode();
}

XmlNode XmlDocument::CreateComment(const std::string& text) {
  if (doc_ == nullptr) return {};
  xmlNodePtr node = xmlNewDocComment(static_cast<xmlDocPtr>(doc_), X(Cp1252ToUtf8(text).c_str()));
  return node ? XmlNode(node, this) : XmlNode();
}

// An empty prefix is ignored; a null address maps the prefix to empty text, and a repeated prefix
// overwrites.
void XmlDocument::SetSelectionNamespace(const char* prefix, const char* namespaceUri) {
  if (prefix == nullptr || *prefix == 0) return;
  namespaces_[In(prefix)] = In(namespaceUri);
}

std::string XmlDocument::ToBytes(bool indent) const {
  if (doc_ == nullptr) return "";
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return "";
  // The output is UTF-8 bytes, not Windows-1252; XML_SAVE_FORMAT adds indentation.
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", indent ? XML_SAVE_FORMAT : 0);
  std::string bytes;
  if (save != nullptr) {
    xmlSaveDoc(save, static_cast<xmlDocPtr>(doc_));
    xmlSaveClose(save);
    // Copied out before the buffer is freed.
    bytes.assign(C(xmlBufferContent(buffer)), static_cast<size_t>(xmlBufferLength(buffer)));
  }
  xmlBufferFree(buffer);
  return bytes;
}

// ---- schema validation ----

namespace {

// Same first-message rule as KeepParseError, for the schema parser and validator.
void KeepSchemaError(void* userData, xmlErrorPtr error) {
  auto* first = static_cast<std::string*>(userData);
  if (first == nullptr || error == nullptr || error->message == nullptr || !first->empty()) return;
  *first = error->message;
  while (!first->empty() && first->back() == '\n') first->pop_back();
}

}  // namespace

bool ValidateXmlSchemaFile(const XmlDocument& document, const char* schemaPath,
                           std::string* error) {
  std::string message;
  // A message collected from the library wins over the fixed text.
  auto fail = [&](const char* text) {
    if (error) *error = message.empty() ? text : message;
    return false;
  };
  if (document.doc_ == nullptr) return fail("no document");
  XmlDocument schemaDocument;
  // Loaded through LoadFile, so the schema gets the same doctype refusal and no network access.
  if (schemaDocument.LoadFile(schemaPath) != XmlDocument::LoadResult::kOk)
    return fail("schema could not be loaded");
  // A schema that pulls in others would make the library open them.
  schemaDocument.SetSelectionNamespace("xs", "http://www.w3.org/2001/XMLSchema");
  std::vector<XmlNode> pulls;
  // The xs prefix is bound here to the XML Schema address, so the query matches whatever prefix
  // the file uses; an absolute path searches the whole schema.
  schemaDocument.DocumentElement().SelectNodes("//xs:import|//xs:include|//xs:redefine", &pulls);
  if (!pulls.empty()) return fail("schema imports or includes other schemas");

  // Built from the already parsed tree rather than from the path.
  xmlSchemaParserCtxtPtr parser =
      xmlSchemaNewDocParserCtxt(static_cast<xmlDocPtr>(schemaDocument.doc_));
  if (parser == nullptr) return fail("schema could not be loaded");
  xmlSchemaSetParserStructuredErrors(parser, KeepSchemaError, &message);
  xmlSchemaPtr schema = xmlSchemaParse(parser);
  // The parsed schema outlives its parser context.
  xmlSchemaFreeParserCtxt(parser);
  if (schema == nullptr) return fail("schema could not be parsed");
  xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
  int result = -1;
  if (validator != nullptr) {
    xmlSchemaSetValidStructuredErrors(validator, KeepSchemaError, &message);
    // Zero means valid; result stays -1 when no validator could be made, which also fails.
    result = xmlSchemaValidateDoc(validator, static_cast<xmlDocPtr>(document.doc_));
    xmlSchemaFreeValidCtxt(validator);
  }
  xmlSchemaFree(schema);
  if (result != 0) return fail("document is not valid");
  return true;
}

}  // namespace platform
