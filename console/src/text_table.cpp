/*
 * Answers numbered-text requests from a text file. Each line is read whole and split at a fixed
 * width into a number part and a text part, becoming a StrengReal entry, and the entries are
 * sorted by number so a look-up can stop early. CqStrengList sorts the list's payloads by text,
 * case-blind, or by the numbers the texts read as. CqStrengDoubleList compares the stored
 * DT_Double values instead and adds loading, parsing and finding. IO_TextFromTextFile owns one
 * such list and lets only one Load or GetTekstNr run at a time. The list must be parsed and sorted
 * before Find is used, since Find relies on ascending numbers.
 */
#include "text_table.h"

#include <base/TekstFil.h>
#include <platform/cstring.h>
#include <platform/files.h>
#include <platform/numfmt.h>

#include <strings.h>

#include <string>
#include <vector>

namespace {

// Numbers closer than this are the same entry; a number this much greater
// sorts after.
constexpr double kNumberTolerance = 1e-9;
// The most characters of a line that become an entry's text.
constexpr int kMaxTextLength = 9999;
constexpr const char* kLookupFailedText = "Error: CqStrengDoubleList::GetTextNmb failed";

enum LoadError { kNoFileName = 1, kCannotOpen = 2, kCannotRead = 3, kNoEntry = 4 };

}  // namespace

// --- StrengReal

StrengReal::StrengReal(const char* text, double number)
    : Streng(text), m_number(new DT_Double(number)) {}

StrengReal::~StrengReal() { delete m_number; }

DT_Double* StrengReal::Value(DT_Double* value) {
  // The value is copied into this entry's own DT_Double, so the caller keeps ownership of its
  // argument.
  if (value) m_number->Init(value->Get());
  return m_number;
}

// --- CqStrengList

CqStrengList::CqStrengList(int autoDelete) : StrengListe(autoDelete), m_compareMode(0) {}

CqStrengList::~CqStrengList() = default;

int CqStrengList::NumericCompare(int mode) {
  // CqStrengDoubleList passes -1 here to read the mode without changing it.
  if (mode == kTextCompare || mode == kNumericCompare) m_compareMode = mode;
  return m_compareMode;
}

int CqStrengList::IsGreater(Streng* a, Streng* b) {
  if (!a || !b) return 0;
  if (m_compareMode == kNumericCompare) {
    // Both texts are parsed with AtoF. Two values within kNumberTolerance are equal, so neither
    // sorts after the other.
    DT_Double value(platform::AtoF(a->Get()));
    return value.StorreEnn(platform::AtoF(b->Get()), kNumberTolerance) ? 1 : 0;
  }
  // Text mode: "abc" and "ABC" compare equal under strcasecmp, so neither is greater.
  return strcasecmp(a->Get(), b->Get()) > 0 ? 1 : 0;
}

void CqStrengList::QuickSort(HovedObjekt** items, int lo, int hi) {
  // Recursion goes into the smaller part only, so a sorted list of any
  // length cannot exhaust the stack; the order produced is the same.
  while (lo < hi) {
    // The middle item is moved to lo and used as the pivot, so input that is already in order
    // still splits in two even halves.
    int middle = lo + (hi - lo) / 2;
    std::swap(items[lo], items[middle]);
    int boundary = lo;
    for (int i = lo + 1; i <= hi; ++i) {
      // Only items smaller than the pivot move to the left block. Equal items stay on the right.
      if (IsGreater(static_cast<Streng*>(items[lo]), static_cast<Streng*>(items[i]))) {
        ++boundary;
        std::swap(items[boundary], items[i]);
      }
    }
    // The pivot lands at boundary, its final place; only the ranges on either side of it remain
    // unsorted.
    std::swap(items[lo], items[boundary]);
    if (boundary - lo < hi - boundary) {
      QuickSort(items, lo, boundary - 1);
      lo = boundary + 1;
    } else {
      QuickSort(items, boundary + 1, hi);
      hi = boundary - 1;
    }
  }
}

// Copies the payload pointers, sorts the copy, then writes them back node by node. A list of 0 or
// 1 items skips the sort. Descending order reads the sorted copy from its end. Always returns 1.
int CqStrengList::Sort(int ascending) {
  const int count = Antall();
  std::vector<HovedObjekt*> items;
  items.reserve(count);
  for (int i = 0; i < count; ++i) items.push_back(GetIndex(i));
  if (count > 1) QuickSort(items.data(), 0, count - 1);
  for (int i = 0; i < count; ++i) {
    // The node itself is taken here, cast to DT_Node, and only its payload is replaced, so each
    // node keeps its position in the list.
    DT_Node* node = static_cast<DT_Node*>(GetIndex(i, 1));
    node->SetDette(items[ascending ? i : count - 1 - i]);
  }
  return 1;
}

// --- CqStrengDoubleList

