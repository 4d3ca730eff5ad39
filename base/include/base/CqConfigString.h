#pragma once
// Named values kept inside one string: "@name=value@other=value". A value
// may carry a character as an escape: a backslash and three decimal digits
// giving the character's code ("\064" is "@"). Writing performs no encoding:
// a value holding "@" must be written with its escape by the caller.
#include <base/DT_Double.h>
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API CqConfigString : public Streng {
 public:
  CqConfigString(const char* text = nullptr);
  ~CqConfigString() override;

  // 1 when the variable exists; otherwise 0, after appending "@name" when
  // add is set. A missing name: code -21, 0.
  int Variable(const char* name, int add);
  // Mode 0 reads the value into value (escapes decoded), 2 deletes the
  // variable, any other mode writes value. Codes: -1 no name, -2 no value,
  // -3 not found when reading.
  int Variable(const char* name, Streng* value, int mode);
  // Numbers: written with "%.4f" (DT_Double) or as the default text (DT_Int).
  // A missing number: code -21, 0.
  int Variable(const char* name, DT_Double* value, int mode);
  int Variable(const char* name, DT_Int* value, int mode);

  // Decodes the escapes of text in place: a backslash followed by three
  // decimal digits with a code from 1 to 255 becomes that character. Any
  // other backslash, also one with fewer than three characters after it,
  // stays as it is; nothing is read beyond the end.
  static void DekodEscapes(Streng* text);

 private:
  // Position of "@name" followed by "=", "@" or the end; -1 when none.
  int FinnNokkel(const char* key, int keyLength);
};
