#pragma once
// Puts a list of measured points into track order: orders them by
// coordinates, drops points that repeat the plan position of the one before,
// links every point to its nearest neighbour and to its nearest neighbour on
// the opposite side, and walks that graph from one end of the track to the
// other, rewriting the list's points in walking order. Points that the walk
// does not reach are measuring errors and are removed. Five counters add up
// over calls until a call resets them.
#include <cstdint>

#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/HovedObjekt.h>

namespace survey {
class PlanNeighbourIndex;
}

class CqMeasurePointSort : public HovedObjekt {
 public:
  // Error codes of Sort.
  static constexpr int kNoList = -1;
  static constexpr int kEmptyList = -2;
  static constexpr int kNoMemory = -3;
  // The walk was taken back past the first point: nothing could be chained.
  static constexpr int kWalkLost = -4;
  // The walk could not join up the track: points that chain among themselves
  // were left over, which would have been deleted as measuring errors.
  static constexpr int kWalkSplit = -5;
  // Texts longer than this are cut.
  static constexpr std::size_t kMaxText = 255;

  explicit CqMeasurePointSort(DT_Nodeliste* list = nullptr);
  ~CqMeasurePointSort() override;

  // Sorts list (NULL: the stored one; a given list is stored for later
  // calls). 1 done; 0 with the error code stored (kNoList, kEmptyList,
  // kNoMemory, kWalkLost, kWalkSplit; the list and the counters then stay as
  // they were).
  // reset zeroes the counters first; show shows a summary box on success.
  int Sort(DT_Nodeliste* list, int reset, int show);
  // 1 when a comes after b in coordinate order (x, then y, then z, each under
  // 1e-9), else 0 (also for NULL).
  virtual int ComparePoints(DT_Punkt* a, DT_Punkt* b);  // slot 16

  // Summed over the calls since the last reset, in this order.
  int pointsRead = 0;
  int pointsDeleted = 0;
  int duplicates = 0;
  int measuringErrors = 0;
  int pointsAnalysed = 0;

 private:
  struct Record;
  enum class WalkEnd { kDone, kOneWay, kLost, kSplit };

  void QuickSort(HovedObjekt** v, int lo, int hi);
  WalkEnd ChainNeighbours(Record* records, Record** slots, int listSize);
  WalkEnd Walk(Record* cur, Record* prev, Record* start, Record** slots, int capacity, int chained,
               int* length, bool followOneWay);
  bool RunLeftOver(Record* records, Record* const* slots, int length) const;
  WalkEnd JoinLeftOverRun(Record* records, Record** slots, int listSize);
  WalkEnd ContinuePastStrays(Record* records, Record** slots, int listSize, Record** more);
  static double ReachOf(const Record& r);
  bool FoldsBack(Record* const* slots) const;
  bool TakeInSkippedRun(Record* records, Record** slots);
  void PutBackPassedPoints(Record* records, Record** slots);
  // How much longer the chain from a to b grows through r.
  static double Detour(const Record* a, const Record* r, const Record* b);
  // r goes into the chain at place at; the records from there move on.
  void InsertIntoChain(Record** slots, int at, Record* r);
  bool GoOnPastEnd(Record* records, Record** slots, int listSize, Record** more);
  void SearchThroughIndex(Record* records);
  void FindNearest(Record* records, int i);
  void FindSecond(Record* records, int i);
  Record* NextInChain(Record* cur, Record* prev, int* flags, Record** other);
  int BackTrack(Record* other, Record* cur);
  WalkEnd Rechain(Record* records, Record** slots, int listSize);

  DT_Nodeliste* list_;
  int lastIndex_ = -1;
  int chainLength_ = 0;
  // The records of this run lie in ascending x (no NaN): a scan of the
  // points left by the walk may end on x alone.
  bool ascendingX_ = false;
  // The neighbour searches' index over the records, during a sort whose
  // records it serves; else the searches scan.
  survey::PlanNeighbourIndex* index_ = nullptr;
};
