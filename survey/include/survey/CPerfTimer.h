#pragma once
// Stopwatch on the platform's high-resolution counter. The cost of one start
// and stop, measured once per process, is taken off every measurement so
// that short runs are not overstated; a run shorter than that measures 0.
#include <cstdint>

class CPerfTimer {
 public:
  explicit CPerfTimer(int startNow = 0);
  CPerfTimer(const CPerfTimer& other);
  CPerfTimer& operator=(const CPerfTimer& other);
  virtual ~CPerfTimer();
  // Hooks around every access to the count; nothing to guard here.
  virtual void BeginAccess();
  virtual void EndAccess();

  // reset 0 resumes a stopped timer and keeps what it measured; otherwise
  // the timer starts from zero.
  void Start(int reset = 0);
  void Stop();
  // Elapsed time so far; a running timer keeps running.
  double ElapsedMilliseconds();

  // Forgets the process-wide frequency and calibration, so that the next
  // timer constructed measures them again (tests with a pinned counter).
  static void ForgetCalibration();

 private:
  // Running: the counter value at the (effective) start, positive. Stopped:
  // minus the elapsed counts.
  int64_t count_ = 0;
};
