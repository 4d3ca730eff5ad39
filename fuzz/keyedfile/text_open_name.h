#pragma once
// The names and directory lines that fuzz_text_open gives the text-driven
// opens, made from its input below a work folder. The opens take a name
// exactly as given, so nothing here may lead out of the target's folder: a
// name is the work folder's path and one entry below it, its length never
// cuts into that path, and every line of the directory file starts with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzkeyed {

// Where the names go, in the target's folder: everything the opens make lies
// in the folder's "opens" (the work folder itself with search rule 2's last
// character replaced is "opens/work1"), so one removal empties it.
inline std::string OpensFolder(const std::string& folder) { return folder + "/opens"; }
inline std::string WorkFolder(const std::string& folder) { return OpensFolder(folder) + "/work/"; }

// Names reach the opens whole only from a work folder without blanks and
// "*" (a name ends at a blank, "*" stands for one) that is short enough to
// leave room for a name: opens refuse names of 260 characters or more.
constexpr size_t kLongestWorkFolder = 200;
inline bool NamesStayWhole(const std::string& work) {
  return work.find_first_of(" *") == std::string::npos && work.size() <= kLongestWorkFolder;
}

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

// The length byte that gives a length below zero, which names nothing.
constexpr int8_t kNoNameLength = INT8_MIN;

// The name of the entry part below work, cut by the length byte within the
// part alone: 0 to 127 keep that many of its characters (all at most), -1 to
// -127 take that many off the name's end (the part at most).
inline OpenName MakeOpenName(const std::string& work, const std::string& part, int8_t lengthByte) {
  const int32_t workLength = static_cast<int32_t>(work.size());
  const int32_t partLength = static_cast<int32_t>(part.size());
  int32_t length = lengthByte;
  if (lengthByte >= 0)
    length = workLength + std::min<int32_t>(lengthByte, partLength);
  else if (lengthByte != kNoNameLength)
    length = workLength + std::max<int32_t>(partLength + lengthByte, 0);
  return OpenName{work + part, length};
}

// No line of the directory file is longer: its reader takes 1022 characters
// of a line at once and would give the rest of a longer one as a line of its
// own, not below work.
constexpr size_t kLongestDirectoryLine = 1000;

// The directory file's text: each of the lines (ends of line are LF or CR)
// below work, a longer one continued on a line of its own.
inline std::string DirectoryText(const std::string& work, const std::string& lines) {
  std::string text = work;
  size_t lineStart = 0;
  for (char c : lines) {
    const bool lineEnd = c == '\n' || c == '\r';
    if (!lineEnd && text.size() - lineStart >= kLongestDirectoryLine) {
      text += '\n';
      lineStart = text.size();
      text += work;
    }
    text.push_back(lineEnd ? '\n' : c);
    if (lineEnd) {
      lineStart = text.size();
      text += work;
    }
  }
  return text;
}

}  // namespace fuzzkeyed
