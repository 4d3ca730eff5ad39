#include <survey/CqMeasurePointSort.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <base/B_Linje.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include "PlanNeighbours.h"

namespace {

constexpr double kTolerance = 1e-9;
// Distance of a record without that neighbour.
constexpr double kNoDistance = 99999999.9;
constexpr const char* kSummaryCaption = "Message";
// A point left by the walk with this many other left points about it lies
// inside a run of track.
constexpr int kRunNeighbours = 2;
// How many times the ends of a chain go on past a stray before the sort
// gives up joining it.
constexpr int kMaxStrayRounds = 256;

// Flags of NextInChain: back to a record in the chain, or a one-way link.
constexpr int kBackToNearest = 1;
constexpr int kBackToSecond = 2;
constexpr int kOneWayNearest = 16;
constexpr int kOneWaySecond = 32;

// a exceeds b by at least the tolerance (false for NaN).
bool Exceeds(double a, double b) { return a >= b + kTolerance; }

std::string Cut(const CString& text) {
  std::string s = text.str();
  if (s.size() > CqMeasurePointSort::kMaxText) s.resize(CqMeasurePointSort::kMaxText);
  return s;
}

}  // namespace

struct CqMeasurePointSort::Record {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double nearestDistance = kNoDistance;
  double secondDistance = kNoDistance;
  Record* nearest = nullptr;
  Record* second = nullptr;
  int index = 0;
  bool inChain = false;
  bool duplicate = false;
  bool excluded = false;
  // Chained by an earlier walk: a continuation neither takes nor frees it.
  bool settled = false;
  // How far its neighbours lay before the second walk forgot them.
  double reach = 0.0;
  std::string code;
  std::string name;
  int codeNumber = CqSporopPoint::kNoCodeNumber;

  bool Names(const Record* r) const { return nearest == r || second == r; }
  void ForgetNeighbours() {
    nearestDistance = secondDistance = kNoDistance;
    nearest = second = nullptr;
    inChain = false;
  }
};

CqMeasurePointSort::CqMeasurePointSort(DT_Nodeliste* list) : list_(list) {}
CqMeasurePointSort::~CqMeasurePointSort() = default;

int CqMeasurePointSort::ComparePoints(DT_Punkt* a, DT_Punkt* b) {
  if (a == nullptr || b == nullptr) return 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double va = (*a)[axis];
    const double vb = (*b)[axis];
    if (!geomhelp::Lik(va, vb, kTolerance)) return Exceeds(va, vb) ? 1 : 0;
  }
  return 0;
}

