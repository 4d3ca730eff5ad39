#pragma once
// The owning list of strings. Line-oriented data crosses deliverables in it;
// Sorter orders case-blind by upper-cased signed bytes, so every character
// above 127 sorts before ASCII.
#include <base/DT_Nodeliste.h>
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API StrengListe : public DT_Nodeliste {
 public:
  explicit StrengListe(int autoSlett = 1);
  ~StrengListe() override;

  // Every string writes itself out, in list order; 1.
  int SkrivUtObj() override;  // slot 14

 private:
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override;  // slot 17

 public:
  // Appends a new Streng with the text (unchanged); NULL gives 0.
  virtual int LeggTilStreng(const char* text);  // slot 26

  // The active string; then step 1 moves on, -1 back.
  int GetAktiv(Streng** out, int step = 0);
  // Cursor to index; the string there. 0 when there is none.
  int GetIndex(Streng** out, int index);
  using DT_Nodeliste::GetIndex;
  // Number of strings equal to omDenneFinnes (upper-cased on both sides when
  // caseSensitive is 0). first: the first match; index: the position of the
  // last match counted. all 0 stops at the first match.
  int Finnes(const Streng* omDenneFinnes, int caseSensitive = 1, int all = 0,
             Streng** first = nullptr, int* index = nullptr);
};
