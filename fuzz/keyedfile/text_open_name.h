#pragma once
// The names and directory lines that fuzz_text_open gives the text-driven
// opens, made from its input below a work folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzkeyed {

// Where the names go, in the target's folder.
inline std::string WorkFolder(const std::string& folder) { return folder + "/work/"; }

// The input's bytes with every separator taken out, so that the text names
// one entry of a folder (or is a directory file's lines, each of one entry).
inline std::string WithoutSeparators(const uint8_t* data, size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  for (char& c : s)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  return s;
}

// A name for the opens and the length its caller gives with it.
struct OpenName {
  std::string text;
  int32_t length;
};

// The name of the entry part below work, with the length byte as a cut.
inline OpenName MakeOpenName(const std::string& work, const std::string& part, int8_t lengthByte) {
  OpenName name{work + part, 0};
  name.length = std::min<int32_t>(static_cast<int32_t>(work.size()) + lengthByte,
                                  static_cast<int32_t>(name.text.size()));
  return name;
}

// The directory file's text: each of the lines (ends of line are LF or CR)
// below work.
inline std::string DirectoryText(const std::string& work, const std::string& lines) {
  std::string text = work;
  for (char c : lines) {
    text.push_back(c == '\r' ? '\n' : c);
    if (c == '\n' || c == '\r') text += work;
  }
  return text;
}

}  // namespace fuzzkeyed