void CqMeasurePointSort::QuickSort(HovedObjekt** v, int lo, int hi) {
  // The partitions decide which of several equal points comes first (and so
  // which survives as the non-duplicate): they are kept as they are. Only
  // the smaller part is sorted by recursion, so the depth stays logarithmic.
  // A partition that finds nothing below its pivot leaves the rest of the
  // range where it is; a later pivot at the same position as that one would
  // find nothing below it either (the comparison looks at the coordinates
  // only), so its partition is skipped: many equal points cost no square.
  const DT_Punkt* noneBelow = nullptr;
  auto samePosition = [](const DT_Punkt* a, const DT_Punkt* b) {
    return (*a)[0] == (*b)[0] && (*a)[1] == (*b)[1] && (*a)[2] == (*b)[2];
  };
  while (lo < hi) {
    std::swap(v[lo], v[(lo + hi) / 2]);
    auto* pivot = static_cast<DT_Punkt*>(v[lo]);
    if (noneBelow != nullptr && samePosition(pivot, noneBelow)) {
      ++lo;
      continue;
    }
    int last = lo;
    for (int i = lo + 1; i <= hi; ++i) {
      if (ComparePoints(pivot, static_cast<DT_Punkt*>(v[i])) == 1) std::swap(v[++last], v[i]);
    }
    noneBelow = last == lo ? pivot : nullptr;
    if (last != lo) std::swap(v[lo], v[last]);
    if (last - lo < hi - last) {
      QuickSort(v, lo, last - 1);
      lo = last + 1;
    } else {
      QuickSort(v, last + 1, hi);
      hi = last - 1;
    }
  }
}
int CqMeasurePointSort::Sort(DT_Nodeliste* list, int reset, int show) {
  if (list != nullptr) list_ = list;
  if (list_ == nullptr) return ErrorKode(kNoList);
  const int n = list_->Antall();
  if (n == 0) return ErrorKode(kEmptyList);
  std::unique_ptr<Record[]> records(new (std::nothrow) Record[n]);
  std::unique_ptr<Record*[]> slots(new (std::nothrow) Record*[n]);
  std::unique_ptr<HovedObjekt*[]> original(new (std::nothrow) HovedObjekt*[n]);
  if (!records || !slots || !original) return ErrorKode(kNoMemory);

  // The list's order as it came, to put back should the walk fail.
  {
    int i = 0;
    for (HovedObjekt* p = list_->AktiverForste(); p != nullptr && i < n; p = list_->AktiverNeste())
      original[i++] = p;
  }
  auto putNodes = [this](HovedObjekt* const* points, int count) {
    int i = 0;
    for (auto* node = static_cast<DT_Node*>(list_->AktiverForste(1)); node != nullptr && i < count;
         node = static_cast<DT_Node*>(list_->AktiverNeste(1)))
      node->SetDette(points[i++]);
  };

  // Pre-sort: the points move between the nodes; nothing is copied.
  std::unique_ptr<HovedObjekt*[]> sorted(new (std::nothrow) HovedObjekt*[n]);
  if (sorted) {
    std::copy(original.get(), original.get() + n, sorted.get());
    QuickSort(sorted.get(), 0, n - 1);
    putNodes(sorted.get(), n);
  } else {
    ErrorKode(kEmptyList);
  }

  // One record per distinct plan position; a repeat's record is taken by
  // the next point.
  int count = 0;
  int repeats = 0;
  CqSporopPoint* before = nullptr;
  for (HovedObjekt* h = list_->AktiverForste(); h != nullptr; h = list_->AktiverNeste()) {
    auto* p = static_cast<CqSporopPoint*>(h);
    Record& r = records[count];
    r = Record();
    r.x = (*p)[0];
    r.y = (*p)[1];
    r.z = (*p)[2];
    r.code = Cut(p->code);
    r.name = Cut(p->name);
    r.codeNumber = p->codeNumber;
    r.index = count;
    if (before != nullptr && p->Lik(before, kTolerance, 1) != 0) {
      r.duplicate = true;
      ++repeats;
    } else {
      ++count;
    }
    before = p;
  }

  lastIndex_ = count - 1;
  chainLength_ = 0;
  ascendingX_ = true;
  for (int i = 0; i + 1 < count && ascendingX_; ++i) ascendingX_ = records[i + 1].x >= records[i].x;
  // The neighbour searches go through an index where it chooses as the
  // scans do; else they scan.
  survey::PlanNeighbourIndex index;
  index_ = nullptr;
  {
    std::vector<double> xs(static_cast<std::size_t>(count)), ys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      xs[static_cast<std::size_t>(i)] = records[i].x;
      ys[static_cast<std::size_t>(i)] = records[i].y;
    }
    if (survey::PlanNeighbourIndex::FollowsScans(xs) && index.Build(xs, ys)) index_ = &index;
  }
  WalkEnd end = ChainNeighbours(records.get(), slots.get(), n);
  if (end == WalkEnd::kOneWay) end = Rechain(records.get(), slots.get(), n);
  // Where the walk leaves a run of track, the sort goes on past its ends,
  // and puts back the points that strays took it past.
  if (end != WalkEnd::kLost && chainLength_ > 0 &&
      RunLeftOver(records.get(), slots.get(), chainLength_)) {
    end = JoinLeftOverRun(records.get(), slots.get(), n);
    if (end == WalkEnd::kDone) PutBackPassedPoints(records.get(), slots.get());
  } else if (end != WalkEnd::kLost) {
    end = WalkEnd::kDone;
  }
  index_ = nullptr;
  if (end == WalkEnd::kLost || end == WalkEnd::kSplit) {
    putNodes(original.get(), n);
    chainLength_ = 0;
    return ErrorKode(end == WalkEnd::kLost ? kWalkLost : kWalkSplit);
  }

  // The chained records, in walking order, onto the list's first points.
  const int chained = chainLength_ > 0 ? chainLength_ : 0;
  {
    int i = 0;
    for (HovedObjekt* h = list_->AktiverForste(); h != nullptr && i < chained;
         h = list_->AktiverNeste(), ++i) {
      const Record* r = slots[i];
      DT_Punkt at(r->x, r->y, r->z);
      int codeNumber = r->codeNumber;
      static_cast<CqSporopPoint*>(h)->Init(&at, &codeNumber, CString(r->code.c_str()),
                                           CString(r->name.c_str()));
    }
  }
  const int removed = n - chained;
  for (int i = 0; i < removed; ++i) {
    list_->AktiverSiste();
    delete list_->TaUtAktiv();
  }

  if (reset != 0) pointsRead = pointsDeleted = duplicates = measuringErrors = pointsAnalysed = 0;
  pointsRead += n;
  pointsDeleted += removed;
  duplicates += repeats;
  measuringErrors += removed - repeats;
  pointsAnalysed += list_->Antall();

  if (show != 0) {
    const std::string text = platform::FormatString(
        "Sorting measured points:\n\n%d points read.\n\n%d points deleted:"
        "\n     %d points were duplicates.\n     %d points assumed as measured errors."
        "\n\n%d points will be analyzed.",
        pointsRead, pointsDeleted, duplicates, measuringErrors, pointsAnalysed);
    platform::MessageBox(text.c_str(), kSummaryCaption, platform::MB_OK);
  }
  return 1;
}

