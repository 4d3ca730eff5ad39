#pragma once
// A file name that knows its parts: drive (up to and including the first
// ":"), path (drive, folders and the final separator), name and extension
// (with its "."). The parts are split from the full text again before every
// part operation, and a part that is replaced rebuilds the full text at once.
// Any length is handled: the parts are strings, not fixed buffers.
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API Filnavn : public Streng {
 public:
  // The full name is a copy of the other's text (NULL: empty).
  Filnavn(const Streng* other);
  // The full name is the text, unchanged (NULL: empty).
  Filnavn(const char* text = nullptr);
  Filnavn(const Filnavn& other);
  Filnavn& operator=(const Filnavn& other);
  ~Filnavn() override;

  // With an argument the part is replaced and the full name rebuilt; each
  // returns the part.
  virtual Streng* Drive(const Streng* drive = nullptr);  // slot 20
  // The path part without one trailing "\".
  virtual Streng* Path(const Streng* path = nullptr);  // slot 21
  // An empty name also empties the extension.
  virtual Streng* Navn(const Streng* name = nullptr);  // slot 22
  // A non-empty text without a leading "." gets one.
  virtual Streng* Ext(const char* ext);              // slot 23
  virtual Streng* Ext(const Streng* ext = nullptr);  // slot 24
  // Replaces name and extension together; returns name and extension.
  virtual Streng* NavnExt(const Streng* nameExt = nullptr);  // slot 25
  // Path and name without the extension.
  virtual Streng* PathNavnUtenExt();  // slot 26
  // 1 when the upper-cased name is an existing file or a file of that name
  // can be created (tested by creating it exclusively and removing it).
  virtual int Lovlig();  // slot 27
  virtual int Splitt(Streng* drive = nullptr, Streng* path = nullptr, Streng* name = nullptr,
                     Streng* ext = nullptr);  // slot 28
  // Joins the parts (NULL counts as empty); the drive part of the path is
  // dropped, a final "\" is added to or removed from the path.
  virtual int SettSammen(const Streng* drive, const Streng* path, const Streng* name,
                         const Streng* ext);  // slot 29
  // Not provided: a message, 0.
  virtual int InitUniktNavn(Streng* name);  // slot 30
  // Asks for a file through the host API's file dialog. Mode bit 1: a new
  // file; bit 32: flags word 0 instead of 2. extList "TXT;DAT".
  virtual int LesNavn(const char* title, int mode, const char* extList);  // slot 31

  // 1 when the file can be read or exists without read access; otherwise 0,
  // after the numbered text 5000 with the name when showMessage is set.
  int FilenFinnes(int showMessage = 0);

  // 1 when name is an existing file, or a new file of that name could be
  // created: it is created exclusively (O_EXCL) and then removed, so the
  // probe never removes a file that it did not create itself. 0 otherwise.
  static int KanBrukes(const char* name);
  // 1 when the access test for reading succeeds or fails for lack of access.
  static int FilenFinnesNavn(const char* name);

 private:
  void SplittIntern();
  void Bygg(const char* d, const char* p, const char* n, const char* e);

  Streng m_drive;
  Streng m_path;
  Streng m_navn;
  Streng m_ext;
  Streng m_arbeid;
};
