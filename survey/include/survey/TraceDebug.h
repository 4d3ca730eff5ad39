#pragma once
// The survey model's trace lines: one printf-style call per event, the text
// starting with the class and operation in brackets. Each deliverable that
// builds the survey model in links one definition of TraceDebug: the
// debugger-output routine (survey_trace_debugger: a line over 1024
// characters is cut and marked " [Truncated]"), or the debug-window tracer
// of Survan (such a line is dropped). Both go to the platform trace sink.
#include <cstdarg>

void TraceDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The process-wide switch of TraceDebug (1 on, the initial value; 0 off):
// -1 reads, any other value sets. Returns the switch after the call.
int TraceDebugSwitch(int value = -1);

namespace survey {
// The longest text that the debugger-output routine sends uncut.
constexpr int kTraceBufferLength = 1024;
// Appended to a text that was cut.
constexpr const char* kTruncatedMarker = " [Truncated]";
}  // namespace survey