void CqMeasurePointSort::FindNearest(Record* records, int i) {
  Record& me = records[i];
  auto test = [&me](Record& other) {
    if (other.excluded || other.duplicate || me.excluded || me.duplicate) return true;
    const double dx = other.x - me.x;
    const double dy = other.y - me.y;
    if (std::fabs(dx) >= me.nearestDistance && std::fabs(dy) >= me.nearestDistance) return false;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= me.nearestDistance - kTolerance) {
      me.nearestDistance = d;
      me.nearest = &other;
    }
    return true;
  };
  for (int j = i + 1; j <= lastIndex_ && test(records[j]); ++j) {
  }
  for (int j = i - 1; j >= 0 && test(records[j]); --j) {
  }
}

void CqMeasurePointSort::FindSecond(Record* records, int i) {
  Record& me = records[i];
  if (me.nearest == nullptr) {
    FindNearest(records, i);
    return;
  }
  Record* n = me.nearest;
  auto test = [&me, n](Record& other) {
    if (other.excluded || other.duplicate || me.excluded || me.duplicate || n->excluded ||
        n->duplicate || &other == n)
      return true;
    const double dx = other.x - me.x;
    const double dy = other.y - me.y;
    if (std::fabs(dx) >= me.secondDistance && std::fabs(dy) >= me.secondDistance) return false;
    // Only a candidate on the far side of the point from its nearest one.
    if ((n->x - me.x) * dx + (n->y - me.y) * dy < kTolerance) {
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= me.secondDistance - kTolerance && d >= kTolerance) {
        me.secondDistance = d;
        me.second = &other;
      }
    }
    return true;
  };
  for (int j = i + 1; j <= lastIndex_ && test(records[j]); ++j) {
  }
  for (int j = i - 1; j >= 0 && test(records[j]); --j) {
  }
}

CqMeasurePointSort::Record* CqMeasurePointSort::NextInChain(Record* cur, Record* prev, int* flags,
                                                            Record** other) {
  Record* n = cur->nearest;
  Record* s = cur->second;
  *flags = 0;
  *other = nullptr;
  if (n != nullptr && !n->inChain) {
    if (!n->Names(cur)) *flags = kOneWayNearest;
    return n;
  }
  if (n != nullptr) {
    if (s == nullptr) return nullptr;
    if (s == prev && s->inChain) {
      *flags = kBackToNearest;
      *other = n;
      n->nearest = cur;
      return n;
    }
    if (s->inChain) {
      *flags = kBackToSecond;
      *other = s;
      s->nearest = cur;
      return s;
    }
    if (!s->Names(cur)) *flags = kOneWaySecond;
    return s;
  }
  if (s == nullptr) return nullptr;
  if (s == prev && s->inChain) return nullptr;
  return s;
}

