// The system's string.
#include <base/Streng.h>

#include <cstring>
#include <string>

#include "BaseInternal.h"

#include <platform/textconv.h>

namespace {

// DOS code page 865 to Windows-1252 and back, as the exchanged files need.
const unsigned char kOemFrom[] = {145, 155, 134, 146, 157, 143, 148, 132, 153, 142, 175, 207, 0};
// Each To table is read position by position against its From table, and each ends with 0 so that
// Convert gets its length through strlen.
const unsigned char kOemTo[] = {230, 248, 229, 198, 216, 197, 246, 228, 214, 196, 32, 32, 0};
const unsigned char kAnsiFrom[] = {230, 248, 229, 198, 216, 197, 246, 228, 196, 214, 0};
const unsigned char kAnsiTo[] = {145, 155, 134, 146, 157, 143, 148, 132, 142, 153, 0};

// Sets the text through a copy, so that the string keeps its own buffer
// when that is large enough (the text may also lie in that buffer).
void Assign(CString& target, const char* text) {
  CString copy(text);
  target = copy;
}

// These are the six C-locale white-space characters; bytes above 127, such as accented letters,
// never count as white.
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// ---------------------------------------------------------------- construction

Streng::Streng(const Streng* other) : DataType(), CString(other != nullptr ? other->c_str() : "") {}

// Only a non-null text runs UtforEtterInit, so a string built from nullptr skips that hook.
Streng::Streng(const char* text) : DataType(), CString(text) {
  if (text != nullptr) UtforEtterInit();
}

// Copies both bases without running UtforEtterInit, unlike the text constructor.
Streng::Streng(const Streng& other) : DataType(other), CString(other) {}

Streng& Streng::operator=(const Streng& other) {
  DataType::operator=(other);
  CString::operator=(other);
  return *this;
}

Streng& Streng::operator=(const char* text) {
  Assign(*this, text);
  return *this;
}

Streng::~Streng() = default;

int Streng::KlasseType() const { return -1; }

const char* Streng::KlasseNavn() const { return "Streng"; }

int Streng::SkrivUtObj() {
  Printf("%s", c_str());
  return 1;
}

Streng* Streng::Init(const Streng* other) {
  // A null source or the string itself keeps the text but still runs UtforEtterInit.
  if (other != nullptr && other != this) CString::operator=(*other);
  UtforEtterInit();
  return this;
}

Streng* Streng::Init(const char* text) {
  // A null text changes nothing and skips UtforEtterInit, unlike Init with a null Streng.
  if (text == nullptr) return this;
  Assign(*this, text);
  UtforEtterInit();
  return this;
}

Streng* Streng::InitFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  InitFormatV(format, args);
  va_end(args);
  return this;
}

Streng* Streng::InitFormatV(const char* format, va_list args) {
  if (format == nullptr) return this;
  // The text is formatted into a stack buffer of kMessageSize bytes first, then set through
  // Assign.
  char text[basetypes_detail::kMessageSize];
  basetypes_detail::FormatMessage(text, format, args);
  Assign(*this, text);
  UtforEtterInit();
  return this;
}

int Streng::Add(const char* text) {
  if (text == nullptr) return 1;
  // The appended text is copied first, so appending the string's own text reads from a source that
  // does not move while the buffer grows.
  std::string copy(text);
  CString::operator+=(copy.c_str());
  UtforEtterInit();
  return 1;
}

int Streng::Add(char ch) {
  CString::operator+=(ch);
  UtforEtterInit();
  return 1;
}

int Streng::Insert(const char* text, int index) {
  if (text == nullptr) return 1;
  std::string copy(text);
  int length = GetLength();
  // The index is clamped to 0..length: -5 inserts at the front, and a value past the end appends.
  if (index < 0) index = 0;
  if (index > length) index = length;
  CString::Insert(index, copy.c_str());
  UtforEtterInit();
  return 1;
}

