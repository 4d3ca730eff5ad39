#pragma once
// The system's string: the object frame of DataType joined with an 8-bit
// Windows-1252 text held in CString. A text given alone is taken unchanged;
// it is a printf format only when arguments follow.
#include <cstdarg>

#include <base/DataType.h>
#include <base/basetypes_export.h>
#include <platform/cstring.h>

class BASETYPES_API Streng : public DataType, public CString {
 public:
  // Copies the other's text (NULL: empty); the hook does not run.
  Streng(const Streng* other);
  // The text unchanged (NULL: empty, without the hook).
  Streng(const char* text = nullptr);
  // A printf format and its arguments, formatted into at most 511 characters.
  template <typename... A>
  requires(sizeof...(A) > 0) Streng(const char* format, A... args) : Streng() {
    InitFormat(format, args...);
  }
  Streng(const Streng& other);
  Streng& operator=(const Streng& other);
  // Sets the text unchanged, as assignment does (no hook).
  Streng& operator=(const char* text);
  ~Streng() override;

  int KlasseType() const override;          // -1
  const char* KlasseNavn() const override;  // "Streng"
  // Writes the text unchanged through Printf; 1.
  int SkrivUtObj() override;  // slot 14

  // Case-sensitive equality with text: count < 1 compares the whole string,
  // otherwise count characters from start with the whole text.
  virtual int Lik(const char* text, int count = 0, int start = 0);      // slot 17
  virtual int CaseLik(const char* text, int count = 0, int start = 0);  // slot 18
  // Asks the user for the text through the host API.
  virtual int Les(const char* prompt = nullptr, int showDefault = 0);  // slot 19

  // --- construction and setting
  // Copies the other's text (NULL leaves it), runs the hook; this string.
  Streng* Init(const Streng* other);
  // The text unchanged; NULL changes nothing and skips the hook.
  Streng* Init(const char* text);
  template <typename... A>
  requires(sizeof...(A) > 0) Streng* Init(const char* format, A... args) {
    return InitFormat(format, args...);
  }
  // Always formats (printf-style into at most 511 characters); NULL changes
  // nothing.
  Streng* InitFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  Streng* InitFormatV(const char* format, va_list args);
  int Add(const char* text);  // NULL ignored; 1
  int Add(char ch);           // 1
  // Before index: a negative index means 0, one beyond the end appends; 1.
  int Insert(const char* text, int index);
  int Insert(char ch, int index);
  // Replaces the character at 0 <= index < length, else nothing; no hook.
  int Set(char ch, int index, int flag = 0);
  // Overwrites from index without changing the length; an index outside
  // replaces the whole text.
  int Set(const char* text, int index, int flag = 0);
  // count characters of text from start; a negative count: to its end.
  int CopyFrom(const char* text, int count = -1, int start = 0);
  void Empty();
  int ByttAlleAmedB(char a, char b);
  int ByttAlleAmedB(const char* a, const char* b);

  // --- reading
  // The string's own buffer (at least length + 1), valid until the next
  // change.
  char* Get();
  // The text from index (0 or a negative index: the whole text; at or
  // beyond the end: an empty text).
  char* GetFra(int index);
  // -1 or beyond the end: the last character; other negative: the first;
  // empty string: 0.
  char Get(int index) const;
  int Lengde() const { return GetLength(); }
  int LengdeUten(char ch) const;
  int LengsteLinje() const;
  int AntallLinjer() const;
  char GetForsteUth() const;
  // A new string (the caller owns it) with the characters from..to
  // inclusive; from 9999 stands for 0; NULL when from is not below to.
  Streng* Kopi(int from, int to);
  int KopiN(Streng* other, int count, int start);
  // buffer holds count + 1 characters.
  int KopiN(char* buffer, int count, int start);

  // --- comparing and searching
  // Position of the n-th (overlapping) occurrence; -1 fewer, -3 no text,
  // -2 n < 1.
  int HvorEr(const char* text, int n = 1) const;

  // --- editing
  int Delete(int index);
  int SlettFraTil(int from, int to);
  int SlettFra(int index);
  int SlettTil(int index);
  Streng* TaUtKopi(int from, int to);
  int FyllBlankeTilLengdeEr(int length, int atEnd = 1);
  int FjernBlanke(int left = 1, int right = 1);
  int FjernAlleBlanke();
  // Shortens for display: iMode 1 "...tail", 2 "abc...tail". out NULL: this.
  int MakeShorter(int maxLen, int iMode, Streng* out = nullptr);

  // --- case and code page
  // Upper case with the Nordic letters of Windows-1252.
  static char UpChr(char ch);
  // With a text: upper-cases it in place and returns it; NULL: this string.
  char* UpStr(char* text = nullptr);
  // Mode 1 code page 865 to Windows-1252, 2 back, 3 the caller's tables,
  // 4 replaces the text from by the text to.
  int Convert(int mode, const char* from = nullptr, const char* to = nullptr);
};
