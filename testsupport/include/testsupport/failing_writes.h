#pragma once
// Every write of a byte to a file fails while the object lives, as on a full
// disk: the file size limit goes to 0 (a write then fails with EFBIG) and the
// signal such a write raises is ignored. Both come back when it goes. Files
// can still be made, renamed and removed; output to pipes, terminals and
// memory is not limited. Expect nothing inside its scope: a failed
// expectation printed to a file would be lost.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace testsupport {

class FailingWrites {
 public:
  FailingWrites() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &oldLimit_);
    rlimit none = oldLimit_;
    none.rlim_cur = 0;
    armed_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
    EXPECT_TRUE(armed_) << "the file size limit could not be lowered";
  }
  ~FailingWrites() {
    if (armed_) setrlimit(RLIMIT_FSIZE, &oldLimit_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  struct sigaction oldAction_ {};
  rlimit oldLimit_{};
  bool armed_ = false;
};

}  // namespace testsupport