int CqMeasurePointSort::BackTrack(Record* other, Record* cur) {
  if (other == nullptr || !other->Names(cur) || !cur->inChain) return 0;
  int freed = 0;
  Record* r = cur;
  while (r != nullptr && r->inChain && !r->settled) {
    r->inChain = false;
    ++freed;
    if (r == cur && freed == 1) {
      r = cur->nearest != other ? cur->nearest : cur->second;
    } else if (r->nearest != nullptr && r->nearest->inChain) {
      r = r->nearest;
    } else if (r->second != nullptr && r->second->inChain) {
      r = r->second;
    } else {
      r = nullptr;
    }
  }
  return freed;
}

void CqMeasurePointSort::SearchThroughIndex(Record* records) {
  // The searches of FindNearest and FindSecond, through the index. Each
  // stands alone, so they go in the index's order, which keeps near records
  // together, on lists of their own: the records are read and written once,
  // in their order.
  const std::size_t count = static_cast<std::size_t>(lastIndex_ + 1);
  std::vector<char> skip(count, 0);
  std::vector<double> nearestDistance(count), secondDistance(count);
  std::vector<int> nearest(count, -1), second(count, -1);
  for (std::size_t i = 0; i < count; ++i) {
    const Record& r = records[i];
    skip[i] = r.excluded || r.duplicate ? 1 : 0;
    nearestDistance[i] = r.nearestDistance;
    secondDistance[i] = r.secondDistance;
    if (r.nearest != nullptr) nearest[i] = r.nearest->index;
    if (r.second != nullptr) second[i] = r.second->index;
  }
  index_->Skip(skip);
  // A record's second search needs only its own nearest record: both go
  // one after the other, through the same part of the tree. Without a
  // nearest record the second search is the nearest one again, which takes
  // none again.
  for (const int i : index_->Records()) {
    const std::size_t me = static_cast<std::size_t>(i);
    if (skip[me] != 0) continue;
    const int chosen = index_->Nearest(i, &nearestDistance[me]);
    if (chosen >= 0) nearest[me] = chosen;
    if (nearest[me] < 0) continue;
    const int opposite = index_->Second(i, nearest[me], &secondDistance[me]);
    if (opposite >= 0) second[me] = opposite;
  }
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = records[i];
    r.nearestDistance = nearestDistance[i];
    r.secondDistance = secondDistance[i];
    r.nearest = nearest[i] >= 0 ? &records[nearest[i]] : nullptr;
    r.second = second[i] >= 0 ? &records[second[i]] : nullptr;
  }
}

CqMeasurePointSort::WalkEnd CqMeasurePointSort::ChainNeighbours(Record* records, Record** slots,
                                                                int listSize) {
  chainLength_ = 0;
  if (list_ == nullptr || records == nullptr || lastIndex_ < 0) return WalkEnd::kDone;
  if (index_ != nullptr) {
    SearchThroughIndex(records);
  } else {
    for (int i = 0; i <= lastIndex_; ++i)
      if (!records[i].excluded) FindNearest(records, i);
    for (int i = 0; i <= lastIndex_; ++i)
      if (!records[i].excluded) FindSecond(records, i);
  }

  // Start at an end of the track: the first record that lacks a neighbour,
  // else the one whose second neighbour lies farthest. An excluded record
  // is no start for either rule: the walk would end on it at once.
  Record* start = nullptr;
  for (int i = 0; i <= lastIndex_ && start == nullptr; ++i) {
    Record& r = records[i];
    if (!r.excluded && (r.nearest == nullptr || r.second == nullptr)) start = &r;
  }
  if (start == nullptr) {
    for (int i = 0; i <= lastIndex_; ++i) {
      Record& r = records[i];
      if (!r.excluded && (start == nullptr || r.secondDistance > start->secondDistance)) start = &r;
    }
  }
  return Walk(start, nullptr, start, slots, listSize, 0, &chainLength_, false);
}

