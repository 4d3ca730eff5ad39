#pragma once
// The alignment that the alignment engine (ZolkDLL, through its test
// feeder) computes from a fitting engine's result lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/testing/zolk_engine.h>

namespace testsupport {

inline std::vector<ZolkResultElement> ThroughEngine(const std::vector<std::string>& lines) {
  ZolkFeeder z;
  EXPECT_TRUE(z.LoadTexts(ZolkTextFile()));
  z.Run(lines);
  std::vector<ZolkResultElement> elements;
  std::string why;
  EXPECT_TRUE(ReadResultElements(z.results, elements, &why)) << why;
  return elements;
}

}  // namespace testsupport