int Streng::Insert(char ch, int index) {
  char text[2] = {ch, '\0'};
  if (ch == '\0') return 1;  // a NUL would end the text
  return Insert(text, index);
}

// Only positions inside the current text are overwritten; the string never grows here and
// UtforEtterInit is not run.
int Streng::Set(char ch, int index, int /*flag*/) {
  if (index < 0 || index >= GetLength()) return 0;
  SetAt(index, ch);
  return 1;
}

int Streng::Set(const char* text, int index, int flag) {
  if (text == nullptr) return 0;
  std::string copy(text);
  // An index inside the text overlays the characters from there on and drops those that would pass
  // the end, because Set(char) refuses them; any other index replaces the whole text. Example:
  // "abcd" with "XYZ" at 2 gives "abXY".
  if (index >= 0 && index < GetLength()) {
    for (std::size_t i = 0; i < copy.size(); ++i) Set(copy[i], index + static_cast<int>(i), flag);
  } else {
    Assign(*this, copy.c_str());
  }
  UtforEtterInit();
  return 1;
}

int Streng::CopyFrom(const char* text, int count, int start) {
  if (text == nullptr) return ErrorKode(-1);
  // Copying from the string's own buffer returns code 1 before anything changes.
  if (text == c_str()) return ErrorKode(1);
  std::string source(text);
  // An empty source or a count of 0 empties the string and counts as success.
  if (source.empty() || count == 0) {
    Empty();
    return 1;
  }
  // available is computed before start is clamped, so a negative start never fails here, while a
  // start at or past the end returns code 2; "abc" with start 3 gives 0 available.
  long available = static_cast<long>(source.size()) - start;
  if (available < 1) return ErrorKode(2);
  if (start < 0) start = 0;
  std::size_t from = static_cast<std::size_t>(start);
  std::size_t n = source.size() - from;
  // A negative count takes the rest of the source, and a positive one is capped at what remains:
  // "abcdef" with count 2 and start 3 gives "de".
  if (count > 0 && static_cast<std::size_t>(count) < n) n = static_cast<std::size_t>(count);
  Assign(*this, source.substr(from, n).c_str());
  UtforEtterInit();
  return 1;
}

void Streng::Empty() {
  CString::Empty();
  UtforEtterInit();
}

// Each match is replaced in place; the result is the number replaced, 0 when there were none.
int Streng::ByttAlleAmedB(char a, char b) {
  int n = 0;
  int length = GetLength();
  for (int i = 0; i < length; ++i) {
    if (GetAt(i) == a) {
      SetAt(i, b);
      ++n;
    }
  }
  UtforEtterInit();
  return n;
}

int Streng::ByttAlleAmedB(const char* a, const char* b) {
  // A null or empty pattern returns 0 with no change; a null replacement deletes the hits.
  if (a == nullptr || a[0] == '\0') return 0;
  std::string from(a);
  std::string to(b != nullptr ? b : "");
  std::string text(c_str());
  std::string result;
  int n = 0;
  std::size_t pos = 0;
  // The search resumes after each hit, so hits never overlap and replaced text is not searched
  // again: "aaa" with "aa" to "b" gives "ba" and returns 1.
  for (;;) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    result.append(text, pos, hit - pos);
    result += to;
    pos = hit + from.size();
    ++n;
  }
  result.append(text, pos, std::string::npos);
  Assign(*this, result.c_str());
  UtforEtterInit();
  return n;
}

// ---------------------------------------------------------------- reading

char* Streng::Get() { return GetBuffer(GetLength()); }

// The index is clamped: 0 or less gives the start, and the length or more points at the ending
// NUL.
char* Streng::GetFra(int index) {
  char* text = Get();
  int length = GetLength();
  if (index <= 0) return text;
  if (index >= length) return text + length;
  return text + index;
}

char Streng::Get(int index) const {
  int length = GetLength();
  if (length == 0) return '\0';
  // -1 and any index past the end give the last character, other negative indexes give the first,
  // and an empty string gives NUL.
  if (index == -1 || index >= length) return GetAt(length - 1);
  if (index < 0) return GetAt(0);
  return GetAt(index);
}

