/*
 * A segment type is a name held in a Streng, matched against a fixed table of six entries whose
 * names come from the text catalogue by number, with an English default. ZolkKode turns the
 * current name into its table code, and SegmentTypeIndex turns a name into its table position.
 */
#include <geometry/SegmentType.h>

#include <cstring>

namespace {

struct NameEntry {
  int32_t textNumber;
  const char* defaultName;
  const char* code;
};

// The entry order gives the indices that SegmentTypeName takes and SegmentTypeIndex returns.
constexpr NameEntry kNames[SegmentType::kNameCount] = {
    {70044, "Fast", "3 3"}, {70045, "Delvis", "3"}, {70046, "Cirka", "1"},
    {72649, "Ca Rad", "3"}, {72707, "Lengde", "3"}, {72903, "Centre", "2"},
};

}  // namespace

SegmentType::SegmentType(const char* name) : Streng(name) {}

SegmentType::SegmentType(const Streng* name) : Streng(name) {}

SegmentType::SegmentType(const SegmentType& other)
    : Streng(other), m_codeText(other.m_codeText), m_reserve(other.m_reserve) {}

SegmentType& SegmentType::operator=(const SegmentType& other) {
  if (this != &other) {
    Streng::operator=(other);
    m_codeText = other.m_codeText;
    m_reserve = other.m_reserve;
  }
  return *this;
}

SegmentType::~SegmentType() = default;

int SegmentType::KlasseType() const { return kClassType; }

const char* SegmentType::KlasseNavn() const { return "SegmentType"; }

// The match here is exact and case-sensitive; no match gives empty text. The code is copied into
// m_codeText, so the returned pointer stays valid as long as the object.
const char* SegmentType::ZolkKode() {
  const char* code = "";
  for (int k = 0; k < kNameCount; ++k) {
    if (std::strcmp(c_str(), SegmentTypeName(k)) == 0) {
      code = kNames[k].code;
      break;
    }
  }
  m_codeText.Init(code);
  return m_codeText.c_str();
}

const char* SegmentType::SegmentTypeName(int index) {
  if (index < 0 || index >= kNameCount) return "";
  // A local HovedObjekt is used only to look the text up by number, falling back to the default
  // name.
  HovedObjekt asker;
  return asker.GetTekstNr(kNames[index].textNumber, kNames[index].defaultName);
}

int SegmentType::SegmentTypeIndex(const char* name) {
  // A null name and a name matching no entry both give kDelvis.
  if (name == nullptr) return kDelvis;
  for (int k = 0; k < kNameCount; ++k) {
    // The names in force may hold Nordic letters: compare through the
    // system's own upper-casing.
    Streng a(name);
    Streng b(SegmentTypeName(k));
    a.UpStr();
    b.UpStr();
    if (std::strcmp(a.c_str(), b.c_str()) == 0) return k;
  }
  return kDelvis;
}
