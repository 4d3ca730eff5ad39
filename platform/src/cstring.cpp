/*
 * Implements a string class over std::string with the behaviour of a Windows-style string API.
 * Char pointer arguments that are null count as "", and indices and counts out of range are
 * clamped instead of failing. Mid carries Left and Right, and every operation keeps the string
 * free of NUL bytes. Case folding and trimming look at ASCII only.
 */
#include <platform/cstring.h>

#include <cstring>
#include <utility>

#include <platform/numfmt.h>

// The string never holds a NUL byte: every operation that would put one
// inside ends the string there instead, so that GetLength() and the C string
// seen through operator const char*() always agree.

namespace {

// Every char pointer argument goes through this, so null acts as the empty string.
const char* Safe(const char* s) { return s ? s : ""; }

// Only ASCII letters fold; bytes at or above 128 are compared unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsTrimmed(char c) {
  // The same six characters that isspace accepts in the C locale.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

CString::CString() = default;
CString::CString(const char* s) : s_(Safe(s)) {}
CString::CString(const char* s, int n) {
  // strnlen stops at the first NUL within n: ("ab\0cd", 5) gives "ab"; n of zero or less gives an
  // empty string.
  if (s && n > 0) s_.assign(s, strnlen(s, static_cast<std::size_t>(n)));
}
CString::CString(char ch, int repeat) {
  // A NUL character or a repeat count of zero or less gives an empty string.
  if (ch != '\0' && repeat > 0) s_.assign(static_cast<std::size_t>(repeat), ch);
}
CString::CString(const CString& other) = default;
// The source is cleared explicitly because a moved-from std::string is valid but of unspecified
// contents.
CString::CString(CString&& other) noexcept : s_(std::move(other.s_)) { other.s_.clear(); }
CString::~CString() = default;

CString& CString::operator=(const CString& other) {
  if (this != &other) s_ = other.s_;
  return *this;
}
CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    s_ = std::move(other.s_);
    other.s_.clear();
  }
  return *this;
}
CString& CString::operator=(const char* s) {
  // s may point into this string.
  std::string t(Safe(s));
  s_.swap(t);
  return *this;
}
CString& CString::operator=(char ch) {
  s_.clear();
  if (ch != '\0') s_ += ch;
  return *this;
}
CString& CString::operator+=(const CString& s) {
  s_ += s.s_;
  return *this;
}
CString& CString::operator+=(const char* s) {
  // The argument is copied before appending, so s may point into this string.
  s_.append(std::string(Safe(s)));
  return *this;
}
CString& CString::operator+=(char ch) {
  if (ch != '\0') s_ += ch;
  return *this;
}

int CString::GetLength() const { return static_cast<int>(s_.size()); }
bool CString::IsEmpty() const { return s_.empty(); }
void CString::Empty() { s_.clear(); }
char CString::GetAt(int i) const {
  // An index out of range reads '\0' instead of failing.
  return (i >= 0 && i < GetLength()) ? s_[static_cast<std::size_t>(i)] : '\0';
}
void CString::SetAt(int i, char ch) {
  if (i < 0 || i >= GetLength()) return;
  // Writing NUL truncates at i: "abcd" with SetAt(1, '\0') becomes "a".
  if (ch == '\0')
    s_.resize(static_cast<std::size_t>(i));
  else
    s_[static_cast<std::size_t>(i)] = ch;
}
CString::operator const char*() const { return s_.c_str(); }
const char* CString::c_str() const { return s_.c_str(); }

