#pragma once
// The language of the texts: a code and a name.
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API CqLanguage : public HovedObjekt {
 public:
  CqLanguage();
  ~CqLanguage() override;
  // With an argument the code becomes "UK" (the argument is not read).
  Streng* Code(const Streng* code = nullptr);
  // "English" into name; NULL gives 0.
  int GetName(Streng* name);

 private:
  Streng m_code;
};
