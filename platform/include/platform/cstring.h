#pragma once
// CString: the byte string that the system's Streng derives from. 8-bit
// Windows-1252 bytes, NUL-terminated, never NULL inside. Only the operations
// the system uses are here.
#include <cstdarg>
#include <cstddef>
#include <string>

#include <platform/export.h>

class PLATFORM_API CString {
 public:
  CString();
  CString(const char* s);  // NULL gives an empty string
  CString(const char* s, int n);
  CString(char ch, int repeat = 1);
  CString(const CString& other);
  CString(CString&& other) noexcept;
  virtual ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* s);
  CString& operator=(char ch);
  CString& operator+=(const CString& s);
  CString& operator+=(const char* s);
  CString& operator+=(char ch);

  int GetLength() const;
  bool IsEmpty() const;
  void Empty();
  char GetAt(int i) const;     // 0 outside the string
  void SetAt(int i, char ch);  // ignored outside the string
  char operator[](int i) const { return GetAt(i); }
  operator const char*() const;  // never NULL
  const char* c_str() const;

  int Compare(const char* s) const;        // strcmp, bytes as unsigned
  int CompareNoCase(const char* s) const;  // ASCII letters folded
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  int Find(char ch, int start = 0) const;  // -1 when absent
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  void MakeUpper();  // ASCII only
  void MakeLower();  // ASCII only
  void MakeReverse();
  CString& TrimLeft();  // blanks, tabs, CR and LF
  CString& TrimRight();
  CString& Trim();
  int Replace(const char* from, const char* to);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);
  // printf-style into the string, in the C locale; no length limit.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list ap);

  // Writable buffer of at least minLength characters; ReleaseBuffer(-1)
  // takes the length up to the first NUL.
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

PLATFORM_API CString operator+(const CString& a, const CString& b);
PLATFORM_API CString operator+(const CString& a, const char* b);
PLATFORM_API CString operator+(const char* a, const CString& b);
PLATFORM_API CString operator+(const CString& a, char b);
PLATFORM_API bool operator==(const CString& a, const CString& b);
PLATFORM_API bool operator==(const CString& a, const char* b);
PLATFORM_API bool operator!=(const CString& a, const CString& b);
PLATFORM_API bool operator!=(const CString& a, const char* b);
PLATFORM_API bool operator<(const CString& a, const CString& b);
