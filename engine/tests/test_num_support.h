#pragma once
// Fixture for the engine's numeric routines: clean working storage, the
// listing on, and a wrapper object that records which numbered messages the
// routines wrote and the values of the calculation messages.
#include <platform/numfmt.h>
#include "zolk_messages.h"
#include "zolk_storage.h"
#include <engine/zolkdll.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zolktest {

// Message numbers of the calculation messages 1..25.
inline int CalcMessageNumber(int code) {
  static const int kNumbers[26] = {0,     32153, 32155, 32157, 32159, 32162, 32165, 32167, 32170,
                                   32172, 32174, 32176, 32179, 32182, 32185, 32188, 32191, 32194,
                                   32197, 32200, 32203, 32205, 32208, 32211, 32214, 32217};
  return code >= 1 && code <= 25 ? kNumbers[code] : 0;
}
// Message numbers of the input errors 1..18.
inline int InputErrorNumber(int code) {
  static const int kNumbers[19] = {0,     32263, 32265, 32223, 32220, 32225, 32228,
                                   32231, 32234, 32237, 32243, 32248, 32257, 32268,
                                   32240, 32251, 32246, 32254, 32260};
  return code >= 1 && code <= 18 ? kNumbers[code] : 0;
}

struct Message {
  int number = 0;
  std::vector<double> values;  // of a calculation message
};

// Records the messages. Calculation messages get a format that writes four
// reals on one line, so that their values can be read back.
class MessageCapture : public CqZolkDLL {
 public:
  std::vector<Message> messages;

  void OnZolkText(int* number, char* text, int* status) override {
    Message m;
    m.number = *number;
    messages.push_back(m);
    // Calculation messages and the input errors whose values are all reals.
    if ((*number >= 32153 && *number <= 32217) || *number == 32248 || *number == 32246 ||
        *number == 32254) {
      std::strcpy(text, "       (4F18.6)");
      *status = 0;
    } else {
      text[0] = '\0';
      *status = 1;
    }
  }
  void OnZolkNwsr(char* line) override {
    if (messages.empty() || !messages.back().values.empty()) return;
    double v[4];
    const int n = platform::ScanDoubles(line, v, 4);
    for (int k = 0; k < n; ++k) messages.back().values.push_back(v[k]);
  }

  bool HasCalc(int code) const { return Find(CalcMessageNumber(code)) != nullptr; }
  bool HasInput(int code) const { return Find(InputErrorNumber(code)) != nullptr; }
  const Message* Calc(int code) const { return Find(CalcMessageNumber(code)); }
  const Message* Input(int code) const { return Find(InputErrorNumber(code)); }
  const Message* Find(int number) const {
    for (const auto& m : messages)
      if (m.number == number) return &m;
    return nullptr;
  }
  int CountCalc(int code) const {
    int n = 0;
    for (const auto& m : messages) n += m.number == CalcMessageNumber(code);
    return n;
  }
  void Clear() { messages.clear(); }
};

class EngineNumTest : public ::testing::Test {
 protected:
  MessageCapture cap;
  void SetUp() override {
    zolk::ZolkInitCommon();
    zolk::LIST = true;
    zolk::I = 0;
    zolk::NLIM = 0;
    zolk::OPT1 = 0.0;
    zolk::ResetStorageFaults();
  }
  void TearDown() override { EXPECT_EQ(zolk::StorageFaults(), 0); }
};

// Builds element row k of the working storage for a routine's test, by the
// names of its cells; the row's element number is k unless set otherwise.
//   Row(1).Start(0, 0).RefDirStart(0.3).Length(100);
class Row {
 public:
  explicit Row(int32_t k) : k_(k) { Set(zolk::kColNumber, k); }
  Row& Number(double n) { return Set(zolk::kColNumber, n); }
  Row& Radii(double start, double end) {
    return Set(zolk::kColRadiusStart, start).Set(zolk::kColRadiusEnd, end);
  }
  Row& Radius(double r) { return Radii(r, r); }
  Row& Parameter(double a) { return Set(zolk::kColParameter, a); }
  Row& Start(double y, double x) { return Set(zolk::kColStartY, y).Set(zolk::kColStartX, x); }
  Row& End(double y, double x) { return Set(zolk::kColEndY, y).Set(zolk::kColEndX, x); }
  Row& Centre(double y, double x) { return Set(zolk::kColCentreY, y).Set(zolk::kColCentreX, x); }
  Row& FixedLength(double len) { return Set(zolk::kColFixedLength, len); }
  Row& Codes(double first, double second) {
    return Set(zolk::kColCodeFirst, first).Set(zolk::kColCodeSecond, second);
  }
  Row& Part(double len) { return Set(zolk::kColPartLength, len); }
  Row& Rest(double len) { return Set(zolk::kColRestLength, len); }
  Row& Offsets(double start, double end) {
    return Set(zolk::kColOffsetStart, start).Set(zolk::kColOffsetEnd, end);
  }
  Row& Directions(double start, double end) {
    return Set(zolk::kColDirStart, start).Set(zolk::kColDirEnd, end);
  }
  Row& RefDirStart(double t) { return Set(zolk::kColRefDirStart, t); }
  Row& RefDirEnd(double t) { return Set(zolk::kColRefDirEnd, t); }
  Row& Placed(double len) { return Set(zolk::kColLength, len); }
  Row& Length(double len) { return Set(zolk::kColLengthBefore, len); }
  Row& Code(int32_t m) {
    zolk::M(k_) = m;
    return *this;
  }
  Row& Set(int32_t col, double v) {
    zolk::R(k_, col) = v;
    return *this;
  }

 private:
  int32_t k_;
};

// The point P0 that the kernels and constructions aim at, and the selector
// of the free-length kernels.
inline void Target(double y, double x) {
  zolk::R(zolk::kRowTarget, zolk::kColTargetY) = y;
  zolk::R(zolk::kRowTarget, zolk::kColTargetX) = x;
}
inline void Selector(double s) { zolk::R(zolk::kRowTarget, zolk::kColSelector) = s; }

// A marked group 1..3 of 10 m elements whose shared part length (50 m) is
// longer than the group, and element 4 after it (length 999, unmarked):
// the kernels that spread a length over a group must fail without walking
// past the group's end into element 4.
inline void OverlongGroupRows() {
  zolk::NAR = 5;
  for (int k = 1; k <= 3; ++k) Row(k).Length(10).Code(11);
  Row(3).Part(50).Rest(zolk::kMark011);
  Row(4).Length(999).Code(1);  // must not be consumed
}

}  // namespace zolktest
