/*
 * Reads a LandXML file into the object and holds the helpers that turn attribute text into
 * numbers, and numbers into attribute text. LoadLandXml calls BeforeLoad, the schema check, the
 * file load, SetSelectionNamespaces, ParseLandXml and the root's version, then AfterLoad.
 * SetSelectionNamespaces must run before any selection, because Select and ElementName depend on
 * the prefix it sets. ParseLandXml reads units first, so the linear and angular factors are set
 * before the point and alignment readers run. A reader's Abort reaches LoadLandXml only through
 * aborted_.
 */
#include "LandXmlImEx.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <platform/numfmt.h>

namespace {

// The published namespace of version M.N is this prefix, then "M.N".
constexpr const char* kNamespacePrefix = "http://www.landxml.org/schema/LandXML-";

struct UnitFactor {
  const char* name;
  double factor;
};

// Radians per declared angular unit.
constexpr const char* kDegreeMinuteSecond = "decimal degrees dd.mm.ss";
// Degrees and dd.mm.ss share one factor; ReadUnits tells them apart only through
// degreeMinuteSecond_.
constexpr UnitFactor kAngularUnits[] = {
    {"radians", 1.0},
    {"grads", std::numbers::pi / 200.0},
    {"decimal degrees", std::numbers::pi / 180.0},
    {kDegreeMinuteSecond, std::numbers::pi / 180.0},
};

// Metres per declared linear unit. A name that is none of these ("meter"
// among them) leaves 1.0.
constexpr UnitFactor kLinearUnits[] = {
    {"millimeter", 0.001},
    {"centimeter", 0.01},
    {"kilometer", 1000.0},
    {"foot", 0.3048},
    {"USSurveyFoot", kUSSurveyFootMetres},
    {"inch", 0.0254},
    {"mile", 1609.344},
};

// The factor of the unit named exactly by text; false for any other text.
template <size_t N>
bool LookUpUnit(const UnitFactor (&table)[N], const std::string& text, double* factor) {
  // The match is exact and case-sensitive: "Meter" or "Radians" finds nothing, and the factor
  // keeps the 1.0 that ReadUnits set.
  for (const UnitFactor& unit : table) {
    if (text == unit.name) {
      *factor = unit.factor;
      return true;
    }
  }
  return false;
}

// Space plus character codes 9 to 13, fixed rather than taken from the locale.
bool IsBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

LandXmlImEx::LandXmlImEx() : namespaceAddress_(NamespaceAddress(1, 1)) {}

// Runs before the members are destroyed, so document_ still exists to take the detached elements.
LandXmlImEx::~LandXmlImEx() { ReleaseDetachedElements(); }

void LandXmlImEx::BeforeLoad(const char*) {}

void LandXmlImEx::AfterLoad(bool) {}

void LandXmlImEx::ReadAlignmentCant(const std::string&, platform::XmlNode alignment) {
  ImportCant(alignment, 1.0, horizontalTarget_);
}

std::string LandXmlImEx::NamespaceAddress(int major, int minor) {
  return platform::FormatString("%s%d.%d", kNamespacePrefix, major, minor);
}

// Returns false so that a reader can end with return Abort(); LoadLandXml sees aborted_ only after
// ParseLandXml returns.
bool LandXmlImEx::Abort() {
  aborted_ = true;
  return false;
}

bool LandXmlImEx::LoadLandXml(const char* path, bool parse) {
  bool ok = true;
  BeforeLoad(path);
  // A document already loaded is only parsed again, without reading path; a false parse keeps
  // loaded_, and only an abort clears it.
  if (loaded_) {
    if (parse) {
      aborted_ = false;
      ok = ParseLandXml();
      if (aborted_) {
        lastError_ = kErrorUnknown;
        ok = false;
        loaded_ = false;
      }
    }
    AfterLoad(loaded_);
    return ok;
  }
  // Its result is ignored, and it leaves kErrorSchema in LastError() even when the load then
  // succeeds.
  ValidateLandXmlSchema();
  if (document_.LoadFile(path) != platform::XmlDocument::LoadResult::kOk) {
    lastError_ = kErrorLoadFile;
    return false;
  }
  // Comes before any parsing, since every Select call puts the prefix chosen here in front of the
  // name.
  SetSelectionNamespaces();
  aborted_ = false;
  if (parse) ok = ParseLandXml();
  if (aborted_) {
    lastError_ = kErrorUnknown;
    ok = false;
  } else {
    // The version attribute of a root in no namespace ("%d.%d").
    const std::string version =
        document_.DocumentElement().SelectSingleNode("/LandXML/@version").Text();
    // For "1.2", end stops on the dot after major 1, minor reads 2, and SetVersion(1, 2) runs;
    // text without a dot, or without digits after it, leaves the version unchanged.
    const char* p = version.c_str();
    const char* end = nullptr;
    const long major = platform::ParseLong(p, &end);
    if (end != p && *end == '.') {
      const char* minorText = end + 1;
      const long minor = platform::ParseLong(minorText, &end);
      if (end != minorText) SetVersion(static_cast<int>(major), static_cast<int>(minor));
    }
  }
  loaded_ = ok;
  AfterLoad(loaded_);
  return ok;
}

bool LandXmlImEx::ParseLandXml() {
  const platform::XmlNode root = document_.DocumentElement();
  if (root.IsNull()) return false;
  ReadUnits(root);
  ReadCgPoints(root);
  if (horizontalTarget_ != nullptr && verticalTarget_ != nullptr && !aborted_) ReadAlignments(root);
  return true;
}

bool LandXmlImEx::ValidateLandXmlSchema() {
  lastError_ = kErrorSchema;
  return false;
}

void LandXmlImEx::SetSelectionNamespaces() {
  const platform::XmlNode root = document_.DocumentElement();
  std::string address;
  // The default namespace comes first; a root that declares only an lx prefix is read through that
  // prefix; with neither, the prefix stays empty and names are selected plain.
  if (!root.GetAttribute("xmlns", &address) || address.empty()) {
    address.clear();
    root.GetAttribute("xmlns:lx", &address);
  }
  selectionPrefix_.clear();
  if (!address.empty()) {
    selectionPrefix_ = "lx:";
    document_.SetSelectionNamespace("lx", address.c_str());
  }
}

std::string LandXmlImEx::ElementName(platform::XmlNode element) const {
  const std::string name = element.NodeName();
  const size_t colon = name.find(':');
  // An element written without a prefix is chosen by its name, as it always
  // was (in a document with a default namespace it is in the LandXML one). A
  // prefixed one is in the LandXML namespace when the selection prefix, bound
  // to that namespace, finds it.
  if (colon == std::string::npos || selectionPrefix_.empty()) return name;
  // self::lx:* matches only an element in the bound namespace, so "xx:Line" with xx bound to it
  // gives "Line", and another namespace keeps "xx:Line".
  const std::string self = "self::" + Select("*");
  return element.SelectSingleNode(self.c_str()).IsNull() ? name : name.substr(colon + 1);
}

bool LandXmlImEx::ReadUnits(platform::XmlNode root) {
  // Reset on every read, so a previous document's units do not carry over.
  linearFactor_ = angularFactor_ = spareFactor_ = 1.0;
  const platform::XmlNode units = root.SelectSingleNode(Select("Units/*").c_str());
  if (units.IsNull()) return false;
  std::string text;
  if (GetAttributeText(&text, units, "angularUnit")) {
    if (LookUpUnit(kAngularUnits, text, &angularFactor_) && text == kDegreeMinuteSecond)
      degreeMinuteSecond_ = true;
  }
  if (GetAttributeText(&text, units, "linearUnit")) LookUpUnit(kLinearUnits, text, &linearFactor_);
  return true;
}

void LandXmlImEx::SetVersion(int major, int minor) {
  versionMajor_ = major;
  versionMinor_ = minor;
}

bool LandXmlImEx::GetAttributeText(std::string* out, platform::XmlNode element, const char* name) {
  return element.GetAttribute(name, out);
}

bool LandXmlImEx::GetAttributeDouble(double* out, platform::XmlNode element, const char* name) {
  std::string text;
  if (!GetAttributeText(&text, element, name)) return false;
  return ParseDouble(out, text);
}

bool LandXmlImEx::NextNumberToken(char* buffer, const char* bufferEnd, const char** position,
                                  const char* end) {
  // Stops at end or at a NUL; for "  1,5 2" the buffer gets "1.5" and position is left on the
  // blank before "2".
  const char* p = *position;
  while (p < end && *p != 0 && IsBlank(*p)) ++p;
  char* out = buffer;
  while (p < end && *p != 0 && !IsBlank(*p)) {
    if (out + 1 >= bufferEnd) return false;  // no room left for the terminator
    *out++ = *p == ',' ? '.' : *p;
    ++p;
  }
  *out = 0;
  *position = p;
  return out != buffer;
}

namespace {

// Reads count numbers of text into outs; the common body of the three
// ParseDouble forms.
bool ParseNumbers(double* const* outs, int count, const std::string& text) {
  // Returns before writing, so empty text leaves the outputs untouched, unlike every later
  // failure.
  if (text.empty()) return false;
  const char* position = text.c_str();
  const char* end = position + text.size();
  char token[LandXmlImEx::kTokenBufferSize];
  for (int i = 0; i < count; ++i) {
    bool ok = LandXmlImEx::NextNumberToken(token, token + sizeof token, &position, end);
    double value = 0.0;
    if (ok) {
      const char* stop = nullptr;
      value = platform::ParseDouble(token, &stop);
      // Only the token's start must convert, because characters after stop are not checked;
      // infinite and NaN results fail.
      ok = stop != token && std::isfinite(value);  // nothing converted, or out of range
    }
    if (!ok) {
      // Every output is reset, including those already read: "1 2" read as three numbers gives 0,
      // 0, 0 and false. Tokens beyond count are ignored.
      for (int k = 0; k < count; ++k) *outs[k] = 0.0;
      return false;
    }
    *outs[i] = value;
  }
  return true;
}

}  // namespace

bool LandXmlImEx::ParseDouble(double* out, const std::string& text) {
  double* const outs[] = {out};
  return ParseNumbers(outs, 1, text);
}

bool LandXmlImEx::ParseDouble(double* out1, double* out2, const std::string& text) {
  double* const outs[] = {out1, out2};
  return ParseNumbers(outs, 2, text);
}

bool LandXmlImEx::ParseDouble(double* out1, double* out2, double* out3, const std::string& text) {
  double* const outs[] = {out1, out2, out3};
  return ParseNumbers(outs, 3, text);
}

void LandXmlImEx::SetNumberAttribute(platform::XmlNode element, const char* name, double value,
                                     int decimals) {
  if (std::isinf(value)) return;
  // A negative count of decimals is taken as 0; 2.5 with 3 decimals is written as "2.500".
  element.SetAttribute(name, platform::FormatString("%.*f", decimals < 0 ? 0 : decimals, value));
}

void LandXmlImEx::SetNumberAttribute(platform::XmlNode element, const char* name,
                                     double value) const {
  SetNumberAttribute(element, name, value, precision_);
}
