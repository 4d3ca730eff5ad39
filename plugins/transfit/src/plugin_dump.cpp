/*
 * Writes timestamped diagnostic lines to a dump file in the state folder, but only when that file
 * already exists and is not a symbolic link. The first DumpText call makes that decision and keeps
 * it in a process-wide switch until ResetDumpSwitch; at that first decision a file last written
 * before today is emptied. The timer helpers measure elapsed processor time with clock(). The
 * offset helpers write offsets as whole millimetres, followed by their mean, standard deviation
 * and coefficient of variation.
 */
#include <base/DT_DoubleListe.h>
#include <base/Fil.h>
#include <platform/clock.h>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <platform/process.h>
#include <plugins/plugin_dump.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace plugins {
namespace {

constexpr const char* kDumpFileName = "KelvaroDump.txt";

// kUndecided lasts until the first DumpText call looks at the file; after that, kOn or kOff holds
// for the rest of the process, or until ResetDumpSwitch.
enum DumpState { kUndecided = -1, kOff = 0, kOn = 1 };
int g_dumpSwitch = kUndecided;

// A file last written on an earlier day than today is emptied by the first
// line of a process, so that the file holds one day's runs.
void EmptyWhenOld(const std::string& path) {
  uint32_t written = 0;
  Fil file(path.c_str());
  // A nonzero answer means no write time could be read, and the file is left as it is; otherwise
  // the time is taken as seconds and split into UTC fields.
  if (file.FilTid(path.c_str(), 0, &written) != 0) return;
  const std::time_t when = static_cast<std::time_t>(written);
  std::tm utc{};
  gmtime_r(&when, &utc);
  const platform::DateTime today = platform::CurrentDateTime();
  if (utc.tm_year + 1900 < today.year || utc.tm_mon + 1 < today.month || utc.tm_mday < today.day)
    platform::ReplaceFileContents(path.c_str(), std::string(), true);
}

}  // namespace

std::string DumpFilePath() { return platform::StateFolder() + "/" + kDumpFileName; }
int DumpSwitch() { return g_dumpSwitch; }
void ResetDumpSwitch() { g_dumpSwitch = kUndecided; }

std::string TimeText() {
  const platform::DateTime now = platform::CurrentDateTime();
  return platform::FormatString("%02d:%02d:%02d", now.hour, now.minute, now.second);
}

std::string DateText() {
  const platform::DateTime now = platform::CurrentDateTime();
  return platform::FormatString("%02d/%02d/%02d", now.month, now.day, now.year % 100);
}

void DumpText(const char* text) {
  if (g_dumpSwitch == kOff) return;
  const std::string path = DumpFilePath();
  if (g_dumpSwitch == kUndecided) {
    // The file is never created here, so lines are written only where it already exists; a
    // symbolic link at the path turns dumping off as well.
    if (!platform::PathExists(path.c_str()) || platform::IsSymbolicLink(path.c_str())) {
      g_dumpSwitch = kOff;
      return;
    }
    g_dumpSwitch = kOn;
    EmptyWhenOld(path);
  }
  // The link check is repeated on every write because the path can become a link after the switch
  // was set.
  if (platform::IsSymbolicLink(path.c_str())) return;
  std::FILE* f = platform::OpenFile(path.c_str(), "at");
  if (!f) return;
  // A null or empty text still writes the line break, giving an empty line; other texts get the
  // DateText-TimeText prefix.
  if (text && *text) std::fprintf(f, "%s-%s : %s", DateText().c_str(), TimeText().c_str(), text);
  std::fputs("\n", f);
  std::fclose(f);
}

int64_t StartTimer(int64_t* slot) {
  // 64 bits: clock() counts microseconds here, which an int holds for 35
  // minutes only.
  const int64_t now = static_cast<int64_t>(std::clock());
  // The slot may be null; the start time is returned either way.
  if (slot) *slot = now;
  return now;
}

void DumpElapsed(const char* text, int64_t* slot) {
  // With no slot the count starts from zero, so the result is all the processor time that clock()
  // has counted.
  const double seconds =
      static_cast<double>(static_cast<int64_t>(std::clock()) - (slot ? *slot : 0)) /
      static_cast<double>(CLOCKS_PER_SEC);
  DumpText(platform::FormatString("%s : %.1lf sec", text ? text : "", seconds).c_str());
}

void DumpValue(const char* text, double value) {
  DumpText(platform::FormatString("%s%.3lf", text ? text : "", value).c_str());
}

void DumpValues(const char* text, ...) {
  va_list args;
  va_start(args, text);
  // Only the first variable argument is read, and it is read as a double, so callers must pass a
  // double.
  const double value = va_arg(args, double);
  va_end(args);
  DumpValue(text, value);
}

OffsetStatistics DumpOffsets(const char* engine, DT_DoubleListe* offsets, double sum) {
  DumpText(platform::FormatString("Dumping offsets %s:", engine).c_str());
  std::vector<double> millimetres;
  // At most kMaxDumpedOffsets offsets are written, each turned from metres into millimetres; the
  // statistics cover only the values written.
  for (int k = 0; offsets && k < offsets->Antall() && k < kMaxDumpedOffsets; ++k) {
    millimetres.push_back(static_cast<DT_Double*>(offsets->GetIndex(k))->Get() * 1000.0);
    DumpText(platform::FormatString("%6.0f", millimetres.back()).c_str());
  }
  const int n = static_cast<int>(millimetres.size());
  OffsetStatistics statistics;
  // Example: offsets 0.002, 0.004 and 0.006 give 2, 4 and 6 mm: mean 4, SD sqrt((4+0+4)/2) = 2, CV
  // 2/4·100 = 50.
  statistics.stdDev = StdDevOf(millimetres.data(), n);
  statistics.coeffVar = CoeffVarOf(millimetres.data(), n);
  DumpText(platform::FormatString("i=%d SO=%.3f SD=%.3f CV=%.3f MEAN=%.3f", n, sum,
                                  statistics.stdDev, statistics.coeffVar,
                                  MeanOf(millimetres.data(), n))
               .c_str());
  return statistics;
}

double MeanOf(const double* values, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += values[i];
  return sum / count;
}

double StdDevOf(const double* values, int count) {
  const double mean = MeanOf(values, count);
  double squares = 0.0;
  for (int i = 0; i < count; ++i) squares += (values[i] - mean) * (values[i] - mean);
  // Sample deviation: the sum of squares is divided by count − 1.
  return std::sqrt(squares / (count - 1));
}

double CoeffVarOf(const double* values, int count) {
  return StdDevOf(values, count) / MeanOf(values, count) * 100.0;
}

}  // namespace plugins
