#pragma once
// Small text routines that every part of the library shares.
#include <cstdio>
#include <string>
#include <vector>

namespace environment {

// Both separators count: callers write Windows names or native ones.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }
// The C0 controls and DEL: line breaks, tabs, the end-of-text mark, NUL.
inline bool IsControlCharacter(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}
// text with every control character turned into a blank, so that it stays
// on its one line of a log or a trace.
std::string OneLine(std::string text);
// True when name is one name that a folder can be joined with: no folder
// separator, no "..", no control character (empty counts as a name: the
// callers take it as none). A refused name is traced with what it was to
// name (role), such as "configuration name".
bool CheckSingleName(const std::string& name, const char* role);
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
