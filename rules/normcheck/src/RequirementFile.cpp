// Where the requirement file lies, and how its band lines are scanned.
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>

#include <platform/module.h>
#include <platform/numfmt.h>

#include "RulesInternal.h"

namespace normcheck {

namespace {

constexpr char kFolderSetting[] = "TESSMAR_JERNSERV_DIR";

// Any address inside this library: dladdr names the file that holds it.
void LibraryAnchor() {}

}  // namespace

std::string RequirementFolder() {
  const char* setting = std::getenv(kFolderSetting);
  if (setting && *setting) {
    std::string folder = setting;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
  }
  return platform::ModuleFolderOf(reinterpret_cast<const void*>(&LibraryAnchor));
}

int ScanBandLine(const char* text, int bounds[3], int values[3]) {
  int fields = 0;
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    // The bound: a single-precision number, truncated to a whole number.
    const char* end = nullptr;
    const double bound = platform::ParseDouble(p, &end);
    if (end == p || !(bound >= -FLT_MAX && bound <= FLT_MAX)) return fields;
    int whole = 0;
    if (!TruncateToInt(static_cast<float>(bound), &whole)) return fields;
    bounds[i] = whole;
    ++fields;
    p = end;
    // The value: a whole number.
    const long value = platform::ParseLong(p, &end);
    if (end == p || value < INT_MIN || value > INT_MAX) return fields;
    values[i] = static_cast<int>(value);
    ++fields;
    p = end;
  }
  return fields;
}

}  // namespace normcheck
