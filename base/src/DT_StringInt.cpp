/*
 * Pairs a text, held as the Streng base, with a DT_Int number.
 */
#include <base/DT_StringInt.h>

DT_StringInt::DT_StringInt(const Streng* text, int number) : Streng(text), m_int(0) {
  m_int.Init(number);
}

DT_StringInt::~DT_StringInt() = default;
