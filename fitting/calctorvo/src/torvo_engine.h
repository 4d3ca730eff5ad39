#pragma once
// The straights-and-radii engine: its working storage (one per thread), the run, the
// longest-straight search, the choice of straights, the arcs between them
// and the element pass that refines and writes them.
//
// Point and element numbers are 1-based as the engine's records number
// them; every array keeps an unused slot 0.
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fitting/calctorvo.h>

#include "torvo_index.h"

namespace fitting {

inline constexpr int32_t kTorvoMaxElements = 2000;
inline constexpr int32_t kTorvoListingNameLen = 256;
inline constexpr int32_t kTorvoModePlan = 1;
inline constexpr int32_t kTorvoModeProfile = 2;

// Point flags.
inline constexpr int32_t kStraightCandidate = 0;
inline constexpr int32_t kStraightChosen = 2;
inline constexpr int32_t kStraightDropped = -1;

// Radius limits and floors.
inline constexpr double kPlanRadiusCap = 25000.0;
inline constexpr double kProfileRadiusCap = 50000.0;
inline constexpr double kRadiusFloor = 10.0;
// A nearest-point search starts from this distance.
inline constexpr double kNearestStart = 999999.0;

// The longest straight found around one point. No member initialisers:
// the storage's array of them is left to the zeroed pages it is made on
// (TorvoStorage's operator new); TorvoStraight{} is all zeros.
struct TorvoStraight {
  double x1, y1, x2, y2;  // start and end point
  int32_t from, to;       // first and last point number
  double length;
};

// What the straight search knows, before any tolerance is given, about the
// windows of one block of widths around one group of points: every such
// window contains the inner window and lies in the outer one, and fits its
// straight along the same axis. Distances are measured from the inner
// window's least-squares line r = alpha + beta * (a - abar) in a frame of
// abscissa a and ordinate r about the group's first point.
struct TorvoWindowBlock {
  static constexpr int kTop = 3;
  int32_t innerFrom = 0, innerTo = 0, outerFrom = 0, outerTo = 0;
  bool usable = false;
  bool alongY = false;  // the windows fit x on y
  double a0 = 0, r0 = 0;
  double alpha = 0, beta = 0, abar = 0, count = 0, spread = 0;  // spread: sum of (a - abar)^2
  double cosine = 0;    // of the inner line's angle with the abscissa
  double leverage = 0;  // largest leverage of the inner window over the outer one's reach
  // No point of the block's windows lies farther than this from any of its
  // windows' lines, but one.
  double bound = 0;
  // The largest offsets from the inner line (points and sizes) and the
  // largest of the others.
  int32_t top[kTop] = {0, 0, 0};
  double topOffset[kTop] = {0, 0, 0};
  double rest = 0;
};

// The blocks of the straight search for one point set: block widths grow by
// an eighth, point groups are an eighth of the width. Built once per point
// set and shared by the runs of every thread on those points; a block is
// made when a search first reaches it.
class TorvoWindowTable {
 public:
  // Widths up to this are searched one by one.
  static constexpr int32_t kFirstBlockWidth = 25;
  // True when it was built anew (the points differ from the last ones).
  bool Build(const double* x, const double* y, int32_t n);
  // False when the points allow a window whose points all share one
  // abscissa (its fit would keep the line before it): such point sets are
  // searched width by width.
  bool Enabled() const { return m_enabled; }
  int32_t Scales() const { return static_cast<int32_t>(m_width.size()) - 1; }
  // Scale j covers widths Width(j) .. Width(j + 1) - 1.
  int32_t Width(int32_t j) const { return m_width[static_cast<size_t>(j)]; }
  const TorvoWindowBlock& Block(int32_t j, int32_t k);

