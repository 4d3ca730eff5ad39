#pragma once
// What the console's recording test plug-in was given in its last run.
#include <string>
#include <vector>

struct RecordedCall {
  int iterations = 0, units = 0, silent = -1, points = -1, calls = 0;
  double tolerance = 0, minStraight = 0, radiusLimit = 0;
  std::vector<double> xyz;           // x, y, z of every point given
  std::vector<std::string> records;  // what the next run returns
};

// The plug-in's extra exports, looked up by the tests.
using RecordedCallFn = RecordedCall* (*)();
constexpr const char* kRecordedCall = "RecordedCallOfPlugin";
