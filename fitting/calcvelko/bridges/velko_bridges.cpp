// The routines through which CalcVelko's copy of the alignment engine
// reaches the outside: its record input and result output go to the
// segment run's records in memory, its report lines and message texts go
// nowhere, and its date comes from the platform's clock.
#include <cstring>

#include <platform/clock.h>
#include "velko_engine.h"
#include "zolk_wrapper.h"

namespace zolk {

void ZolkCallNrsi(char* buf, int32_t len, int32_t& end) {
  fitting::VelkoStorage& v = fitting::VelkoStore();
  ++v.inputPos;
  if (v.inputPos > v.inputCount) {
    end = 1;
    buf[0] = '\0';
    return;
  }
  end = 0;
  const int32_t n = len < fitting::kVelkoInputLen ? len : fitting::kVelkoInputLen;
  std::memcpy(buf, v.input[v.inputPos], static_cast<size_t>(n));
  if (n < len) buf[n] = '\0';
}

void ZolkCallNwst(char* buf, int32_t) {
  fitting::VelkoStorage& v = fitting::VelkoStore();
  // Results past the records' room are not kept; the read-back sees the
  // count fall short.
  if (v.resultPos >= fitting::kVelkoMaxResults) return;
  ++v.resultPos;
  const size_t n = strnlen(buf, fitting::kVelkoResultLen);
  std::memset(v.results[v.resultPos], ' ', fitting::kVelkoResultLen);
  std::memcpy(v.results[v.resultPos], buf, n);
}

void ZolkCallNwsr(char*, int32_t) {}

void ZolkCallText(int32_t, char*, int32_t, int32_t&) {}

void ZolkGetDatePacked(int16_t& year, int16_t& monthDay) {
  const platform::DateTime now = platform::CurrentDateTime();
  year = static_cast<int16_t>(now.year);
  monthDay = static_cast<int16_t>(now.month * 256 + now.day);
}

}  // namespace zolk