CqStrengDoubleList::CqStrengDoubleList(int autoDelete) : CqStrengList(autoDelete) {
  // The table's list compares entries by their stored numbers from the start.
  NumericCompare(kNumericCompare);
}

CqStrengDoubleList::~CqStrengDoubleList() = default;

int CqStrengDoubleList::IsGreater(Streng* a, Streng* b) {
  if (!a || !b) return 0;
  if (NumericCompare(-1) != kNumericCompare) return CqStrengList::IsGreater(a, b);
  // These casts need every payload to be a StrengReal. That holds only after ParseLines has
  // replaced the plain lines.
  StrengReal* ra = static_cast<StrengReal*>(a);
  StrengReal* rb = static_cast<StrengReal*>(b);
  return ra->Value()->StorreEnn(rb->Value(), kNumberTolerance) ? 1 : 0;
}

int CqStrengDoubleList::LoadFile(const char* file, int width) {
  if (!file || !*file) {
    ErrCode(kNoFileName);
    return 0;
  }
  TekstFil text(file);
  // The file is opened only to tell an unopenable file (code 2) from one whose lines cannot be
  // read (code 3). It is closed again before ReadTextLines reads it.
  if (!text.LukkOpp("rt")) {
    ErrCode(kCannotOpen);
    return 0;
  }
  text.LukkIgjen();
  // Whole lines, a byte-order mark skipped: the tail of an over-long line
  // would otherwise become an entry of its own.
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(file, &lines)) {
    ErrCode(kCannotRead);
    return 0;
  }
  for (const std::string& line : lines) LeggTil(new Streng(line.c_str()));
  // Blank lines produce no entry, so a file of blank lines ends with code 4.
  ParseLines(width);
  if (Antall() == 0) {
    ErrCode(kNoEntry);
    return 0;
  }
  return 1;
}

// With width 9, the line "      101No file" gives the number "      101", read as 101, and the
// text "No file". A line no longer than width gives an entry with empty text. Text beyond
// kMaxTextLength characters is dropped.
int CqStrengDoubleList::ParseLines(int width) {
  if (width < 1) {
    ErrCode(kNoFileName);
    return 0;
  }
  // Entries are collected apart from the list because the list is still being walked. They replace
  // the plain lines only after the walk ends.
  std::vector<StrengReal*> entries;
  for (int i = 0; i < Antall(); ++i) {
    Streng* line = static_cast<Streng*>(GetIndex(i));
    const int length = line ? line->Lengde() : 0;
    if (length == 0) continue;
    const char* all = line->Get();
    std::string number(all, std::min(length, width));
    std::string text;
    if (length > width) text.assign(all + width, std::min(length - width, kMaxTextLength));
    entries.push_back(new StrengReal(text.c_str(), platform::AtoF(number.c_str())));
  }
  SlettAlleIListen(1);
  for (StrengReal* entry : entries) LeggTil(entry);
  // Numeric mode is set again so that Sort orders the new entries by number whatever mode was set
  // before.
  NumericCompare(kNumericCompare);
  Sort(1);
  return 1;
}

// The entries are ascending, so the first entry greater than number ends the search with NULL.
// When several entries share a number, the one returned is whichever the sort put first.
StrengReal* CqStrengDoubleList::Find(double number) {
  for (int i = 0; i < Antall(); ++i) {
    StrengReal* entry = static_cast<StrengReal*>(GetIndex(i));
    DT_Double* value = entry->Value();
    if (value->StorreEnn(number, kNumberTolerance)) return nullptr;
    if (value->Lik(number, kNumberTolerance)) return entry;
  }
  return nullptr;
}

const char* CqStrengDoubleList::GetTextNmb(double number, const char* defaultText) {
  if (StrengReal* entry = Find(number)) return entry->Get();
  return defaultText ? defaultText : kLookupFailedText;
}

// --- IO_TextFromTextFile

IO_TextFromTextFile::IO_TextFromTextFile(const char* file, int width)
    : m_entries(new CqStrengDoubleList(1)) {
  if (file) m_entries->LoadFile(file, width);
}

IO_TextFromTextFile::~IO_TextFromTextFile() { delete m_entries; }

int IO_TextFromTextFile::Load(const char* file, int width) {
  // The lock is held over both the clearing and the loading. A look-up on another thread waits,
  // then sees the new table and never a half-loaded one.
  std::lock_guard<std::mutex> lock(m_lookup);
  m_entries->SlettAlleIListen(1);
  return m_entries->LoadFile(file, width);
}

const char* IO_TextFromTextFile::GetTekstNr(int32_t number, const char* defaultText) {
  std::lock_guard<std::mutex> lock(m_lookup);
  // Every int32_t value converts to a double exactly, so a stored whole number matches within the
  // tolerance.
  return m_entries->GetTextNmb(static_cast<double>(number), defaultText);
}
