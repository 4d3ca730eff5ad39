#pragma once
// The system's file handle: a named file opened and closed on demand, with
// existence and creation tests, modification-time comparison, deletion,
// copying and file dialogs through the host API. Names reach the operating
// system through platform::NativePath, streams come from platform::OpenFile
// (a mode without "b" is text mode, CR LF as on Windows).
#include <cstdint>
#include <cstdio>
#include <string>

#include <base/Filnavn.h>
#include <base/HovedObjekt.h>
#include <base/basetypes_export.h>

class BASETYPES_API Fil : public HovedObjekt {
 public:
  // The name (never read as a format) is stored upper-cased; not opened.
  explicit Fil(const char* name = nullptr);
  Fil(const Fil&) = delete;
  Fil& operator=(const Fil&) = delete;
  ~Fil() override;

  int KlasseType() const override;          // -1
  const char* KlasseNavn() const override;  // "Fil"

  // Opens the file with mode (NULL: "r") unless it is open already; 1 when
  // it is open afterwards.
  virtual int LukkOpp(const char* mode = nullptr);  // slot 16

  std::FILE* Peker() const { return m_fp; }
  // 0 when it was not open.
  int LukkIgjen();
  int GetPos(int64_t* pos);
  // origin 0 start, 1 current position, 2 end.
  int SetPos(const int32_t* offset, int origin = 0);
  // Whether this file was written later than the other. Codes: -1 no name,
  // -4 this file's time unknown, -5 the other's time unknown (a missing
  // other file gives 1), -3 equal times, -2 older.
  int NyereEnn(const Streng* name);
  int NyereEnn(Fil* other);
  // Closes and deletes the file; 1 when deleted.
  int Slett();
  // A copy under target, replacing it: written beside the target and
  // renamed over it, so a failed copy leaves the target as it was.
  int KopierTil(const char* target, int flag = 0);
  // 1 when the file exists or could be created (probed exclusively).
  int Lovlig_Filnavn();
  // Sets the name unchanged (NULL leaves it); returns the name object.
  Filnavn* FilNavn(const char* text = nullptr);
  // Forgets the stream (the caller has closed it) and sets the name.
  int SetNavn(const char* text);
  // Without a text: a new, unique, empty file in the temporary folder.
  int SetTempNavn(const char* text = nullptr);
  int Finnes(int showMessage = 0);
  const char* NavnExt();
  // Parts of the full name, each in a buffer of its own shared by all files
  // and overwritten by the next call of the same operation.
  const char* Path();
  const char* Navn();
  const char* Ext();
  const char* NavnUtenExt();
  int LesNyttNavn(const char* title, int notRead1 = 0, int notRead2 = 0,
                  const char* filter = nullptr);
  int LesEksNavn(const char* title, const char* filter = nullptr);
  // kind 0 last write, 1 last access, 2 creation (local time; the year in
  // full, hundredths always 0). On failure the look-up's code - 100, 0.
  int GetTime(unsigned* day, unsigned* month, unsigned* year, unsigned* hundredths,
              unsigned* second, unsigned* minute, unsigned* hour, int kind = 0);
  // format 0 "d/m-yyyy  hh:mm:ss", 1 "dd.mm.yy  hh:mm:ss", 2 with one blank,
  // 3 the time, 4 the date (year - 1900).
  int GetTime(Streng* text, int format = 0, int kind = 0);

  // The time of a file as seconds since 1970 (low 32 bits). Returns 0 and
  // stores nothing on success; otherwise stores and returns the code: -3
  // no out-argument, -4 no name, -1 not found, -2 unknown kind.
  int FilTid(const char* name, int kind, uint32_t* out);

 protected:
  std::FILE* m_fp;
  Filnavn m_navn;
};

// Process-wide table of open file names (100 names of at most 511
// characters). listBox, when given, receives every name in slot order.
class BASETYPES_API CqListBoxTarget {
 public:
  virtual ~CqListBoxTarget();
  virtual int AddString(const char* text) = 0;
};

extern "C" {
// With a list box: adds every stored name, 1. Otherwise mode 0 looks the
// name up, 1 stores it in the first empty slot (0 when the table is full or
// the name longer than 511 characters), 2 removes its first slot; names are
// compared without regard to case.
BASETYPES_API int WINQDS01_OpenFileList(const char* name, int mode, CqListBoxTarget* listBox);
}