CqMeasurePointSort::WalkEnd CqMeasurePointSort::Walk(Record* cur, Record* prev, Record* start,
                                                     Record** slots, int capacity, int chained,
                                                     int* length, bool followOneWay) {
  // The walk writes the record of each step to the list point under the
  // cursor (slot pos); a backtrack moves the cursor back over the freed
  // records. Each step either chains a record or frees some, and a chain can
  // hold each record once; the bound only guards against a cycle of
  // backtracks that never ends.
  *length = 0;
  int pos = 0;
  const long long maxSteps = 16LL * (lastIndex_ + 1) + 16;
  for (long long step = 0; step < maxSteps; ++step) {
    if (pos < 0) return WalkEnd::kLost;
    if (cur == nullptr || pos >= capacity || cur->inChain || cur->excluded) return WalkEnd::kDone;
    ++*length;
    cur->inChain = true;
    slots[pos] = cur;
    int flags = 0;
    Record* other = nullptr;
    Record* next = NextInChain(cur, prev, &flags, &other);
    if (next != nullptr && (flags == kBackToNearest || flags == kBackToSecond)) {
      if (next == start || chained + *length >= lastIndex_) return WalkEnd::kDone;
      const int freed = BackTrack(other, cur);
      *length -= freed + 1;
      pos -= freed + 1;
      // Off the list, the cursor stays off.
      if (pos >= 0) ++pos;
      prev = other;
      continue;
    }
    if (next != nullptr && (flags == kOneWayNearest || flags == kOneWaySecond) && !followOneWay)
      return WalkEnd::kOneWay;
    prev = cur;
    cur = next;
    ++pos;
  }
  return WalkEnd::kDone;
}

bool CqMeasurePointSort::RunLeftOver(Record* records, Record* const* slots, int length) const {
  // A point that the walk left is a measuring error when it stands alone or
  // beside one other (a stray and the track point it took the walk past).
  // One with two other left points within the reach of its own neighbours
  // lies inside a run of track. Distances decide, not the links, which the
  // walk rewrites; excluded points count too.
  std::vector<char> chained(static_cast<std::size_t>(lastIndex_ + 1), 0);
  for (int k = 0; k < length; ++k) chained[static_cast<std::size_t>(slots[k]->index)] = 1;
  std::vector<const Record*> left;
  for (int i = 0; i <= lastIndex_; ++i)
    if (chained[static_cast<std::size_t>(i)] == 0) left.push_back(&records[i]);
  for (std::size_t a = 0; a < left.size(); ++a) {
    const Record& r = *left[a];
    const double reach = ReachOf(r);
    int near = 0;
    for (std::size_t b = 0; b < left.size(); ++b) {
      if (b == a) continue;
      const double dx = left[b]->x - r.x;
      // In ascending x the scan may end where x alone lies beyond the reach.
      if (ascendingX_ && b > a && dx > reach) break;
      if (ascendingX_ && b < a && -dx > reach) continue;
      if (std::hypot(dx, left[b]->y - r.y) <= reach && ++near >= kRunNeighbours) return true;
    }
  }
  return false;
}

