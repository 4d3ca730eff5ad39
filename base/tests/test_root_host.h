#pragma once
// Keeps the process-wide host API cell as it was around one test.
#include <cstdint>

#include <base/WinQds.h>

class HostCellGuard {
 public:
  HostCellGuard() : saved_(WINQDS01_GetSystemLong(2)), error_(WINQDS00_ErrCode(-9999)) {}
  ~HostCellGuard() {
    WINQDS01_SetSystemLong(2, saved_);
    WINQDS00_ErrCode(error_);
  }
  HostCellGuard(const HostCellGuard&) = delete;
  HostCellGuard& operator=(const HostCellGuard&) = delete;

 private:
  intptr_t saved_;
  int error_;
};
