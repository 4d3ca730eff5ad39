#pragma once
// Whatever writes a date, a time, a user name or a version into a file takes
// it from here, so that tests can pin each of them (testsupport's
// capture_clock.h does that for one test).
#include <cstdint>
#include <functional>
#include <string>

#include <platform/export.h>

namespace platform {

struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday, as Windows' SYSTEMTIME
  // How far the local clock above runs ahead of UTC, in minutes (UTC+1: 60,
  // UTC-5: -300), so that a stamp can name its zone.
  int utcOffsetMinutes = 0;
};

// The local date and time now with its offset from UTC, or what the
// installed source says.
PLATFORM_API DateTime CurrentDateTime();
// The login name of the user ($USER, $LOGNAME, then the password database),
// or what the installed source says.
PLATFORM_API std::string CurrentUserName();
// The product's version text, or what the installed source says.
PLATFORM_API std::string ProductVersion();

using DateTimeSource = std::function<DateTime()>;
using TextSource = std::function<std::string()>;
// Each installs a source and returns the previous one; an empty source
// returns to the system's own.
PLATFORM_API DateTimeSource SetDateTimeSource(DateTimeSource source);
PLATFORM_API TextSource SetUserNameSource(TextSource source);
PLATFORM_API TextSource SetVersionSource(TextSource source);

// The high-resolution monotonic counter that stopwatches read, and its
// frequency in counts per second (the system's: nanoseconds, 1000000000).
PLATFORM_API int64_t PerformanceCounter();
PLATFORM_API int64_t PerformanceFrequency();

using CounterSource = std::function<int64_t()>;
// Each installs a source and returns the previous one; an empty source
// returns to the system's own.
PLATFORM_API CounterSource SetPerformanceCounterSource(CounterSource source);
PLATFORM_API CounterSource SetPerformanceFrequencySource(CounterSource source);

}  // namespace platform
