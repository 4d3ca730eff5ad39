#pragma once
// The cant store of one alignment: the cant of each profile range (a stretch
// of chainage, from its start up to but not including its end) and the cant
// at any profile, read as stored or interpolated over ranges without a
// circular curve or without a known cant. The track machine export fills it
// one range per element and asks it at every profile it writes. It lives in
// memory: reading and writing are hooks for a derived class.
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <trackbase/CqRailwayAlignmentServerBase.h>
#include <trackbase/trackbase_export.h>

// One profile range.
class TRACKBASE_API CqRailwayAlignmentElement : public HovedObjekt {
 public:
  // Radius of a range without a circular curve, whose cant is interpolated
  // from its start to its end.
  static constexpr double kNoCurve = 999999.0;
  // Cant of a range whose cant is not known.
  static constexpr double kUnknownCant = -1.0;

  CqRailwayAlignmentElement();
  CqRailwayAlignmentElement(const CqRailwayAlignmentElement& other) = default;
  CqRailwayAlignmentElement& operator=(const CqRailwayAlignmentElement& other) = default;
  ~CqRailwayAlignmentElement() override;

  // Each sets its value from a non-NULL argument and returns the value.
  DT_Double* FraProfil(DT_Double* value = nullptr);
  DT_Double* TilProfil(DT_Double* value = nullptr);
  DT_Double* Radius(DT_Double* value = nullptr);
  DT_Double* Overhoyde(DT_Double* value = nullptr);
  DT_Double* OverhoydeSlutt(DT_Double* value = nullptr);
  // End minus start, computed again at each call.
  DT_Double* Lengde();
  int SkrivUt();

 private:
  DT_Double m_from;
  DT_Double m_to;
  DT_Double m_length;
  DT_Double m_radius;
  DT_Double m_cant;
  DT_Double m_endCant;
};

// The owning list of ranges, in the order of their start.
class TRACKBASE_API CqRailwayAlignmentDataList : public DT_Nodeliste {
 public:
  explicit CqRailwayAlignmentDataList(int autoSlett = 1);
  ~CqRailwayAlignmentDataList() override;

  // The active range into out, then the cursor one back (step -1) or on
  // (step 1). 0 for NULL out or no active range.
  virtual int GetAktivtElement(CqRailwayAlignmentElement** out, int step);  // slot 26
  int SkrivUt();

 protected:
  // Ascending (order != 0) or descending by start; equal starts stay.
  int SorterObj(HovedObjekt* first, HovedObjekt* second, int order) override;  // slot 17
};

class TRACKBASE_API CqRailwayAlignmentDataBase : public HovedObjekt {
 public:
  explicit CqRailwayAlignmentDataBase(Streng* fileName = nullptr, int read = 1);
  CqRailwayAlignmentDataBase(const CqRailwayAlignmentDataBase&) = delete;
  CqRailwayAlignmentDataBase& operator=(const CqRailwayAlignmentDataBase&) = delete;
  ~CqRailwayAlignmentDataBase() override;

  // Hooks for a derived class: nothing here, 0.
  virtual int WriteData(int mode);  // slot 16
  virtual int ReadData();           // slot 17

  // Stores a range (start and end rounded down to mm); every range that
  // starts at or after it goes. 0 for a NULL cant, start or end.
  int LagreOverhoyde(DT_Double* cant, DT_Double* fromProfile, DT_Double* toProfile,
                     DT_Double* radius = nullptr);
  // The cant of the range that holds the profile (ranges without a curve
  // interpolated). 1, or 0 with error code 0 (NULL argument), -1 (no range
  // with a usable cant) or -2 (this range and the one before it unknown).
  int OverhoydeIProfil(DT_Double* cantOut, DT_Double* profile, DT_Double* radiusOut = nullptr);
  // The cant at the profile, interpolated over ranges without a curve or
  // without a known cant. 1, or 0 with error code 0 (NULL argument) or -1
  // (no range holds it: the last range's cant is given).
  int InterpolerOverhoydeIProfil(DT_Double* cantOut, DT_Double* profile);

 protected:
  virtual int CheckTransitionCurves(DT_Double* value);  // slot 18
  virtual int GetLineId(int id);                        // slot 19
  // Asks whether changes are to be saved: 1 for yes; 0 without changes.
  int SkalEndringerLagres();

 private:
  // The first range at index from or later that holds the profile; -1 when
  // none does.
  TRACKBASE_NO_EXPORT int FirstHolding(double profile, int from);
  // Puts the cursor on the range at index (off the list for -1).
  TRACKBASE_NO_EXPORT void Activate(int index);
  TRACKBASE_NO_EXPORT void RebuildIndex();
  // Makes the index follow the range list as it is now (see the source).
  TRACKBASE_NO_EXPORT void RefreshIndex();

 protected:
  // What a derived class that reads or writes the ranges works on.
  CqRailwayAlignmentServerBase m_formulas;
  int m_unused1;
  DT_Double m_unusedValue;
  CqRailwayAlignmentDataList m_elements;
  CqRailwayAlignmentElement* m_cursor;
  int m_unused2;
  int m_fileGiven;
  int m_unused3;
  int m_reading;
  int m_changed;
  Streng m_fileName;
  Streng m_text;

 private:
  // The ranges in list order with their starts and the running largest
  // end, so that a lookup finds the first range that holds a profile
  // without walking from the first range each time.
  std::vector<CqRailwayAlignmentElement*> m_index;
  std::vector<double> m_starts;
  std::vector<double> m_largestEnd;
  bool m_indexValid;
  bool m_indexOrdered;
};
