#pragma once
// SegmentType: how firmly one element of an alignment is given to the
// alignment calculation (fixed, partly given, approximate, approximate with
// its radius, given by its length, or a centre element). The string itself
// is the type's name; ZolkKode turns the name into the codes of the
// element's ZOLK input records. An element carries its segment type as its
// private datum (CqPolyElement::PrivateData), recognised by class type 3000.
#include <base/Streng.h>
#include <geometry/geoline_export.h>

class GEOLINE_API SegmentType : public Streng {
 public:
  // Indexes of the six names.
  enum Index { kFast = 0, kDelvis = 1, kCirka = 2, kCaRad = 3, kLengde = 4, kCentre = 5 };
  static constexpr int kNameCount = 6;
  static constexpr int kClassType = 3000;

  explicit SegmentType(const char* name = nullptr);
  explicit SegmentType(const Streng* name);
  SegmentType(const SegmentType& other);
  SegmentType& operator=(const SegmentType& other);
  ~SegmentType() override;

  int KlasseType() const override;          // 3000
  const char* KlasseNavn() const override;  // "SegmentType"

  // The code of the name in force that equals this name exactly (letter
  // case included), "" when none does; kept in the code text and returned.
  const char* ZolkKode();
  // The name of index 0 to 5 from the host's numbered texts (the defaults
  // "Fast", "Delvis", "Cirka", "Ca Rad", "Lengde", "Centre"); "" otherwise.
  static const char* SegmentTypeName(int index);
  // The first index whose name equals name without regard to letter case;
  // 1 (Delvis) when none does.
  static int SegmentTypeIndex(const char* name);

 private:
  Streng m_codeText;
  Streng m_reserve;
};
