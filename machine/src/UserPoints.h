#pragma once
// The LFU side file of a lift list: one user point a line, a station in
// metres and a name, separated by blanks.
#include <string>
#include <vector>

namespace machine {

// The longest name kept of a user point; a longer one is cut.
constexpr std::size_t kUserPointNameLength = 127;

struct UserPoint {
  double station = 0.0;
  std::string name;
};

// Every line that holds a station (read as a double) and a name; a line
// that does not read is skipped. Lines end with CR, LF or CR LF.
std::vector<UserPoint> ParseUserPoints(const std::string& text);

}  // namespace machine