int CString::Compare(const char* s) const {
  const int r = std::strcmp(s_.c_str(), Safe(s));  // strcmp compares as unsigned char
  // strcmp's result is reduced to -1, 0 or 1.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* s) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(Safe(s));
  for (;; ++a, ++b) {
    const unsigned char x = static_cast<unsigned char>(FoldAscii(static_cast<char>(*a)));
    const unsigned char y = static_cast<unsigned char>(FoldAscii(static_cast<char>(*b)));
    // Bytes are compared after folding; a shorter string meets its terminating 0 first and so
    // compares less: "ab" against "ABC" gives -1.
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// First and count are clamped: on "hello", Mid(-2, 3) gives "hel", Mid(3, 10) gives "lo", and any
// first at or past the end gives "".
CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  const int len = GetLength();
  if (first >= len) return CString();
  if (count > len - first) count = len - first;
  CString r;
  r.s_ = s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
  return r;
}

CString CString::Left(int count) const { return Mid(0, count); }

// Right(3) of "hello" is Mid(2, 3), "llo"; a count above the length returns the whole string.
CString CString::Right(int count) const {
  if (count < 0) count = 0;
  const int len = GetLength();
  if (count > len) count = len;
  return Mid(len - count, count);
}

int CString::Find(char ch, int start) const {
  // No NUL is ever inside the string, so searching for one answers -1 at once.
  if (ch == '\0') return -1;
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  const std::size_t p = s_.find(ch, static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  // start may equal the length, so an empty sub is found at start, even at the very end.
  if (start > GetLength()) return -1;
  const std::size_t p = s_.find(Safe(sub), static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
  if (ch == '\0') return -1;
  const std::size_t p = s_.rfind(ch);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

void CString::MakeUpper() {
  // Only ASCII letters change.
  for (char& c : s_)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}
void CString::MakeLower() {
  for (char& c : s_) c = FoldAscii(c);
}
void CString::MakeReverse() { s_.assign(s_.rbegin(), s_.rend()); }

CString& CString::TrimLeft() {
  std::size_t i = 0;
  while (i < s_.size() && IsTrimmed(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}
CString& CString::TrimRight() {
  std::size_t n = s_.size();
  while (n > 0 && IsTrimmed(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}
CString& CString::Trim() {
  TrimRight();
  return TrimLeft();
}

int CString::Replace(const char* from, const char* to) {
  const std::string f(Safe(from));
  const std::string t(Safe(to));
  // An empty pattern would match everywhere; nothing is replaced and 0 is returned.
  if (f.empty()) return 0;
  int count = 0;
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    // Scanning resumes past each match in the original, so replacement text is never scanned
    // again: "aaa" with Replace("aa", "a") becomes "aa" with a count of 1.
    const std::size_t hit = s_.find(f, pos);
    if (hit == std::string::npos) break;
    out.append(s_, pos, hit - pos);
    out += t;
    pos = hit + f.size();
    ++count;
  }
  // Without a match the string is left untouched.
  if (count == 0) return 0;
  out.append(s_, pos, std::string::npos);
  s_.swap(out);
  return count;
}

int CString::Insert(int index, const char* s) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  // The index is clamped into the string: Insert(99, "x") on "ab" gives "abx" and returns 3.
  s_.insert(static_cast<std::size_t>(index), std::string(Safe(s)));
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  const int len = GetLength();
  if (count > 0 && index < len) {
    // The count is clamped to what remains: Delete(1, 10) on "hello" leaves "h" and returns 1.
    if (count > len - index) count = len - index;
    s_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  }
  return GetLength();
}

void CString::Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatV(fmt, ap);
  va_end(ap);
}

void CString::FormatV(const char* fmt, va_list ap) {
  std::string t = platform::VFormatString(fmt, ap);
  s_.assign(t.c_str());  // a %c of 0 ends the string
}

char* CString::GetBuffer(int minLength) {
  // The buffer only grows, padded with NULs; until ReleaseBuffer the string may hold NULs inside,
  // so ReleaseBuffer must follow the writes.
  if (minLength > GetLength()) s_.resize(static_cast<std::size_t>(minLength), '\0');
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  std::size_t n = s_.size();
  if (newLength >= 0 && static_cast<std::size_t>(newLength) < n)
    n = static_cast<std::size_t>(newLength);
  // The new length is the first NUL within min(newLength, size): a buffer holding "abc" then NULs
  // gives 3 with -1, and "ab" with ReleaseBuffer(2).
  s_.resize(strnlen(s_.c_str(), n));
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, const char* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
// A null b compares as "".
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
// Ordering is byte-wise strcmp, so it is case-sensitive: "B" sorts before "a".
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
