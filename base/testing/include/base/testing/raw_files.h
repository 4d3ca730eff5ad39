#pragma once
// Whole files written and read byte for byte by their exact names, past the
// platform's name mapping, so that the tests see what really is on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline void Skriv(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// "<missing>" when the file cannot be opened.
inline std::string Les(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  int c;
  while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
  std::fclose(f);
  return s;
}
