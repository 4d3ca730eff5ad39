/*
 * Supplies the local date and time, the user name, the version text and a monotonic
 * high-resolution counter with its frequency. Each value comes from a replaceable source: a
 * Set…Source call installs a function and returns the previous one, and an empty function means
 * the system default. All sources share one mutex; each getter copies its source under the lock
 * and calls it after releasing it.
 */
#include <platform/clock.h>

#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>

#ifndef TESSMAR_VERSION_TEXT
// Used when the build defines no version text of its own.
#define TESSMAR_VERSION_TEXT "1.0"
#endif

namespace platform {

namespace {

// The counter's fallback counts nanoseconds, so its fallback frequency is one billion per second.
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// The installed sources; an empty std::function selects the system fallback in the matching
// getter.
struct Sources {
  std::mutex m;
  DateTimeSource now;
  TextSource user;
  TextSource version;
  CounterSource counter;
  CounterSource frequency;
};
Sources& S() {
  // Constructed on first call, so a getter used while another static object is being initialised
  // still finds it.
  static Sources s;
  return s;
}

DateTime SystemNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const time_t t = tv.tv_sec;
  struct tm lt {};
  DateTime d;
  // When the local time cannot be computed, a DateTime with its default fields is returned.
  if (!localtime_r(&t, &lt)) return d;
  d.year = lt.tm_year + 1900;
  d.month = lt.tm_mon + 1;
  d.day = lt.tm_mday;
  d.hour = lt.tm_hour;
  d.minute = lt.tm_min;
  // A leap second (tm_sec of 60) is shown as 59, keeping the second within 0 to 59.
  d.second = lt.tm_sec > 59 ? 59 : lt.tm_sec;
  // Microseconds are truncated: 999999 becomes 999.
  d.millisecond = static_cast<int>(tv.tv_usec / 1000);
  d.dayOfWeek = lt.tm_wday;
  // tm_gmtoff counts seconds east of UTC: 3600 gives 60 minutes.
  d.utcOffsetMinutes = static_cast<int>(lt.tm_gmtoff / 60);
  return d;
}

std::string SystemUser() {
  // The environment wins; the password database is asked only when both variables are unset or
  // empty.
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  passwd pw{};
  passwd* found = nullptr;
  char buf[4096];
  // An entry too large for the buffer makes the lookup fail, and the name comes back empty.
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return std::string();
}

}  // namespace

DateTime CurrentDateTime() {
  DateTimeSource src;
  {
    std::lock_guard<std::mutex> g(S().m);
    // The source is called with the mutex released, so it may itself call the setters below
    // without deadlock.
    src = S().now;
  }
  return src ? src() : SystemNow();
}

std::string CurrentUserName() {
  TextSource src;
  {
    std::lock_guard<std::mutex> g(S().m);
    src = S().user;
  }
  return src ? src() : SystemUser();
}

std::string ProductVersion() {
  TextSource src;
  {
    std::lock_guard<std::mutex> g(S().m);
    src = S().version;
  }
  return src ? src() : std::string(TESSMAR_VERSION_TEXT);
}

int64_t PerformanceCounter() {
  CounterSource src;
  {
    std::lock_guard<std::mutex> g(S().m);
    src = S().counter;
  }
  if (src) return src();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example 2 seconds and 5 nanoseconds give 2000000005.
  return static_cast<int64_t>(ts.tv_sec) * kNanosecondsPerSecond + ts.tv_nsec;
}

int64_t PerformanceFrequency() {
  CounterSource src;
  {
    std::lock_guard<std::mutex> g(S().m);
    src = S().frequency;
  }
  return src ? src() : kNanosecondsPerSecond;
}

CounterSource SetPerformanceCounterSource(CounterSource source) {
  std::lock_guard<std::mutex> g(S().m);
  // The old source is handed back so that a caller can restore it afterwards; installing an empty
  // function brings back the system fallback.
  return std::exchange(S().counter, std::move(source));
}
CounterSource SetPerformanceFrequencySource(CounterSource source) {
  std::lock_guard<std::mutex> g(S().m);
  return std::exchange(S().frequency, std::move(source));
}

DateTimeSource SetDateTimeSource(DateTimeSource source) {
  std::lock_guard<std::mutex> g(S().m);
  return std::exchange(S().now, std::move(source));
}
TextSource SetUserNameSource(TextSource source) {
  std::lock_guard<std::mutex> g(S().m);
  return std::exchange(S().user, std::move(source));
}
TextSource SetVersionSource(TextSource source) {
  std::lock_guard<std::mutex> g(S().m);
  return std::exchange(S().version, std::move(source));
}

}  // namespace platform
