#pragma once
// CqSegmentList: the segment types (how firmly each element is given to the
// alignment calculation) derived from a tier table's geometry, the repair of
// sequences the calculation cannot solve, and the shortening of partly fixed
// elements that follow free ones. Failures leave their code in the
// process-wide error code.
//
// Ownership of the segment types made here: a target list that deletes its
// entries owns them (the elements only refer to them); a target list that
// does not, such as the calculation's segment list, only names them, and each
// element owns the one it carries. A segment type goes only after the element
// that carried it has let it go.
#include <string>

#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <geometry/CqPolyLine.h>

class CqSegmentList : public StrengListe {
 public:
  // Codes of the operations' failures.
  static constexpr int kNoTierTable = -100;
  static constexpr int kNoMemory = -1;
  static constexpr int kCheckNoTierTable = -1000;
  static constexpr int kCheckNoSegment = -1001;
  static constexpr int kCheckNotSegment = -1002;
  static constexpr int kCheckUnanchored = -1003;
  static constexpr int kMapNoTierTable = -1;
  static constexpr int kMapNoSegment = -10;
  static constexpr int kMapNotSegment = -11;

  explicit CqSegmentList(int autoDelete = 1);
  ~CqSegmentList() override;

  // A new segment type on every element, listed in target (this list when
  // NULL), then checked. 1 done, 0 failed.
  virtual int CompareWithTierTable(DT_Nodeliste* tierTable, StrengListe* target, int quiet);
  // 1 when no segment type had to change; 0 when one changed (the error code
  // is the number of the last element changed) or on error.
  virtual int CheckTransitions(CqPolyLine* tierTable, int closeEnds);
  // Partly fixed elements after a free one are cut to their first half.
  virtual int MapToElements(CqPolyLine* tierTable);

  // The text of the last unanchored free transition (kept for the caller).
  const char* LastMessage() const { return m_message.c_str(); }

 private:
  // The check on any list of elements.
  int Check(DT_Nodeliste* tierTable, int closeEnds);

  std::string m_message;
};
