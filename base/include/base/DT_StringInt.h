#pragma once
// A string paired with an integer: a name and its number.
#include <base/DT_Double.h>
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API DT_StringInt : public Streng {
 public:
  // The string part from text (empty for NULL), the number set with Init.
  DT_StringInt(const Streng* text = nullptr, int number = 0);
  ~DT_StringInt() override;
  DT_Int& Int() { return m_int; }

 private:
  DT_Int m_int;
};
