#pragma once
// A list of numbers with the statistics the other subsystems ask of a row of
// numbers: extremes, sum, mean, counts above and below a value.
#include <base/DT_DoubleListe.h>
#include <base/basetypes_export.h>

class BASETYPES_API AdsRealListe : public DT_DoubleListe {
 public:
  explicit AdsRealListe(int autoSlett = 1);
  ~AdsRealListe() override;

  // Appends a new DT_Double with the value; 1.
  virtual int LeggTilReal(double value);  // slot 26

  // The first smallest and first largest element. Empty list: code -1, 0;
  // a NULL out pointer: code -2, 0. The out pointers are not cleared first.
  int EkstremalVerdier(DT_Double** smallest, DT_Double** largest);
  // Adds every value to sum's current value; 0 for an empty list or NULL.
  int Sum(DT_Double* sum);
  // Mean of the values into mean; 0 for an empty list or NULL.
  int Gjennomsnitt(DT_Double* mean);
  int AntallOver(double x);
  int AntallOver(DT_Double* x);  // NULL: -1
  int AntallUnder(double x);
  int AntallUnder(DT_Double* x);  // NULL: -1
  // The active payload out, then the cursor moves on (back).
  int GetNeste(DT_Double** out);
  int GetForrige(DT_Double** out);
  // Cursor to index; the element there, NULL outside the list, to out.
  int GetIndex(DT_Double** out, int index);
  using DT_Nodeliste::GetIndex;
};