CqMeasurePointSort::WalkEnd CqMeasurePointSort::JoinLeftOverRun(Record* records, Record** slots,
                                                                int listSize) {
  const int length = chainLength_ > 0 ? chainLength_ : 0;
  if (length == 0) return WalkEnd::kDone;

  // A walk that started inside the track went one way only: it goes on from
  // its first record the other way. The chain so far is settled: the
  // continuation neither takes nor frees its records.
  for (int i = 0; i <= lastIndex_; ++i) records[i].inChain = records[i].settled = false;
  for (int k = 0; k < length; ++k) slots[k]->inChain = slots[k]->settled = true;
  std::unique_ptr<Record*[]> more(new (std::nothrow) Record*[static_cast<std::size_t>(listSize)]);
  if (!more) return WalkEnd::kSplit;
  auto wayOn = [](const Record* r) -> Record* {
    for (Record* next : {r->nearest, r->second})
      if (next != nullptr && !next->inChain && !next->excluded) return next;
    return nullptr;
  };
  int head = 0;
  Record* next = wayOn(slots[0]);
  // A stray point beside the track is an end of its own (nothing lies on its
  // far side) and may have been the start: the track then goes on from the
  // record after it, and the stray is left.
  if (next == nullptr && length > 1 &&
      (slots[0]->nearest == nullptr || slots[0]->second == nullptr)) {
    next = wayOn(slots[1]);
    head = 1;
  }
  if (next != nullptr) {
    if (head == 1) slots[0]->inChain = slots[0]->settled = false;
    const int kept = length - head;
    int added = 0;
    const WalkEnd walked =
        Walk(next, slots[head], slots[head], more.get(), listSize - kept, kept, &added, false);
    if (walked != WalkEnd::kLost && added > 0) {
      // The continuation, reversed, goes before the chain.
      std::memmove(slots + added, slots + head, static_cast<std::size_t>(kept) * sizeof(Record*));
      for (int k = 0; k < added; ++k) {
        slots[k] = more[added - 1 - k];
        slots[k]->settled = true;
      }
      chainLength_ = kept + added;
    } else if (head == 1) {
      slots[0]->settled = true;
    }
    for (int i = 0; i <= lastIndex_; ++i) records[i].inChain = records[i].settled;
    if (!RunLeftOver(records, slots, chainLength_))
      return FoldsBack(slots) ? WalkEnd::kSplit : WalkEnd::kDone;
  }
  return ContinuePastStrays(records, slots, listSize, more.get());
}

CqMeasurePointSort::WalkEnd CqMeasurePointSort::ContinuePastStrays(Record* records, Record** slots,
                                                                   int listSize, Record** more) {
  // The walk also stops in mid-track, at a stray point beside it or at a
  // link it cannot follow. Each end of the chain goes on, the other end by
  // turning the chain round, until no run is left or neither end can go on.
  // A bound on the rounds keeps a survey that cannot be joined from costing
  // a scan of every record per record.
  for (int round = 0; round < kMaxStrayRounds; ++round) {
    // A joined chain must still go along the track, never back over itself
    // nor onto track that crosses it.
    if (!RunLeftOver(records, slots, chainLength_))
      return FoldsBack(slots) ? WalkEnd::kSplit : WalkEnd::kDone;
    if (GoOnPastEnd(records, slots, listSize, more)) continue;
    std::reverse(slots, slots + chainLength_);
    const bool goneOn = GoOnPastEnd(records, slots, listSize, more);
    std::reverse(slots, slots + chainLength_);
    if (!goneOn && !TakeInSkippedRun(records, slots)) return WalkEnd::kSplit;
  }
  return RunLeftOver(records, slots, chainLength_) ? WalkEnd::kSplit : WalkEnd::kDone;
}

bool CqMeasurePointSort::FoldsBack(Record* const* slots) const {
  // Four points either side: a stray the chain goes through turns a step
  // aside, the track four steps on bends little; a chain that turns back,
  // or onto track that crosses it, turns by far more.
  constexpr int kBase = 4;
  constexpr double kTurnCosine = 0.8;
  for (int k = kBase; k + kBase < chainLength_; ++k) {
    const Record* a = slots[k - kBase];
    const Record* m = slots[k];
    const Record* b = slots[k + kBase];
    const double ax = m->x - a->x, ay = m->y - a->y, bx = b->x - m->x, by = b->y - m->y;
    if (ax * bx + ay * by < kTurnCosine * std::hypot(ax, ay) * std::hypot(bx, by)) return true;
  }
  return false;
}

double CqMeasurePointSort::ReachOf(const Record& r) {
  double reach = r.reach;
  for (double d : {r.nearestDistance, r.secondDistance})
    if (d < kNoDistance) reach = std::max(reach, d);
  return reach;
}

double CqMeasurePointSort::Detour(const Record* a, const Record* r, const Record* b) {
  return std::hypot(r->x - a->x, r->y - a->y) + std::hypot(b->x - r->x, b->y - r->y) -
         std::hypot(b->x - a->x, b->y - a->y);
}

void CqMeasurePointSort::InsertIntoChain(Record** slots, int at, Record* r) {
  std::memmove(slots + at + 1, slots + at,
               static_cast<std::size_t>(chainLength_ - at) * sizeof(Record*));
  slots[at] = r;
  r->inChain = r->settled = true;
  ++chainLength_;
}

