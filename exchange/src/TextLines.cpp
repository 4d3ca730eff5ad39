// Whole-line reading and the scanf-like field scanner of the text formats.
#include "TextLines.h"

#include <platform/files.h>
#include <platform/numfmt.h>

#include <climits>
#include <cstdlib>

namespace railex {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Reads byte by byte, so a line has no length limit. pending marks text after the last newline, so
// a last line without an end is kept, while a file ending in a newline adds no empty line. A CR
// before the LF stays in the line.
bool ReadStreamLines(std::FILE* stream, std::vector<std::string>* lines) {
  if (!stream || !lines) return false;
  std::string line;
  bool pending = false;
  int c;
  while ((c = std::fgetc(stream)) != EOF) {
    if (c == '\n') {
      lines->push_back(line);
      line.clear();
      pending = false;
    } else {
      line.push_back(static_cast<char>(c));
      pending = true;
    }
  }
  if (pending) lines->push_back(line);
  return !std::ferror(stream);
}

bool TextFileExists(const char* name) { return name && *name && platform::PathExists(name); }

bool LineScanner::Start() {
  if (stopped_) return false;
  while (IsBlank(*p_)) ++p_;
  // At the end of the text stopped_ is set and never cleared, so every later field fails and
  // Count() no longer grows.
  if (*p_ == '\0') stopped_ = true;
  return !stopped_;
}

bool LineScanner::Double(double* out) {
  if (!Start()) return false;
  const char* end = p_;
  const double v = platform::ParseDouble(p_, &end);
  // Nothing converted: the scan stops here without moving or counting.
  if (end == p_) return stopped_ = true, false;
  p_ = end;
  if (out) *out = v;
  ++count_;
  return true;
}

bool LineScanner::Int(int* out) {
  long v = 0;
  if (!Long(&v)) return false;
  // Clamps the long to the int range, so 3000000000 gives INT_MAX.
  if (out) *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return true;
}

bool LineScanner::Long(long* out) {
  if (!Start()) return false;
  const char* end = p_;
  const long v = platform::ParseLong(p_, &end);
  if (end == p_) return stopped_ = true, false;
  p_ = end;
  if (out) *out = v;
  ++count_;
  return true;
}

bool LineScanner::Word(std::string* out, std::size_t maxChars, bool dropRest) {
  // A zero width converts nothing and does not count.
  if (!Start() || maxChars == 0) return false;
  const char* begin = p_;
  while (*p_ != '\0' && !IsBlank(*p_) && static_cast<std::size_t>(p_ - begin) < maxChars) ++p_;
  if (out) out->assign(begin, p_);
  // Without dropRest the rest of a long word stays at p_ and is read as the next field.
  if (dropRest)
    while (*p_ != '\0' && !IsBlank(*p_)) ++p_;
  ++count_;
  return true;
}

std::string TrimText(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

}  // namespace railex
