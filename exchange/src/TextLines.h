#pragma once
// Whole lines of the exchange's text files and a field scanner over one line.
// Lines are read whole, whatever their length: a record that a writer put on
// one line comes back as one line, never split into pieces that could be
// taken for records of their own.
#include <cstdio>
#include <string>
#include <vector>

namespace railex {

// Every line of an open text stream (line ends dropped; a last line without
// one is a line). false when the stream gives a read error. A named file's
// lines come from platform::ReadTextLines.
bool ReadStreamLines(std::FILE* stream, std::vector<std::string>* lines);

// The named file exists as a regular file or folder.
bool TextFileExists(const char* name);

// The fields of one line, converted in turn as the C library's scanf did:
// blanks before each field are passed over, a number ends at the first
// character that does not fit and the next field starts there; the first
// field that does not convert stops the scan. Count() is the number of
// fields converted, as scanf returned it.
class LineScanner {
 public:
  explicit LineScanner(const char* line) : p_(line ? line : "") {}
  bool Double(double* out);
  // Saturates at the int range.
  bool Int(int* out);
  // A whole number of the long range (saturated there), for a caller that
  // refuses what does not fit its own type.
  bool Long(long* out);
  // One blank-free word of at most maxChars characters. A longer word
  // leaves its rest for the next field, as a bounded "%s" did, or with
  // dropRest is cut and its rest passed over, so the fields after it stay
  // in place.
  bool Word(std::string* out, std::size_t maxChars, bool dropRest = false);
  int Count() const { return count_; }

 private:
  bool Start();
  const char* p_;
  int count_ = 0;
  bool stopped_ = false;
};

// Trims blanks, tabs and line ends at both ends.
std::string TrimText(const std::string& text);
// Whether text begins with prefix.
inline bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace railex
