#pragma once
// The feature-pack and update numbers of the installation's version line,
// "<product word> <major>.<minor>.<FPnX>[ IR...]": apart from the file, so
// that tests and the fuzz target reach it.
#include <string>

namespace environment {

struct VersionNumbers {
  int featurePack = 0;
  int update = 0;
};

// line without its line end (one that is still there is dropped).
VersionNumbers ParseVersionLine(std::string line);

}  // namespace environment
