#pragma once
// Captures every trace line for one test; the previous sink comes back when
// the object goes. While it lives, tracing is on.
#include <string>
#include <utility>
#include <vector>

#include <platform/trace.h>

namespace testsupport {

class CaptureTrace {
 public:
  CaptureTrace() {
    previous_ =
        platform::SetTraceSink([this](const char* line) { lines_.emplace_back(line ? line : ""); });
  }
  ~CaptureTrace() { platform::SetTraceSink(std::move(previous_)); }
  CaptureTrace(const CaptureTrace&) = delete;
  CaptureTrace& operator=(const CaptureTrace&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // True when some line contains part.
  bool Saw(const std::string& part) const {
    for (const auto& l : lines_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() { lines_.clear(); }

 private:
  platform::TraceSink previous_;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
