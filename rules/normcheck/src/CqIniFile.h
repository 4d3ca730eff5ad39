#pragma once
// The small INI reader behind the requirement file: the whole file is read
// into memory on the first lookup, and keys are looked up in the first
// section of a name. Writing is not offered: the write slot only warns.
#include <base/DT_Nodeliste.h>
#include <base/Streng.h>
#include <base/TekstFil.h>

class CqIniFile : public TekstFil {
 public:
  // Error codes of the lookup.
  enum { kMissingArgument = -1, kNotOpened = -2, kNotRead = -3, kNotClosed = -4 };

  explicit CqIniFile(const char* fileName);
  ~CqIniFile() override;

  // The value of key in the first section named section into out (default
  // when there is none): 1 found, 0 not found or failed (error code set).
  virtual int GetPrivateProfileString(Streng* section, Streng* key, Streng* defaultValue,
                                      Streng* out, Streng* fileName);  // slot 17
  // Writes nothing: shows a warning and returns the box's answer.
  virtual int WritePrivateProfileString(Streng* section, Streng* key, Streng* value,
                                        Streng* fileName);  // slot 18

 protected:
  virtual int LookUpProfileString(Streng* section, Streng* key, Streng* defaultValue, Streng* out,
                                  Streng* fileName);  // slot 19
  virtual int StoreProfileString(Streng* section, Streng* key, Streng* value,
                                 Streng* fileName);  // slot 20

 private:
  DT_Nodeliste m_lines;
  int m_linesLoaded;
};
