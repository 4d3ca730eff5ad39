// The fixed-column reader of result records, beside their writer.
#include <engine/zolk_result_fields.h>

#include <cstring>
#include <string>

#include <platform/numfmt.h>

namespace zolk {

namespace {

// True when text holds one decimal number and nothing but blanks after it.
bool ReadWholeNumber(const std::string& text, double* value) {
  const char* end = nullptr;
  *value = platform::ParseDouble(text.c_str(), &end);
  // An end pointer still at the start means no number was parsed.
  if (end == text.c_str()) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

}  // namespace

// Returns how many pieces were read: 1 for the code plus one for each field that parsed. It
// returns 0 for a null record, one shorter than the code columns, or a code that is not all
// digits. All values start at zero, so fields after a stop stay zero. For example, a code, two
// good fields and a bad third field give 3, with values[2] reset to 0.
int CutResultRecord(const char* record, int* code, double values[kResultFieldCount]) {
  for (int k = 0; k < kResultFieldCount; ++k) values[k] = 0.0;
  if (code) *code = 0;
  if (!record) return 0;
  const std::string rec(record, strnlen(record, kResultRecordColumns));
  if (rec.size() < static_cast<size_t>(kResultCodeColumns)) return 0;
  double number = 0.0;
  const std::string codeText = rec.substr(0, kResultCodeColumns);
  // Blanks are not digits, so a blank-padded code also refuses the record.
  if (codeText.find_first_not_of("0123456789") != std::string::npos ||
      !ReadWholeNumber(codeText, &number))
    return 0;
  if (code) *code = static_cast<int>(number);
  int read = 1;
  for (int k = 0; k < kResultFieldCount; ++k) {
    const size_t from = static_cast<size_t>(kResultCodeColumns + k * kResultFieldColumns);
    // A field cut short by the end of the record ends the walk without counting.
    if (from + kResultFieldColumns > rec.size()) break;
    if (!ReadWholeNumber(rec.substr(from, kResultFieldColumns), &values[k])) {
      values[k] = 0.0;
      break;
    }
    ++read;
  }
  return read;
}

}  // namespace zolk
