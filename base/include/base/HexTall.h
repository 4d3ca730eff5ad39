#pragma once
// A hexadecimal number held as its digit text (most significant first, no
// prefix or sign), counted up and down by one and compared with another.
// The counting writes upper-case digits; the comparisons assume texts
// without leading zeros and in one letter case.
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API HexTall : public Streng {
 public:
  // The text unchanged; NULL gives "0".
  HexTall(const char* text = "0");
  HexTall(const Streng* text);
  ~HexTall() override;

  // Shorter is smaller; equal lengths compare by character code.
  int MindreEnn(HexTall& other);
  int StoerreEnn(HexTall& other);
  // A to F (either case) give 10 to 15, decimal digits their value, any
  // other character 0.
  int HexVerdi(char digit);
  // Only a step of 1: any other step shows a message and gives 0.
  int Inc(unsigned long step = 1);
  // 0 when the number was 0 (every digit is then "F").
  int Dec(unsigned long step = 1);

 protected:
  void UtforEtterInit() override;
};
