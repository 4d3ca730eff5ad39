// The debugger-output routine of the survey model's trace lines (see
// TraceDebug.h): a deliverable links this or its own tracer.
#include <cstring>

#include <platform/numfmt.h>
#include <platform/trace.h>
#include <survey/TraceDebug.h>

namespace {
int g_switch = 1;
}  // namespace

int TraceDebugSwitch(int value) {
  if (value != -1) g_switch = value;
  return g_switch;
}

void TraceDebug(const char* format, ...) {
  // With no sink nothing would be shown: the formatting is skipped too.
  if (g_switch == 0 || format == nullptr || !platform::TraceEnabled()) return;
  constexpr std::size_t kMarkerLength = 12;
  char buffer[survey::kTraceBufferLength + kMarkerLength + 1];
  va_list ap;
  va_start(ap, format);
  const int n = platform::VFormat(buffer, survey::kTraceBufferLength + 1, format, ap);
  va_end(ap);
  if (n < 0) return;
  if (n > survey::kTraceBufferLength) {
    // VFormat kept the first 1024 characters.
    std::memcpy(buffer + survey::kTraceBufferLength, survey::kTruncatedMarker, kMarkerLength + 1);
  }
  platform::Trace(buffer);
}
