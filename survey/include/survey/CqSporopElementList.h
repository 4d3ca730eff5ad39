#pragma once
// CqSporopElementList: the tier table built from measured track, an
// alignment of TierTabElementSporop elements with the custom requirement
// file and section and the cant base and equilibrium constant handed to the
// design rules. Its operations copy, convert, dump and repair the elements
// and evaluate cants and speeds over them. Elements of other classes that a
// list may hold (a kept transition element, an inserted plain straight) are
// never read as tier-table elements: the cant and speed operations pass
// them by.
#include <base/DT_Nodeliste.h>
#include <geometry/CqPolyLine.h>
#include <platform/cstring.h>

class CqSporopElementList : public CqPolyLine {
 public:
  static constexpr double kDefaultCantBase = 1.505;
  static constexpr double kDefaultEquilibriumConstant = 11.8;

  explicit CqSporopElementList(int autoDelete = 1);
  ~CqSporopElementList() override;  // slot 0

  using CqPolyLine::Copy;
  // Copies of every element of other (tier-table elements with their values,
  // other elements with their geometry only); the list's own members stay.
  void Copy(CqSporopElementList* other);
  CqSporopElementList& operator=(CqSporopElementList& other);

  // Slot 56: as the alignment copy, each element becoming a tier-table
  // element, except a transition element of kind 4 when keepTransElements
  // is 0. 0 for a NULL source or a first element the source does not hold.
  virtual int CopyFromPolyLine(CqPolyLine* source, CqPolyElement* first, CqPolyElement* last,
                               int keepTransElements);

  // Every element replaced by a tier-table element with its geometry only.
  int MakeTierTabElements();
  // Cants and speeds copied pairwise from first (NULL: the head) to last.
  int CopyExtraFieldsFrom(CqPolyLine* source, CqPolyElement* first, CqPolyElement* last);
  // Second stations := stations; with onlyWhenUnset nothing happens (0)
  // when the first element has a second station already.
  int SyncStations2(bool onlyWhenUnset);
  bool HasCantValues();
  // One trace line per element.
  void DumpDebug(const char* title);

  // Repairs after the element creation.
  void RepairTwoStraights();
  void ElementsTailToHead();

  // Requirement evaluation (cants and speeds from the design rules).
  static void CompleteRequirementIntervals(DT_Nodeliste* intervals, int defaultType);
  void SetRequirementFile(const CString& file, const CString& section);
  void EvaluateRequirements(DT_Nodeliste* intervals, int defaultType, int mode);
  int PreviousIsNotTransition(void* notRead = nullptr);

  // Chosen cants made continuous along each curve.
  int CreateContCants(int mode);

  CString extraText1;
  CString reqFileName;
  CString reqSection;
  CString extraText2;
  int extraInt = 1;
  double cantBase = kDefaultCantBase;
  double equilibriumConstant = kDefaultEquilibriumConstant;
};
