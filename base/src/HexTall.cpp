/*
 * Holds a hexadecimal number as its digit text and compares it or steps it by one, digit by digit
 * on that text.
 */
#include <base/HexTall.h>

#include <cstring>

namespace {
const char kDigits[] = "0123456789ABCDEF";
}

HexTall::HexTall(const char* text) : Streng(text ? text : "0") {}
HexTall::HexTall(const Streng* text) : Streng(text ? text : nullptr) {
  if (!text) Streng::operator=("0");
}
HexTall::~HexTall() = default;

void HexTall::UtforEtterInit() {}

// Length first, then text order, so "FF" is below "100"; this holds only without leading zeros and
// with one letter case.
int HexTall::MindreEnn(HexTall& other) {
  const int a = Lengde(), b = other.Lengde();
  if (a != b) return a < b ? 1 : 0;
  return std::strcmp(c_str(), other.c_str()) < 0 ? 1 : 0;
}

int HexTall::StoerreEnn(HexTall& other) {
  const int a = Lengde(), b = other.Lengde();
  if (a != b) return a > b ? 1 : 0;
  return std::strcmp(c_str(), other.c_str()) > 0 ? 1 : 0;
}

int HexTall::HexVerdi(char digit) {
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= '0' && digit <= '9') return digit - '0';
  return 0;
}

// The carry runs from the last digit: "0FF" becomes "100", and an all-F text such as "FF" gets a
// new leading 1.
int HexTall::Inc(unsigned long step) {
  if (step != 1) return Error1("Kan ikke incrementere med %d.", static_cast<int>(step));
  for (int i = Lengde() - 1; i >= 0; --i) {
    const int v = HexVerdi(Get(i));
    if (v < 15) {
      Set(kDigits[v + 1], i);
      return 1;
    }
    Set('0', i);
  }
  Insert('1', 0);
  return 1;
}

// The borrow keeps leading zeros: "100" becomes "0FF"; an all-zero text wraps to all F and answers
// 0.
int HexTall::Dec(unsigned long step) {
  if (step != 1) return Error1("Kan ikke decrementere med %d.", static_cast<int>(step));
  for (int i = Lengde() - 1; i >= 0; --i) {
    const int v = HexVerdi(Get(i));
    if (v > 0) {
      Set(kDigits[v - 1], i);
      return 1;
    }
    Set('F', i);
  }
  return 0;
}
