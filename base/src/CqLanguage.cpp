/*
 * Reports one fixed language: any code passed sets the code to "UK", and the name is "English".
 */
#include <base/CqLanguage.h>

CqLanguage::CqLanguage() = default;
CqLanguage::~CqLanguage() = default;

Streng* CqLanguage::Code(const Streng* code) {
  if (code) m_code.Init("UK");
  return &m_code;
}

int CqLanguage::GetName(Streng* name) {
  if (!name) return 0;
  name->Init("English");
  return 1;
}
