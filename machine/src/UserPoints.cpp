// Reading the LFU side file. The station is read as a double: a single
// precision number would move a station of 123456.785 m by 4 mm.
#include "UserPoints.h"

#include <platform/numfmt.h>

namespace machine {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

}  // namespace

std::vector<UserPoint> ParseUserPoints(const std::string& text) {
  std::vector<UserPoint> points;
  std::size_t at = 0;
  while (at < text.size()) {
    // CR, LF and CR LF all end a line (the empty line that CR LF leaves
    // between them is skipped).
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const char* number = line.c_str();
    const char* after = number;
    const double station = platform::ParseDouble(number, &after);
    if (after == number) continue;
    // As the run-time's "%f %s": the name may follow the number at once.
    const char* p = after;
    while (*p != '\0' && IsBlank(*p)) ++p;
    const char* nameStart = p;
    while (*p != '\0' && !IsBlank(*p)) ++p;
    if (p == nameStart) continue;
    UserPoint point;
    point.station = station;
    point.name.assign(nameStart, p);
    if (point.name.size() > kUserPointNameLength) point.name.resize(kUserPointNameLength);
    points.push_back(point);
  }
  return points;
}

}  // namespace machine
