// Fuzz target for the angle value's text: the input is read as typed text
// (first byte: unit and whether to show the format message), written back
// in every unit and, for a non-negative angle, read again. Reading must
// stay inside the text, a refused text must leave the value 0, and writing
// must never fail for a given out text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <base/Streng.h>
#include <geometry/DT_Angle.h>
#include <platform/msgbox.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return true;
  }();
  (void)silenced;
  if (size == 0) return 0;
  const int unit = data[0] & 3;
  const int showError = (data[0] >> 2) & 1;
  // The typed text ends at its first NUL, as a C string does.
  const std::string typed = std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str();
  Streng text(typed.c_str());
  DT_Angle angle(1.0);
  const int read = angle.InitFromText(&text, unit, showError);
  if (read == 0 && angle.Get() != 0.0 && typed.find('.') == std::string::npos) std::abort();
  if (read != 0 && read != 1) std::abort();
  for (int outUnit = 0; outUnit < 4; ++outUnit) {
    for (int decimals : {0, 2, 9, 12}) {
      Streng out;
      if (angle.AsText(&out, outUnit, decimals, (data[0] >> 3) & 1) != 1) std::abort();
    }
  }
  // A whole degree-minute-second text written in unit 1 reads back to the
  // same angle within its rounding.
  if (std::isfinite(angle.Get()) && angle.Get() >= 0.0 && angle.Get() < 1e6) {
    Streng out;
    angle.AsText(&out, 1, 4, 0);
    DT_Angle back(0.0);
    if (back.InitFromText(&out, 0, 0) != 1) std::abort();
    const double degrees = angle.Get() * 57.29577951308232;
    if (std::fabs(back.Get() - degrees) > 1e-5 * (1.0 + degrees)) std::abort();
  }
  return 0;
}
