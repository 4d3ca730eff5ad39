/*
 * Measures time on the platform's performance counter. While the timer runs, count_ holds the
 * counter reading less the time already accumulated. Stop turns it into minus the accumulated
 * counts, less the measured cost of one start-stop pair, and Start without reset resumes from
 * there. The frequency and that correction are shared by all timers, and the first timer
 * constructed (or the first after ForgetCalibration) measures them.
 */
#include <survey/CPerfTimer.h>

#include <platform/clock.h>

namespace {
// Counts per second; 0 until the first timer reads it.
int64_t g_frequency = 0;
// What one start and stop take by themselves, zero or negative.
int64_t g_correction = 0;
}  // namespace

CPerfTimer::CPerfTimer(int startNow) {
  if (g_frequency == 0) {
    g_frequency = platform::PerformanceFrequency();
    // A counter that reports no frequency still must not divide by zero.
    if (g_frequency <= 0) g_frequency = 1;
    count_ = 0;
    g_correction = 0;
    Start(0);
    Stop();
    g_correction = count_;
  }
  count_ = 0;
  if (startNow != 0) Start(0);
}

CPerfTimer::CPerfTimer(const CPerfTimer& other) {
  const_cast<CPerfTimer&>(other).BeginAccess();
  BeginAccess();
  count_ = other.count_;
  EndAccess();
  const_cast<CPerfTimer&>(other).EndAccess();
}

CPerfTimer& CPerfTimer::operator=(const CPerfTimer& other) {
  if (this == &other) return *this;
  const_cast<CPerfTimer&>(other).BeginAccess();
  BeginAccess();
  count_ = other.count_;
  EndAccess();
  const_cast<CPerfTimer&>(other).EndAccess();
  return *this;
}

CPerfTimer::~CPerfTimer() = default;

void CPerfTimer::BeginAccess() {}
void CPerfTimer::EndAccess() {}

void CPerfTimer::Start(int reset) {
  const int64_t now = platform::PerformanceCounter();
  BeginAccess();
  if (reset == 0 && count_ < 0)
    count_ += now;
  else
    count_ = now;
  EndAccess();
}

void CPerfTimer::Stop() {
  BeginAccess();
  // A timer never started or already stopped (count_ 0 or below) is left alone, so a second Stop
  // changes nothing.
  if (count_ > 0) {
    count_ -= platform::PerformanceCounter();
    // An interval no longer than the correction counts as 0. With a correction of -3, a raw -2
    // gives 0 and a raw -10 gives -7.
    if (count_ >= g_correction)
      count_ = 0;
    else
      count_ -= g_correction;
  }
  EndAccess();
}

double CPerfTimer::ElapsedMilliseconds() {
  // Only a copy is stopped, so a running timer keeps running; -7 counts at 1000 per second give 7
  // ms.
  CPerfTimer copy(*this);
  copy.Stop();
  return static_cast<double>(-copy.count_) * 1000.0 / static_cast<double>(g_frequency);
}

void CPerfTimer::ForgetCalibration() {
  g_frequency = 0;
  g_correction = 0;
}
