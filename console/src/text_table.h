#pragma once
// The console's numbered-text table: the system's numbered-text requests
// (GetTekstNr, the engine's message numbers among them) answered from a plain
// text file instead of a host application. Each line of the file holds a
// number in its first `width` characters and the text after them.
#include <base/CqBasicAPI.h>
#include <base/DT_Double.h>
#include <base/Streng.h>
#include <base/StrengListe.h>

#include <mutex>

// One entry: the text is the string, the number a DT_Double beside it.
class StrengReal : public Streng {
 public:
  StrengReal(const char* text, double number);
  ~StrengReal() override;
  // The number; a non-NULL argument sets it first.
  DT_Double* Value(DT_Double* value = nullptr);

 private:
  DT_Double* m_number;
};

// A string list that can sort itself, by its texts (case-blind) or by the
// numbers they read as.
class CqStrengList : public StrengListe {
 public:
  enum { kTextCompare = 0, kNumericCompare = 1 };
  explicit CqStrengList(int autoDelete = 1);
  ~CqStrengList() override;
  // 1 and 0 set the compare mode, any other value only reads it.
  int NumericCompare(int mode);
  // 1 when a sorts after b; 0 otherwise and when either is NULL.
  virtual int IsGreater(Streng* a, Streng* b);
  // Sorts the payloads in place (the nodes stay); argument 0 descending. 1.
  int Sort(int ascending);

 private:
  void QuickSort(HovedObjekt** items, int lo, int hi);
  int m_compareMode;
};

// The table's entries, sorted by their numbers.
class CqStrengDoubleList : public CqStrengList {
 public:
  explicit CqStrengDoubleList(int autoDelete = 1);
  ~CqStrengDoubleList() override;
  int IsGreater(Streng* a, Streng* b) override;
  // Reads the file's lines into this (empty) list and parses them; 1 when at
  // least one entry results. Failures set the error code: 1 no name, 2 the
  // file cannot be opened, 3 its lines cannot be read, 4 no entry.
  int LoadFile(const char* file, int width);
  // Turns the plain lines of the list into entries sorted by number; a
  // width below 1 sets error code 1 and converts nothing.
  int ParseLines(int width);
  // The text of the entry for number; the default text when there is none,
  // or the fixed error text when the default is NULL as well.
  const char* GetTextNmb(double number, const char* defaultText);
  // The first entry whose number lies within 1e-9 of number, or NULL.
  StrengReal* Find(double number);
};

class IO_TextFromTextFile : public IO_Enhet {
 public:
  // Loads the file at once; a failure leaves the table empty. A NULL name
  // makes an empty table.
  IO_TextFromTextFile(const char* file, int width);
  ~IO_TextFromTextFile() override;
  const char* GetTekstNr(int32_t number, const char* defaultText) override;
  // Empties the table, then loads the file; LoadFile's result.
  virtual int Load(const char* file, int width);
  CqStrengDoubleList* Entries() { return m_entries; }

 private:
  CqStrengDoubleList* m_entries;
  // The plug-ins' runs ask for texts on several threads at once, and a
  // look-up moves the list's cursor: one look-up at a time.
  std::mutex m_lookup;
};
