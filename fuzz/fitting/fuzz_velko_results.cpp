// Fuzz target for CalcVelko's read-back of the engine's result records: the
// input is split into lines that stand as the result records of a segment
// of five elements (short, blank, "nan", asterisks, anything); the
// read-back must stay inside its records and leave finite values or the
// earlier ones.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "velko_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<fitting::VelkoStorage> v = std::make_unique<fitting::VelkoStorage>();
  v->elements = 5;
  for (int j = 1; j <= 5; ++j) v->e[j] = fitting::VelkoElement{};
  v->e[1].code1 = v->e[1].code2 = v->e[5].code1 = v->e[5].code2 = fitting::kCodeStraight;
  v->e[2].r2 = v->e[4].r1 = -300.0f;
  v->e[2].r3 = v->e[4].r3 = 100.0f;
  v->e[3].r1 = v->e[3].r2 = -300.0f;
  v->e[3].code1 = fitting::kCodeArc;
  std::memset(v->results, ' ', sizeof v->results);
  int record = 1;
  size_t col = 0;
  for (size_t k = 0; k < size && record <= 10; ++k) {
    if (data[k] == '\n') {
      ++record;
      col = 0;
      continue;
    }
    if (col < fitting::kVelkoResultLen) v->results[record][col++] = static_cast<char>(data[k]);
  }
  fitting::VelkoReadSegment(*v, 1, 5);
  return 0;
}