int Streng::LengdeUten(char ch) const {
  int n = 0;
  for (int i = 0; i < GetLength(); ++i)
    if (GetAt(i) != ch) ++n;
  return n;
}

int Streng::LengsteLinje() const {
  int longest = 0;
  int current = 0;
  for (int i = 0; i < GetLength(); ++i) {
    // A newline resets the run and is not counted, so "ab\ncde" gives 3.
    if (GetAt(i) == '\n') {
      current = 0;
    } else if (++current > longest) {
      longest = current;
    }
  }
  return longest;
}

int Streng::AntallLinjer() const {
  // The count starts at 1, so an empty string is one line and a trailing newline adds an empty
  // last line.
  int n = 1;
  for (int i = 0; i < GetLength(); ++i)
    if (GetAt(i) == '\n') ++n;
  return n;
}

char Streng::GetForsteUth() const {
  char result = ' ';
  int length = GetLength();
  for (int i = 0; i < length; ++i) {
    // result changes only while it is still a blank, so the first '~' not followed by a blank
    // decides; a '~' at the very end gives NUL.
    if (GetAt(i) == '~' && result == ' ') result = i + 1 < length ? GetAt(i + 1) : '\0';
  }
  // Characters from 97 to 127 are lowered by 32, so 'a' to 'z' become 'A' to 'Z'; bytes above 127
  // are negative as signed char and stay as they are.
  if (static_cast<signed char>(result) > 96) result = static_cast<char>(result - 32);
  return result;
}

