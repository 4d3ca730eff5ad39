#pragma once
// Small text routines that every part of the library shares.
#include <cstdio>
#include <string>
#include <vector>

namespace environment {

// Both separators count: callers write Windows names or native ones.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
// The system's upper case of Windows-1252 text, byte for byte.
std::string UpperCase(const std::string& text);
// text with one trailing separator cut.
std::string WithoutTrailingSeparator(std::string text);
// The number at the start of text as the run-time's atoi read it (0 when
// none; saturated at the int range).
int LeadingNumber(const std::string& text);
// The lines of a text-mode file (at most maxLines), each read whole whatever
// its length, without its "\n". False when the file cannot be opened.
bool ReadTextLines(const std::string& path, std::vector<std::string>* lines,
                   std::size_t maxLines = static_cast<std::size_t>(-1));

}  // namespace environment
