#pragma once
// TierTabElementSporop: an element of a tier table built from measured track.
// Beside its geometry it carries the cants (mm) and speeds (km/h) that the
// design rules work with, a lock against changing the chosen values, three
// carried flags and a second station pair. Code that meets an element of an
// alignment tells one apart by KlasseType 3500 (ClassType answers as for a
// plain element).
#include <base/DT_Double.h>
#include <base/DT_Int.h>
#include <geometry/CqPolyElement.h>

class TierTabElementSporop : public CqPolyElement {
 public:
  static constexpr int kKlasseType = 3500;

  TierTabElementSporop();
  TierTabElementSporop(const TierTabElementSporop&) = delete;
  ~TierTabElementSporop() override;  // slot 0

  int KlasseType() const override { return kKlasseType; }                     // slot 10
  const char* KlasseNavn() const override { return "TierTabElementSporop"; }  // slot 11

  // Geometry through Init, then the added members and the flags; nothing on
  // self-assignment.
  TierTabElementSporop& operator=(TierTabElementSporop& other);
  // Cants, speeds, lock, auxInt and the second stations (not the flags, not
  // the geometry). NULL changes nothing.
  void CopyExtraFields(TierTabElementSporop* other);
  // A given station is copied in; the member is returned.
  DT_Double* StartSTA2(const DT_Double* value = nullptr);
  DT_Double* EndSTA2(const DT_Double* value = nullptr);

  // The element as a tier-table element when it is one, else NULL.
  static TierTabElementSporop* From(CqPolyElement* element) {
    return element != nullptr && element->KlasseType() == kKlasseType
               ? static_cast<TierTabElementSporop*>(element)
               : nullptr;
  }

  DT_Double calcStartCant;  // solved cant at the start (mm)
  DT_Double calcEndCant;
  DT_Double startCant;  // chosen cant at the start (mm)
  DT_Double endCant;
  DT_Int calcSpeed;  // solved speed (km/h)
  DT_Int speed;      // the element's speed (km/h)
  DT_Int locked;     // non-zero: the chosen cants and the speed stay
  DT_Int auxInt;     // carried only
  int flag1 = 0;
  int flag2 = 0;
  int flag3 = 0;

 private:
  DT_Double m_startSTA2;
  DT_Double m_endSTA2;
};