Streng* Streng::Kopi(int from, int to) {
  // 9999 means the start and to is inclusive: "abcdef" from 1 to 3 gives "bcd", and from equal to
  // to gives nullptr.
  if (from == 9999) from = 0;
  if (from >= to) return nullptr;
  Streng* copy = new Streng();
  // The caller owns the returned copy; it is deleted here when KopiN fails, for example when from
  // is at or past the end.
  if (KopiN(copy, to - from + 1, from) == 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}

int Streng::KopiN(Streng* other, int count, int start) {
  if (other == nullptr) return ErrorKode(-1);
  if (count < 1) return ErrorKode(1);
  // The count is capped at the characters left after start; other is set through Assign without
  // running its UtforEtterInit.
  if (start < 0) start = 0;
  int length = GetLength();
  if (start >= length) return ErrorKode(2);
  int n = length - start < count ? length - start : count;
  std::string part(c_str() + start, static_cast<std::size_t>(n));
  Assign(*other, part.c_str());
  return 1;
}

int Streng::KopiN(char* buffer, int count, int start) {
  if (buffer == nullptr) return ErrorKode(-1);
  if (start < 0) start = 0;
  int length = GetLength();
  // Unlike the Streng overload, a start equal to the length is allowed and writes an empty text;
  // the buffer needs room for up to count characters plus the NUL.
  if (start > length) return ErrorKode(-2);
  if (count < 1) return ErrorKode(-3);
  int n = length - start < count ? length - start : count;
  std::memcpy(buffer, c_str() + start, static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return 1;
}

// ---------------------------------------------------------------- comparing

int Streng::Lik(const char* text, int count, int start) {
  if (text == nullptr) return ErrorKode(-1);
  // A count below 1 compares the whole texts; otherwise count characters from start must match and
  // text must be exactly count long: "ABCD" with "BC", 2, 1 gives 1, but with "BCD" it gives 3.
  if (count < 1) return std::strcmp(c_str(), text) == 0 ? 1 : ErrorKode(3);
  int length = GetLength();
  // start is checked before a negative start is clamped; a range running past the end gives 1.
  if (start >= length) return ErrorKode(-2);
  if (start < 0) start = 0;
  if (static_cast<long>(start) + count > length) return ErrorKode(1);
  std::size_t n = static_cast<std::size_t>(count);
  if (std::strlen(text) != n || std::memcmp(c_str() + start, text, n) != 0) return ErrorKode(3);
  return 1;
}

int Streng::CaseLik(const char* text, int count, int start) {
  // Both sides are upper-cased in copies, so the string itself is left unchanged.
  Streng own(this);
  own.MakeUpper();
  CString other(text != nullptr ? text : "");
  other.MakeUpper();
  return own.Lik(other.c_str(), count, start);
}

int Streng::HvorEr(const char* text, int n) const {
  if (text == nullptr) return -3;
  if (n < 1) return -2;
  int pos = -1;
  int from = 0;
  // Each search starts one past the previous hit, so overlapping hits count: "aaa" searched for
  // the second "aa" gives 1.
  for (int k = 0; k < n; ++k) {
    pos = Find(text, from);
    if (pos < 0) return -1;
    from = pos + 1;
  }
  return pos;
}

// ---------------------------------------------------------------- editing

int Streng::Delete(int index) {
  int length = GetLength();
  if (length == 0) return 1;
  // A negative index deletes the last character; an empty string or an index past the end changes
  // nothing but returns 1.
  if (index < 0) index = length - 1;
  if (index >= length) return 1;
  CString::Delete(index, 1);
  return 1;
}

int Streng::SlettFraTil(int from, int to) {
  int length = GetLength();
  if (length == 0) return 1;
  // A negative from or 9999 means the start, and to is inclusive and capped at the last character:
  // "abcdef" from 2 to 9999 leaves "ab".
  if (from < 0 || from == 9999) from = 0;
  if (from > to) return 0;
  if (from >= length) return 1;
  if (to >= length) to = length - 1;
  CString::Delete(from, to - from + 1);
  UtforEtterInit();
  return 1;
}

int Streng::SlettFra(int index) {
  SlettFraTil(index, 9999);
  return 1;
}

int Streng::SlettTil(int index) {
  // Deletes from the start through index, inclusive.
  SlettFraTil(0, index);
  return 1;
}

Streng* Streng::TaUtKopi(int from, int to) {
  Streng* copy = Kopi(from, to);
  // Deletion uses the same bounds as the copy and happens only when a copy was made; the caller
  // owns the copy.
  if (copy != nullptr) SlettFraTil(from, to);
  return copy;
}

int Streng::FyllBlankeTilLengdeEr(int length, int atEnd) {
  // Returns 0 when the text is already long enough; with atEnd 0 blanks go in front, so "7" padded
  // to 3 gives "  7".
  if (GetLength() >= length) return 0;
  while (GetLength() < length) {
    if (atEnd != 0) {
      CString::operator+=(' ');
    } else {
      CString::Insert(0, " ");
    }
    UtforEtterInit();
  }
  return 1;
}

int Streng::FjernBlanke(int left, int right) {
  std::string text(c_str());
  std::size_t first = 0;
  std::size_t last = text.size();
  // A side is trimmed only when its flag is exactly 1, and an all-white text becomes empty;
  // UtforEtterInit is not run.
  if (left == 1)
    while (first < last && IsWhite(text[first])) ++first;
  if (right == 1)
    while (last > first && IsWhite(text[last - 1])) --last;
  Assign(*this, text.substr(first, last - first).c_str());
  return 1;
}

int Streng::FjernAlleBlanke() {
  std::string text(c_str());
  std::string kept;
  int n = 0;
  for (char c : text) {
    // Only ' ' is removed, while tabs and newlines stay; the result is how many were removed.
    if (c == ' ') {
      ++n;
    } else {
      kept += c;
    }
  }
  Assign(*this, kept.c_str());
  return n;
}

int Streng::MakeShorter(int maxLen, int iMode, Streng* out) {
  int length = GetLength();
  // A text that already fits returns 1 without writing to out.
  if (length <= maxLen) return 1;
  if (maxLen < 1) return ErrorKode(-2);
  Streng* target = out != nullptr ? out : this;
  std::string text(c_str());
  auto tail = [&](int from) {
    return from >= length ? std::string() : text.substr(static_cast<std::size_t>(from));
  };
  // Mode 1 keeps the last maxLen-3 characters after "...", and mode 2 keeps the first three and
  // the last maxLen-6: "abcdefghij" with maxLen 8 gives "...fghij" or "abc...ij".
  switch (iMode) {
    case 1:
      target->Init(("..." + tail(length - maxLen + 3)).c_str());
      return 1;
    case 2:
      target->Init((text.substr(0, 3) + "..." + tail(length - maxLen + 6)).c_str());
      return 1;
    case 3:
      ErrBox("Streng::MakeShorter", "%s", "iMode = 3 is not created yet (XUL) !");
      return 1;
    default:
      return ErrorKode(-1);
  }
}

// ---------------------------------------------------------------- case

char Streng::UpChr(char ch) { return platform::UpperCase1252(ch); }

char* Streng::UpStr(char* text) {
  // With a buffer, the caller's text is upper-cased in place and returned; with null the string's
  // own text is.
  if (text != nullptr) {
    for (char* p = text; *p != '\0'; ++p) *p = UpChr(*p);
    return text;
  }
  int length = GetLength();
  char* own = GetBuffer(length);
  for (int i = 0; i < length; ++i) own[i] = UpChr(own[i]);
  // ReleaseBuffer(-1) takes the length back from the NUL after the bytes were changed through the
  // raw buffer.
  ReleaseBuffer(-1);
  UtforEtterInit();
  return Get();
}

int Streng::Convert(int mode, const char* from, const char* to) {
  // An empty string fails with -2 before the mode is looked at; mode 4 replaces substrings, modes
  // 1 and 2 ignore from and to and use the fixed tables, and mode 3 uses the caller's tables.
  if (GetLength() == 0) return ErrorKode(-2);
  if (mode == 4) return ByttAlleAmedB(from, to);
  if (mode == 1) {
    from = reinterpret_cast<const char*>(kOemFrom);
    to = reinterpret_cast<const char*>(kOemTo);
  } else if (mode == 2) {
    from = reinterpret_cast<const char*>(kAnsiFrom);
    to = reinterpret_cast<const char*>(kAnsiTo);
  }
  if (from == nullptr) return ErrorKode(-3);
  if (to == nullptr) return ErrorKode(-4);
  if (mode < 1 || mode > 3) return ErrorKode(-1);
  std::size_t n = std::strlen(from);
  if (std::strlen(to) != n) return ErrorKode(-5);
  int length = GetLength();
  for (int i = 0; i < length; ++i) {
    // strchr also matches the NUL that ends from, which the *hit test excludes; only the first
    // place of a character in from counts.
    const char* hit = std::strchr(from, GetAt(i));
    if (hit != nullptr && *hit != '\0') SetAt(i, to[hit - from]);
  }
  return 1;
}

// ---------------------------------------------------------------- input

int Streng::Les(const char* prompt, int showDefault) {
  // The old text is kept as the default: a failed read restores it and returns 0.
  std::string defaultText(c_str());
  if (prompt != nullptr) {
    Printf("%s", prompt);
    if (showDefault != 0) Printf(" <%s>", defaultText.c_str());
    Printf(" : ");
  }
  char answer[basetypes_detail::kMessageSize];
  answer[0] = '\0';
  int ok = LesCharStreng(answer);
  // The last byte is set to NUL, so the answer is ended whatever LesCharStreng wrote.
  answer[sizeof answer - 1] = '\0';
  if (ok == 0) {
    Assign(*this, defaultText.c_str());
    return 0;
  }
  // An empty answer takes the default only when showDefault is set; otherwise the string becomes
  // empty through CopyFrom.
  const char* text = (answer[0] == '\0' && showDefault != 0) ? defaultText.c_str() : answer;
  CopyFrom(text, -1, 0);
  return 1;
}