 private:
  static constexpr uint8_t kUnbuilt = 0, kBuilding = 1, kBuilt = 2;
  void BuildBlock(int32_t j, int32_t group, TorvoWindowBlock& block) const;
  int32_t m_n = -1;
  bool m_enabled = false;
  std::vector<double> m_x, m_y;
  std::vector<int32_t> m_width, m_group, m_first;  // per scale; m_width has one more
  std::vector<TorvoWindowBlock> m_blocks;
  std::unique_ptr<std::atomic<uint8_t>[]> m_state;  // per block
};

// What the straight search of one point learnt in earlier runs on the same
// points: every width up to passWidth passes at any tolerance (squared) from
// passDev2 up, and the width after it fails at any below failBelow. A window
// passing at one tolerance passes at every larger one, so a series of runs
// with growing tolerances goes on where the run before stopped.
struct TorvoSearchMemo {
  int32_t passWidth = 0;
  double passDev2 = HUGE_VAL;
  double failBelow = -HUGE_VAL;
};

// The width-by-width search's running sums about point k of the window it
// stopped at (width, 0 when none), the bounding box of the window's points,
// and its base straight with the two largest distances from it.
struct TorvoSearchState {
  int32_t width = 0;
  double n = 0, su = 0, sv = 0, suu = 0, svv = 0, suv = 0;
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  bool baseValid = false;
  double nx = 0, ny = 0, c = 0, top1 = 0, top2 = 0;
};

struct TorvoStorage;

// What the straight searches of all threads have learnt about one point
// set: per point, the last search that learnt something. What a search
// learns holds for its points at any tolerance from its own up, whichever
// run made it, so a run goes on from the nearest tolerance below its own
// that any thread has searched, not only from its own thread's last run:
// the runs of a series side by side then do the work of one run after the
// other, not each thread all of it.
class TorvoSharedSearches {
 public:
  // The searches of points 1..n that the threads share (new ones when no
  // storage holds those of these points).
  static std::shared_ptr<TorvoSharedSearches> For(const double* x, const double* y, int32_t n);
  bool Holds(const double* x, const double* y, int32_t n) const;
  // Takes point k's shared search into the storage when it is from a
  // tolerance not above the run's and above that of the storage's own.
  void Take(TorvoStorage& t, int32_t k);
  // Leaves point k's search of the storage for the others.
  void Give(const TorvoStorage& t, int32_t k);
  TorvoWindowTable& Windows() { return m_windows; }
  // A run's search of the points from its first to its last: while a run
  // of a smaller tolerance searches, the others follow behind it, so that
  // each goes on from a search just made instead of searching afresh.
  int32_t Begin(double dev2);
  void Reached(int32_t run, int32_t k);
  void End(int32_t run);
  // Waits until no run of a smaller tolerance has yet to search point k.
  // Returns the first point that such a run had not yet searched when it
  // looked: up to there, no need to look again.
  int32_t Follow(int32_t run, double dev2, int32_t k);

