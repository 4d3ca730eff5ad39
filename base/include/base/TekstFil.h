#pragma once
// Line-oriented text files: writing lines, reading the next line (in pieces
// of at most 510 characters) with optional comment cutting, reading all
// lines into a list, and reading or deleting one numbered line.
#include <cstdint>

#include <base/DT_Nodeliste.h>
#include <base/Fil.h>
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API TekstFil : public Fil {
 public:
  // Flags of LesNesteLinje and InitListe.
  enum { UtenFormat = 4, KuttKommentar = 8 };
  // The longest piece of a line that one read gives.
  static constexpr int MaksLinje = 510;

  explicit TekstFil(const char* name = nullptr);
  // Appends a write buffer that holds text to the file, then closes it.
  ~TekstFil() override;

  int KlasseType() const override;          // -1
  const char* KlasseNavn() const override;  // "TekstFil"

  // Writes the text unchanged (no line end added) to the open file; 0 when
  // the text is missing, the file is not open or the write fails.
  int LeggTilLinje(const char* text);
  int LeggTilLinje(Streng* text);
  // Every element (a Streng) followed by "\n".
  int LeggTilListe(DT_Nodeliste* list);
  // A new empty write buffer; 1.
  int SetBufferStorrelse(uint16_t size);
  uint16_t GetBufferStorrelse() const { return m_bufferStorrelse; }
  // The write buffer (NULL until SetBufferStorrelse).
  Streng* Buffer() { return m_buffer; }

  // The next line (at most 510 characters; a longer line comes in pieces)
  // into text. Opens the file with "rt" when closed. With a format and flag
  // 4 clear the line is formatted into text as the format's one argument;
  // flag 8 cuts from the first "//". 0 at the end of the file.
  int LesNesteLinje(Streng* text, const char* format = nullptr, int flags = 0);
  // All remaining lines into new strings appended to list. A file that this
  // call opened is closed again.
  int InitListe(DT_Nodeliste* list, int flags = 0);
  // Deletes line number (from 1; a piece of 510 counts as a line). The file
  // is rewritten to a temporary file beside it, every write checked, and
  // renamed over it; on any failure the file is left as it was and 0 given.
  int SlettLinje(int number);
  // A new Streng (the caller owns it) with the line of that number; the file
  // stays open after it. NULL when there is none.
  Streng* GetLinje(int number);

 protected:
  Streng* m_buffer;
  uint16_t m_bufferStorrelse;
};
