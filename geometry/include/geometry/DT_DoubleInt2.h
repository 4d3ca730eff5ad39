#pragma once
// DT_DoubleInt2: a value with two further values and an int. The chords that
// replace an arc carry one as their private data: the value is the radius
// of the arc they came from, the int -k on the chord at the arc's start, +k
// at its end and 0 between (k 1 for at most a half circle, 2 beyond).
// Not exported: every deliverable that needs it builds DT_DoubleInt2.cpp in.
#include <base/DT_Double.h>

class DT_DoubleInt2 : public DT_Double {
 public:
  explicit DT_DoubleInt2(double value = 0.0) : DT_Double(value) {}
  // NULL gives 0.
  explicit DT_DoubleInt2(DT_Double* value) : DT_Double(value ? value->Get() : 0.0) {}
  DT_DoubleInt2(const DT_DoubleInt2& other) = default;
  DT_DoubleInt2& operator=(const DT_DoubleInt2& other) = default;
  ~DT_DoubleInt2() override;

  // A given value is copied in; the member is returned.
  double Value2(DT_Double* value = nullptr);
  double Value3(DT_Double* value = nullptr);
  int GetInt() const { return m_int.Get(); }
  void SetInt(int value) { m_int.Init(value); }

 private:
  DT_Double m_value2{0.0};
  DT_Double m_value3{0.0};
  DT_Int m_int{0};
};
