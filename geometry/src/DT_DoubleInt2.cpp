/*
 * Value2 and Value3 each store the given value when it is non-null, then return what is stored.
 */
#include <geometry/DT_DoubleInt2.h>

DT_DoubleInt2::~DT_DoubleInt2() = default;

double DT_DoubleInt2::Value2(DT_Double* value) {
  if (value) m_value2.Init(value->Get());
  return m_value2.Get();
}

double DT_DoubleInt2::Value3(DT_Double* value) {
  if (value) m_value3.Init(value->Get());
  return m_value3.Get();
}
