#pragma once
// The plug-ins' diagnostic dump file and its statistics helpers. The dump
// file "KelvaroDump.txt" is written only when somebody has created it: its
// presence, looked at once per process, is the switch. It lives in the
// per-user state folder, and a symbolic link there is never written through.
#include <cstdint>
#include <string>

class DT_DoubleListe;

namespace plugins {

// One dump line: local date, "-", local time, " : ", the text; an empty text
// writes only the line break. Failures skip the line silently.
void DumpText(const char* text);
// The local time ("%X") and date ("%x") now, as the C locale writes them.
std::string TimeText();
std::string DateText();
// clock() into the slot, returned.
int64_t StartTimer(int64_t* slot);
// "%s : %.1lf sec" with the processor time in seconds since the slot's
// value.
void DumpElapsed(const char* text, int64_t* slot);
// "%s%.3lf".
void DumpValue(const char* text, double value);
// DumpValue with the first double of the variable arguments.
void DumpValues(const char* text, ...);

// Mean, sample standard deviation and coefficient of variation in percent.
// Unguarded, as the reports expect: no values give NaN.
double MeanOf(const double* values, int count);
double StdDevOf(const double* values, int count);
double CoeffVarOf(const double* values, int count);

// At most this many offsets of a run go to the dump file.
constexpr int kMaxDumpedOffsets = 2000;
struct OffsetStatistics {
  double stdDev = 0.0;    // of the dumped offsets in millimetres
  double coeffVar = 0.0;  // in percent
};
// The dump of a run's offsets that both plug-ins write: the title line
// "Dumping offsets <engine>:", each offset (metres, a DT_DoubleListe) in
// millimetres as "%6.0f" (at most kMaxDumpedOffsets), then the line
// "i=%d SO=%.3f SD=%.3f CV=%.3f MEAN=%.3f" with their count, sum and
// statistics, which are also returned.
OffsetStatistics DumpOffsets(const char* engine, DT_DoubleListe* offsets, double sum);

// The dump file's full name, and the process-wide switch (-1 undecided,
// 0 off, 1 on) for tests: ResetDumpSwitch makes the next line decide again.
std::string DumpFilePath();
int DumpSwitch();
void ResetDumpSwitch();

}  // namespace plugins
