#pragma once
// CqLirumData: the data-source attributes of an alignment, tying it to an
// object of an outside data store: the object name (the string's own text),
// a bit status, a feature code and a group number. The library stores,
// copies and resets them but gives them no meaning of its own.
#include <base/DT_Double.h>
#include <base/Streng.h>
#include <geometry/geoline_export.h>

class GEOLINE_API CqLirumData : public Streng {
 public:
  CqLirumData(Streng* name = nullptr, DT_Double* featureCode = nullptr,
              DT_Double* groupNumber = nullptr);
  CqLirumData(const char* name, double featureCode, double groupNumber);
  CqLirumData(const CqLirumData& other);
  CqLirumData& operator=(const CqLirumData& other);
  ~CqLirumData() override;

  // NULL: code -1 and 0; else copies all four values, 1.
  int InitAs(CqLirumData* other);
  // -1 only reads.
  int BitStatus(int value = -1);
  // The getters return the members themselves; NULL only reads.
  Streng* ObjectName(Streng* name = nullptr);
  DT_Double* FeatureCode(DT_Double* value = nullptr);
  DT_Double* GroupNmb(DT_Double* value = nullptr);

 private:
  int m_bitStatus;
  DT_Double m_featureCode;
  DT_Double m_groupNumber;
};