void CqMeasurePointSort::PutBackPassedPoints(Record* records, Record** slots) {
  // A stray beside the track takes the walk out to it and back to the
  // track a point further on: the track point it went past is left, alone,
  // on the line between the chained points on either side of it (next to
  // each other in the chain, or with the stray between them). It goes back
  // between them, where it lengthens the chain least. A stray left beside
  // the chain lies far off that line and stays out, as does a record that
  // the second walk left out as weakly linked. Only a few left points are
  // looked at: so many are no track that a stray went past.
  constexpr double kOffLine = 0.25;    // offset over chord length
  constexpr double kChordReach = 3.0;  // chord length over the point's reach
  if (chainLength_ < 2) return;
  std::vector<char> chained(static_cast<std::size_t>(lastIndex_ + 1), 0);
  for (int k = 0; k < chainLength_; ++k) chained[static_cast<std::size_t>(slots[k]->index)] = 1;
  std::vector<Record*> left;
  for (int i = 0; i <= lastIndex_; ++i) {
    Record& r = records[i];
    if (chained[static_cast<std::size_t>(i)] != 0 || r.duplicate) continue;
    if (static_cast<int>(left.size()) >= kMaxStrayRounds) return;
    left.push_back(&r);
  }
  for (Record* r : left) {
    const double reach = ReachOf(*r);
    int at = -1;
    double detour = HUGE_VAL;
    for (int p = 0; p + 1 < chainLength_; ++p) {
      const Record* a = slots[p];
      if (std::hypot(r->x - a->x, r->y - a->y) > kChordReach * reach) continue;
      for (int q = p + 1; q <= p + 2 && q < chainLength_; ++q) {
        const Record* b = slots[q];
        const double abx = b->x - a->x, aby = b->y - a->y;
        const double chord = std::hypot(abx, aby);
        if (chord > kChordReach * reach) continue;
        const double along = (r->x - a->x) * abx + (r->y - a->y) * aby;
        if (along <= 0.0 || along >= chord * chord) continue;
        const double offset = std::fabs(abx * (r->y - a->y) - aby * (r->x - a->x)) / chord;
        const double closer =
            std::min(std::hypot(r->x - a->x, r->y - a->y), std::hypot(b->x - r->x, b->y - r->y));
        if (!(offset <= kOffLine * closer)) continue;
        // Between a and b, or on either side of the point between them.
        for (int k = p + 1; k <= q; ++k) {
          const double longer = Detour(slots[k - 1], r, slots[k]);
          if (longer < detour) {
            detour = longer;
            at = k;
          }
        }
      }
    }
    if (at < 0) continue;
    InsertIntoChain(slots, at, r);
  }
}

bool CqMeasurePointSort::TakeInSkippedRun(Record* records, Record** slots) {
  // With both ends of the track reached, what is left of a run lies beside
  // a stray the walk went through: the track points it went past. Each goes
  // back between the two chained points it lies between along the chain,
  // where it lengthens the chain least. Only a few are looked at: so many
  // left points are no such run.
  std::vector<int> position(static_cast<std::size_t>(lastIndex_ + 1), -1);
  for (int k = 0; k < chainLength_; ++k) position[static_cast<std::size_t>(slots[k]->index)] = k;
  std::vector<Record*> left;
  for (int i = 0; i <= lastIndex_; ++i) {
    if (position[static_cast<std::size_t>(i)] >= 0) continue;
    if (static_cast<int>(left.size()) >= kMaxStrayRounds) return false;
    left.push_back(&records[i]);
  }
  for (Record* r : left) {
    const double reach = ReachOf(*r);
    int near = 0;
    for (const Record* o : left)
      if (o != r && std::hypot(o->x - r->x, o->y - r->y) <= reach) ++near;
    if (near < kRunNeighbours) continue;
    int at = -1;
    double detour = HUGE_VAL;
    for (int k = 0; k + 1 < chainLength_; ++k) {
      const Record* a = slots[k];
      const Record* b = slots[k + 1];
      if (std::hypot(a->x - r->x, a->y - r->y) > reach &&
          std::hypot(b->x - r->x, b->y - r->y) > reach)
        continue;
      const double abx = b->x - a->x;
      const double aby = b->y - a->y;
      const double along = (r->x - a->x) * abx + (r->y - a->y) * aby;
      if (along <= 0.0 || along >= abx * abx + aby * aby) continue;
      const double longer = Detour(a, r, b);
      if (longer < detour) {
        detour = longer;
        at = k + 1;
      }
    }
    if (at < 0) continue;
    InsertIntoChain(slots, at, r);
    return true;
  }
  return false;
}

