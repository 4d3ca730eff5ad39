#pragma once
// Root of the system's object classes: class type, formatted output and
// message boxes through the current host API, the process-wide last-error
// cell, the current host API itself, and the debug and platform words.
#include <cstdint>

#include <base/basetypes_export.h>

class CqBasicAPI;

class BASETYPES_API CqBaseClass {
 public:
  CqBaseClass();
  CqBaseClass(const CqBaseClass& other) = default;
  CqBaseClass& operator=(const CqBaseClass& other) = default;
  virtual ~CqBaseClass();  // slot 0

  // -1 reads; any other value becomes the class type. Returns the type after.
  virtual int ClassType(int type = -1);  // slot 1
  virtual const char* ClassName();       // slot 2
  // printf-style into at most 511 characters, then to the host API's
  // API_Printf. A NULL format stores -2 and gives 0.
  virtual int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));  // slot 3
  virtual int MsgBox(int32_t flags, const char* caption, const char* format, ...)
      __attribute__((format(printf, 4, 5)));  // slot 4
  virtual int MsgBox(const char* caption, const char* format, ...)
      __attribute__((format(printf, 3, 4)));  // slot 5
  virtual int ErrBox(const char* caption, const char* format, ...)
      __attribute__((format(printf, 3, 4)));  // slot 6
  // Any code but -9999 is stored and 0 returned; -9999 returns the stored one.
  virtual int ErrCode(int code);  // slot 7
  // With an object: it becomes the current host API, the previous one is
  // returned. With NULL: the current one, the default installed when empty.
  virtual CqBasicAPI* API(CqBasicAPI* api = nullptr);  // slot 8
  // -1 reads; any other value is stored; returns the previous value.
  virtual int32_t SystemPlattform(int32_t value = -1);  // slot 9

  // The process-wide debug word: -1 reads; otherwise stores and returns the
  // previous value.
  int32_t DebugFuncMode(int32_t value = -1);

 protected:
  int m_classType;
};
