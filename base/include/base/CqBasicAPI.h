#pragma once
// The host API: how messages are shown, where numbered texts come from and
// how input is read. A host derives from CqBasicAPI (or IO_Enhet) and
// registers one object; while none is registered the library's default
// IO_Enhet answers.
#include <cstdint>

#include <base/basetypes_export.h>

class BASETYPES_API CqBasicAPI {
 public:
  explicit CqBasicAPI(uint32_t flags = 0);
  CqBasicAPI(const CqBasicAPI&) = delete;
  CqBasicAPI& operator=(const CqBasicAPI&) = delete;
  // Frees the program texts; when this object is the current host API the
  // cell becomes empty.
  virtual ~CqBasicAPI();  // slot 0

  // API_Printf with the text; 1. Caption and flags are the host's business.
  virtual int API_MessageBox(const char* text, const char* caption, int32_t flags);  // slot 1
  // API_Printf with the text; 0.
  virtual int API_ErrorBox(const char* text, const char* caption, int32_t flags);  // slot 2
  // The text unchanged to standard output; the number of characters, -100
  // for NULL.
  virtual int API_Printf(const char* text);  // slot 3
  // One line of standard input without its line end into buffer, which
  // holds 512 characters: at most 511 are kept, the rest of the line is
  // dropped. 1, or 0 at end of input, on a read error or for NULL.
  virtual int API_GetStr(char* buffer);  // slot 4
  // 0: no dialog in the base class. result holds 260 characters and a NUL.
  virtual int API_FileDialog(int open, char* result, const char* title, const char* defaultExt,
                             const char* initialName, uint32_t flags, const char* filter,
                             void* parentWindow);  // slot 5
  // The default text.
  virtual const char* API_GetText(int32_t number, const char* defaultText);  // slot 6
  // Not available: a message, 0.
  virtual int API_PickPoint(double point[3], const char* text1, const char* text2,
                            uint32_t flags);  // slot 7
  // Not available: traced, 0.
  virtual int API_TranslatePoint(double point[3], int fromSystem, int toSystem);  // slot 8

  // 0xFFFFFFFF reads; any other value becomes the flags; returns the
  // previous flags.
  uint32_t API_Flags(uint32_t flags = 0xFFFFFFFFu);
  // A text that is not NULL replaces the stored copy; returns the stored
  // text (NULL when none).
  const char* API_ProgramFileName(const char* text = nullptr);
  const char* API_ProgramFileTime(const char* text = nullptr);
  const char* API_ProgramVersion(const char* text = nullptr);
  const char* API_ProgramName(const char* text = nullptr);

 private:
  char* m_programFileName;
  char* m_programVersion;
  char* m_programFileTime;
  char* m_programName;
  uint32_t m_flags;
};

// The library's default host API: texts in platform message boxes, numbered
// texts from the caller's default, the platform file dialog, and a debug
// file. A host may derive from it to supply numbered texts (GetTekstNr).
class BASETYPES_API IO_Enhet : public CqBasicAPI {
 public:
  IO_Enhet();
  ~IO_Enhet() override;

  int API_Printf(const char* text) override;  // SkrivCharStreng
  int API_FileDialog(int open, char* result, const char* title, const char* defaultExt,
                     const char* initialName, uint32_t flags, const char* filter,
                     void* parentWindow) override;
  const char* API_GetText(int32_t number, const char* defaultText) override;  // GetTekstNr

  virtual int KlasseType() const;          // slot 9: 1
  virtual const char* KlasseNavn() const;  // slot 10: "IO_Enhet"
  // The default text, "" for NULL; never NULL.
  virtual const char* GetTekstNr(int32_t number, const char* defaultText);  // slot 11
  // A modal platform message box with OK; 0.
  virtual int SkrivCharStreng(const char* text);  // slot 12
  // Appends to the debug file (debug mode > 0 with bit 8), then shows.
  virtual int SkrivDebugStreng(const char* text);  // slot 13
  virtual int LesCharStreng(char* buffer);         // slot 14: API_GetStr
  // Not provided by the default host API: a message, the number untouched.
  virtual int LesTall(double* value);  // slot 15
  virtual int LesTall(float* value);   // slot 16
  virtual int LesTall(long* value);    // slot 17
  virtual int LesTall(int* value);     // slot 18
  // -1 reads; any other value is stored; returns the mode after the call.
  virtual int32_t DebugMode(int32_t value = -1);  // slot 19

  // Full name of the debug file "TESMDEBU.ERR". NULL reads; a name sets it.
  // Default: in the per-user state folder.
  static const char* DebugFile(const char* path = nullptr);

 private:
  int32_t m_debugMode;
};
