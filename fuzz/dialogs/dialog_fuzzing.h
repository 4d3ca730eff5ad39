#pragma once
// What the dialog fuzz targets share: message boxes answered at once and
// silently (a refused field shows one), and the texts they type, their
// input split at line breaks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <platform/msgbox.h>

namespace fuzzing {

inline void SilenceMessageBoxes() {
  static const bool silenced = [] {
    platform::SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    return true;
  }();
  (void)silenced;
}

// Always at least one (possibly empty) text.
inline std::vector<std::string> TypedLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(static_cast<char>(data[i]));
  }
  return lines;
}

}  // namespace fuzzing