 private:
  // Runs searching at once that others follow; more search on their own.
  static constexpr int32_t kMostFollowed = 64;
  static constexpr int32_t kNotSearching = INT32_MAX;
  static constexpr int32_t kWakeEvery = 64;  // points
  // Checks of the run ahead before a follower sleeps (some 20 microseconds).
  static constexpr int32_t kSpinsBeforeSleep = 2000;
  // A cache line each: every run moves its own point on at every point.
  struct alignas(64) Searching {
    std::atomic<bool> taken{false};
    std::atomic<double> dev2{0.0};
    std::atomic<int32_t> reached{kNotSearching};
  };
  Searching m_searching[kMostFollowed];
  std::atomic<int32_t> m_searchingEnd{0};
  void Wake();
  std::mutex m_followMutex;
  std::condition_variable m_followed;
  // A point's search as the storage keeps it.
  // On cache lines of its own with its lock: the threads go through the
  // points in the same order, and a line shared with the next point's slot
  // would go from core to core at every point.
  struct alignas(64) Slot {
    std::atomic<bool> busy{false};
    // The memo's passDev2, readable without the lock: a run that finds no
    // search there it could go on from leaves the slot alone.
    std::atomic<double> passDev2{HUGE_VAL};
    TorvoSearchMemo memo;
    TorvoSearchState state;
    int32_t fittedKind = 0, fittedFrom = 0, fittedTo = 0;
    TorvoStraight fitted;
  };
  void Lock(int32_t k);
  void Unlock(int32_t k);
  int32_t m_n = 0;
  std::vector<double> m_x, m_y;
  TorvoWindowTable m_windows;
  std::unique_ptr<Slot[]> m_slots;
};

struct TorvoStorage {
  // Made zeroed by calloc, whose fresh pages the system zeroes as they are
  // first touched, and default-initialised, so that the arrays are not
  // written over: a run touches only the part its points and elements use
  // (each page first touched costs several microseconds, and a thread's
  // first run would otherwise touch all 1.4 MB).
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
  // Points.
  double X[kTorvoMaxPoints + 1];
  double Y[kTorvoMaxPoints + 1];
  int32_t N = 0;
  int32_t flag[kTorvoMaxPoints + 1];
  TorvoStraight straight[kTorvoMaxPoints + 1];
  // Run values.
  double dev2 = 0;
  float radiusLimit = 0;
  int32_t mode = kTorvoModePlan;
  // The intercept and slope of the last line fit of this run (0 at its
  // start): a fit over points that fix no slope leaves them as they were.
  double fitA = 0, fitB = 0;
  // Element store: code 0 a straight, else the signed radius of an arc.
  float code[kTorvoMaxElements + 1];
  double p1x[kTorvoMaxElements + 1], p1y[kTorvoMaxElements + 1];
  double p2x[kTorvoMaxElements + 1], p2y[kTorvoMaxElements + 1];
  double t1x[kTorvoMaxElements + 1], t1y[kTorvoMaxElements + 1];
  double t2x[kTorvoMaxElements + 1], t2y[kTorvoMaxElements + 1];
  float mark[kTorvoMaxElements + 1];
  int32_t elements = 0;
  // Set when the store was full: the alignment ends at the last element
  // that fitted.
  bool capped = false;
  // Runs the plain searches (longest straights, straight choice, nearest
  // points) instead of the fast ones: the reference the tests compare with.
  bool plainSearch = false;
  // The nearest-point index of the points (built by the element pass) and
  // the working lists of the straight choice; both keep their room from run
  // to run.
  TorvoPointIndex index;
  std::vector<int32_t> byLength, byFrom, fromStart, byTo, toStart;
  // Per point, the window its straight was last fitted on (kind 1
  // narrowed, 2 at an end of the data) with the straight, so a later run
  // with the same window does not fit it again.
  std::vector<int32_t> fittedKind, fittedFrom, fittedTo;
  std::vector<TorvoStraight> fitted;
  std::vector<TorvoSearchMemo> searched;
  std::vector<TorvoSearchState> searchState;
  // The same, shared with the other threads' runs on these points, with
  // the straight search's blocks.
  std::shared_ptr<TorvoSharedSearches> shared;
  // The line being composed and the listing (null when none).
  char line[133];
  std::FILE* listing = nullptr;
};

// The calling thread's storage: runs on different threads go side by side,
// and GetTorvoCoord answers for the last run on the calling thread.
TorvoStorage& TorvoStore();

// The engine's calls to the current object's callbacks.
void TorvoPointTrampoline(double& x, double& y, double& z, int32_t& status);
void TorvoResultTrampoline(char* text, int32_t length);

// The engine run (arguments as the wrapper passes them; the listing name
// with its length).
void TorvoRun(const int32_t& mode, const char* listing, int32_t listingLen, const double& minLength,
              const double& maxDeviation, const double& startStation, const double& radiusLimit,
              int32_t& elementCount, int32_t& status);

// Squared distance of (x, y) from the line through points 1 and 2.
double TorvoDistance2(double x, double y, double x1, double y1, double x2, double y2);
// Radius of the circle touching the line P1-P2 and the line P3-P4 and
// passing through P; status 0 when found, else -1 and R = 0.
void TorvoTangentRadius(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double px, double py, double& r, int32_t& status);
// Least-squares straight of points s..e, oriented by the points s and e:
// the straight's start and end point.
void TorvoFitWindow(TorvoStorage& t, int32_t s, int32_t e, double& x1, double& y1, double& x2,
                    double& y2);
// The longest straight of every point 2..N-1 (flags set to dropped for
// empty straights). The plain search refits and retests every window width;
// the fast one certifies most widths from an earlier exact test and gives
// the same straights.
void TorvoLongestStraightsPlain(TorvoStorage& t);
void TorvoLongestStraights(TorvoStorage& t);
// The greedy choice of straights not shorter than minLength.
void TorvoChooseStraights(TorvoStorage& t, double minLength);
// The radius an arc between two straights gets from the mean of its
// points' tangent radii: at least 10 in magnitude (0 becomes 10), at most
// 25,000 in plan and 50,000 in profile mode.
double TorvoArcRadius(double mean, bool plan);
// Arcs between chosen straights into the element store (plan mode) or
// vertex lines (profile mode).
void TorvoArcsBetweenStraights(TorvoStorage& t);

// The element pass: reverse curves, inner straights, arc placement,
// records. Returns the number of element records written.
int32_t TorvoElementPass(TorvoStorage& t, float radiusLimit);
// Rule of GetTorvoCoord; status 0 when answered, -1 otherwise (outputs
// untouched).
void TorvoCoordLookup(const TorvoStorage& t, int32_t i, int32_t& status, double& x1, double& y1,
                      double& x2, double& y2);

// Parts of the element pass, for the tests.
int32_t TorvoAhead(double x1, double y1, double x2, double y2, double xv, double yv);
void TorvoSplitCurve(TorvoStorage& t, int32_t c);
void TorvoAutoRadius(TorvoStorage& t, int32_t e);
void TorvoArcs(TorvoStorage& t);
void TorvoWriteRecords(TorvoStorage& t, float radiusLimit, int32_t& records);
// Appends an element; false (store unchanged, capped set) when full.
bool TorvoStoreElement(TorvoStorage& t, float code, double x1, double y1, double x2, double y2);

// Hands the composed line to the caller (through VelkoWriteLine) or, for
// the listing, to the listing file.
void TorvoEmitLine(TorvoStorage& t);
void TorvoEmitListingLine(TorvoStorage& t);

}  // namespace fitting