bool CqMeasurePointSort::GoOnPastEnd(Record* records, Record** slots, int listSize, Record** more) {
  // The end itself, or a stray the walk took at the end (left out, so the
  // walk goes on beyond it), is where the track goes on: at the nearest
  // record not yet chained ahead of the end, within a few spacings.
  constexpr double kReachFactor = 3.0;
  // The first records of a continuation must each lie farther ahead than
  // the one before: a continuation that folds back is no track.
  constexpr int kCheckedAhead = 5;
  for (int drop = 0; drop < 2; ++drop) {
    const int length = chainLength_ - drop;
    if (length < 2) return false;
    Record* end = slots[length - 1];
    const Record* before = slots[length - 2];
    Record* blocker = drop == 1 ? slots[chainLength_ - 1] : nullptr;
    const double dx = end->x - before->x;
    const double dy = end->y - before->y;
    const double reach = kReachFactor * ReachOf(*end);
    Record* best = nullptr;
    double bestDistance = reach;
    for (int i = 0; i <= lastIndex_; ++i) {
      Record& r = records[i];
      if (r.inChain || r.excluded || r.duplicate || &r == blocker) continue;
      const double ax = r.x - end->x;
      const double ay = r.y - end->y;
      if (ax * dx + ay * dy < kTolerance) continue;
      const double d = std::hypot(ax, ay);
      if (d <= bestDistance) {
        bestDistance = d;
        best = &r;
      }
    }
    if (best == nullptr) continue;

    const bool blockerExcluded = blocker != nullptr && blocker->excluded;
    if (blocker != nullptr) {
      blocker->inChain = blocker->settled = false;
      blocker->excluded = true;
    }
    int added = 0;
    const WalkEnd walked = Walk(best, end, end, more, listSize - length, length, &added, false);
    bool ahead = walked != WalkEnd::kLost && added > 0;
    double last = 0.0;
    for (int k = 0; ahead && k < added && k < kCheckedAhead; ++k) {
      const double along = (more[k]->x - end->x) * dx + (more[k]->y - end->y) * dy;
      ahead = along > last;
      last = along;
    }
    if (ahead) {
      for (int k = 0; k < added; ++k) {
        slots[length + k] = more[k];
        more[k]->settled = true;
      }
      chainLength_ = length + added;
    } else if (blocker != nullptr) {
      blocker->inChain = blocker->settled = true;
      blocker->excluded = blockerExcluded;
    }
    for (int i = 0; i <= lastIndex_; ++i) records[i].inChain = records[i].settled;
    if (ahead) return true;
  }
  return false;
}

CqMeasurePointSort::WalkEnd CqMeasurePointSort::Rechain(Record* records, Record** slots,
                                                        int listSize) {
  chainLength_ = 0;
  // How many records name each record as a neighbour, in one pass.
  std::unique_ptr<int[]> namedBy(new (std::nothrow) int[lastIndex_ + 1]());
  if (!namedBy) return WalkEnd::kDone;
  for (int j = 0; j <= lastIndex_; ++j) {
    const Record& r = records[j];
    if (r.nearest != nullptr) ++namedBy[r.nearest - records];
    if (r.second != nullptr && r.second != r.nearest) ++namedBy[r.second - records];
  }
  for (int i = 0; i <= lastIndex_; ++i) {
    Record& r = records[i];
    r.excluded = r.nearest != nullptr && r.second != nullptr && namedBy[i] < 2;
  }
  for (int i = 0; i <= lastIndex_; ++i) {
    Record& r = records[i];
    for (double d : {r.nearestDistance, r.secondDistance})
      if (d < kNoDistance) r.reach = std::max(r.reach, d);
    r.ForgetNeighbours();
  }
  return ChainNeighbours(records, slots, listSize);
}
