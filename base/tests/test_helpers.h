#pragma once
// Helpers that many of the base type tests use: the shared tolerances, the
// last stored error code, a point check and
// objects that count their change hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <base/DT_Punkt.h>
#include <base/WinQds.h>

constexpr double kEps = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// The process-wide last error code, read without changing it.
inline int SisteKode() { return WINQDS00_ErrCode(-9999); }

inline void ForventPunkt(DT_Punkt* p, double x, double y, double z, double tol = kEps) {
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->Get()[0], x, tol);
  EXPECT_NEAR(p->Get()[1], y, tol);
  EXPECT_NEAR(p->Get()[2], z, tol);
}

// A Base that counts how often its change hook ran.
template <class Base>
class Counting : public Base {
 public:
  using Base::Base;
  int hooks = 0;

 protected:
  void UtforEtterInit() override { ++hooks; }
};
