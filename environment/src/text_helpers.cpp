/*
 * Shared text routines: upper-casing, cutting one trailing separator, turning control characters
 * into blanks for traces, refusing names that would step out of a folder, a leading-number read
 * clamped to the int range, and a line reader. CheckSingleName runs the refused text through
 * OneLine, so a name holding a line break cannot split its trace entry.
 */
#include "text_helpers.h"

#include <climits>

#include <platform/files.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>
#include <platform/trace.h>

namespace environment {

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = platform::UpperCase1252(c);
  return upper;
}

std::string WithoutTrailingSeparator(std::string text) {
  if (!text.empty() && IsSeparator(text.back())) text.pop_back();
  return text;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (IsControlCharacter(c)) c = ' ';
  return text;
}

bool CheckSingleName(const std::string& name, const char* role) {
  // Any ".." anywhere is refused, so "Ra..il" fails as well as "..". An empty name passes because
  // neither test fires.
  bool single = name.find("..") == std::string::npos;
  for (char c : name)
    if (IsSeparator(c) || IsControlCharacter(c)) single = false;
  if (!single)
    platform::TraceF("Tessmar.Environment: %s \"%s\" refused: not a single name", role,
                     OneLine(name).c_str());
  return single;
}

int LeadingNumber(const std::string& text) {
  const long n = platform::ParseLong(text.c_str());
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines, std::size_t maxLines) {
  lines->clear();
  if (path.empty()) return false;
  std::FILE* f = platform::OpenFile(path.c_str(), "rt");
  if (!f) return false;
  std::string line;
  char chunk[1024];
  bool pending = false;
  // fgets stops after 1023 bytes or at a newline. Pieces gather in line until one ends with '\n',
  // so a 3000-byte line takes three reads and is pushed once.
  while (lines->size() < maxLines && std::fgets(chunk, sizeof chunk, f)) {
    line += chunk;
    pending = true;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines->push_back(line);
      line.clear();
      pending = false;
    }
  }
  // A last line with no '\n' before end of file is still kept, unless maxLines is already reached.
  if (pending && lines->size() < maxLines) lines->push_back(line);
  std::fclose(f);
  return true;
}

}  // namespace environment
