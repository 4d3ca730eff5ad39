// The debug-window tracer: the survey model's trace lines in this library
// (and the deliverables that build this tracer in) go to the debug viewer,
// which the platform trace sink stands for. A text that does not fit the
// 1024-character buffer is dropped whole.
#include <cstdarg>
#include <cstring>

#include <platform/numfmt.h>
#include <platform/trace.h>
#include <survey/TraceDebug.h>

#include <analysis/TraceDebugOut.h>

namespace {
int g_switch = 1;
}  // namespace

void SendToDebugOutWindow(char* text) {
  // No viewer (no sink): the line is lost without notice.
  if (text == nullptr || !platform::TraceEnabled()) return;
  platform::Trace(text);
}

void TraceDebugOutV(const char* format, va_list ap) {
  if (format == nullptr || !platform::TraceEnabled()) return;
  // A text of exactly the buffer's length is sent with its terminator; a
  // longer one is dropped.
  char buffer[survan::kDebugOutBufferLength + 1];
  const int n = platform::VFormat(buffer, sizeof buffer, format, ap);
  if (n < 0 || n > survan::kDebugOutBufferLength) return;
  SendToDebugOutWindow(buffer);
}

void TraceDebugOut(const char* format, ...) {
  if (g_switch == 0) return;
  va_list ap;
  va_start(ap, format);
  TraceDebugOutV(format, ap);
  va_end(ap);
}

int TraceDebugOutSwitch(int value) {
  if (value != -1) g_switch = value;
  return g_switch;
}

// The survey model built into this library traces through the tracer.
void TraceDebug(const char* format, ...) {
  if (g_switch == 0) return;
  va_list ap;
  va_start(ap, format);
  TraceDebugOutV(format, ap);
  va_end(ap);
}

int TraceDebugSwitch(int value) { return TraceDebugOutSwitch(value); }
