// The result-line writer of both survey fitting engines: fixed-column
// fields composed in a 132-character line, handed over without trailing
// blanks.
#include <fitting/velko_fits.h>

#include <cmath>
#include <cstring>

#include <platform/numfmt.h>

namespace fitting {

namespace {

std::string Stars(int32_t width) { return std::string(static_cast<size_t>(width), '*'); }

std::string RightAligned(const std::string& s, int32_t width) {
  if (static_cast<int32_t>(s.size()) > width) return Stars(width);
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

}  // namespace

std::string FormatFixed(int32_t width, int32_t decimals, double value) {
  if (width <= 0) return std::string();
  // A value that is not a number has no digits to show: it does not fit.
  if (!std::isfinite(value)) return Stars(width);
  std::string s = platform::FormatString("%.*f", static_cast<int>(decimals), value);
  if (decimals == 0) s += '.';
  return RightAligned(s, width);
}

std::string FormatInt(int32_t width, int32_t value) {
  if (width <= 0) return std::string();
  return RightAligned(platform::FormatString("%d", static_cast<int>(value)), width);
}

void LineComposer::Put(const std::string& field) {
  for (char c : field) {
    if (m_col >= kLineLen) return;
    m_line[m_col++] = c;
  }
}

LineComposer& LineComposer::Text(const char* text) {
  Put(text);
  return *this;
}

LineComposer& LineComposer::Int(int32_t width, int32_t value) {
  Put(FormatInt(width, value));
  return *this;
}

LineComposer& LineComposer::Fixed(int32_t width, int32_t decimals, double value) {
  Put(FormatFixed(width, decimals, value));
  return *this;
}

LineComposer& LineComposer::Blank(int32_t count) {
  if (count > 0) Put(std::string(static_cast<size_t>(count), ' '));
  return *this;
}

void VelkoBlankLine(char* line) { std::memset(line, ' ', kLineLen); }

void VelkoWriteLine(char* line, ResultTrampoline trampoline) {
  char text[kLineLen + 1];
  VelkoTrimText(text, kLineLen + 1, line, kLineLen, kLineLen);
  if (trampoline) trampoline(text, kLineLen + 1);
  VelkoBlankLine(line);
}

}  // namespace fitting
