#pragma once
// Pins the date and time, the user name and the version text that files are
// stamped with, for one test; the system's own come back when the object goes.
#include <string>
#include <utility>

#include <platform/clock.h>

namespace testsupport {

class CaptureClock {
 public:
  explicit CaptureClock(const platform::DateTime& when, std::string user = "tester",
                        std::string version = "9.9.9")
      : when_(when), user_(std::move(user)), version_(std::move(version)) {
    prevTime_ = platform::SetDateTimeSource([this] { return when_; });
    prevUser_ = platform::SetUserNameSource([this] { return user_; });
    prevVersion_ = platform::SetVersionSource([this] { return version_; });
  }
  ~CaptureClock() {
    platform::SetDateTimeSource(std::move(prevTime_));
    platform::SetUserNameSource(std::move(prevUser_));
    platform::SetVersionSource(std::move(prevVersion_));
  }
  CaptureClock(const CaptureClock&) = delete;
  CaptureClock& operator=(const CaptureClock&) = delete;

  void Set(const platform::DateTime& when) { when_ = when; }

 private:
  platform::DateTime when_;
  std::string user_;
  std::string version_;
  platform::DateTimeSource prevTime_;
  platform::TextSource prevUser_;
  platform::TextSource prevVersion_;
};

}  // namespace testsupport
