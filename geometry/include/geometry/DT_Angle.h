#pragma once
// DT_Angle: an angle value that writes itself as text in decimal degrees,
// gon, radians or degree-minute-second form ("123-45-12.34") and reads the
// degree-minute-second form back, reporting a badly formed text with a
// message. AdsReal2 is the real-number value between DT_Double and the angle.
// The arc between two straights keeps its angles in these values (radians).
// Not exported: every deliverable that needs it builds DT_Angle.cpp in.
#include <base/DT_Double.h>
#include <base/Streng.h>

class AdsReal2 : public DT_Double {
 public:
  explicit AdsReal2(double value = 0.0) : DT_Double(value) {}
  // NULL gives 0.
  explicit AdsReal2(DT_Double* value) : DT_Double(value ? value->Get() : 0.0) {}
  AdsReal2(const AdsReal2& other) = default;
  AdsReal2& operator=(const AdsReal2& other) = default;
  ~AdsReal2() override;

  using DT_Double::Init;
  // Whole part and fraction, as the base value computes them.
  double Quotient(DT_Double* value) { return DT_Double::Quotient(value); }
  double Remainder(DT_Double* value) { return DT_Double::Remainder(value); }
};

class DT_Angle : public AdsReal2 {
 public:
  // Text units: degree-minute-second, gon, radians; any other value is
  // decimal degrees.
  static constexpr int kDegMinSec = 1;
  static constexpr int kGon = 2;
  static constexpr int kRadians = 3;

  explicit DT_Angle(double value = 0.0) : AdsReal2(value) {}
  explicit DT_Angle(DT_Double* value) : AdsReal2(value) {}
  DT_Angle(const DT_Angle& other) = default;
  DT_Angle& operator=(const DT_Angle& other) = default;
  ~DT_Angle() override;

  // The value (radians) as text in the unit with 0 to 9 decimals; marks adds
  // the degree, minute and second signs. 0 without an out text.
  int AsText(Streng* out, int unit, int decimals, int marks);
  // Reads "D-MM-SS.ss" (any non-digit, non-point separates the groups).
  // Unit 1 stores the packed number D.MMSSss, 2 gon, 3 radians, any other
  // unit decimal degrees. 0 for a missing or badly formed text (with
  // showError the format message is shown first).
  int InitFromText(Streng* text, int unit, int showError);
  // Shows the format message quoting the text; the message box's answer.
  int ShowFormatError(Streng* text);
};
