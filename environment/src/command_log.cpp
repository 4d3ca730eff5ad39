#include <cstdio>

#include <environment/TsEnCommandLog.h>
#include <environment/TsEnPaths.h>
#include <environment/TsEnWinRegistry.h>
#include <platform/clock.h>
#include <platform/files.h>
#include <platform/numfmt.h>

#include "registry_keys.h"
#include "text_helpers.h"

using platform::Hive;

namespace {

constexpr char kLastCommandValue[] = "LastCommand";
constexpr char kActiveDomainValue[] = "ActiveDomainKey";
constexpr char kLogCommandsValue[] = "LogCommands";
// Logging runs only while "LogCommands" is exactly this (or missing).
constexpr int32_t kLoggingOn = 1;
// The domain that stands for the active one.
constexpr char kActiveDomainMark[] = "*";
constexpr char kLogFile[] = "<USERDATA>\\TessmarCommand.log";
constexpr char kDomainRole[] = "active domain";

std::string ModulesKey() { return TsEnBuildRegKey(environment::kModulesSubkey); }

std::string ReadModulesString(const char* name) {
  TsEnWinRegistry registry;
  std::string text;
  if (registry.OpenKey(Hive::CurrentUser, ModulesKey(), false)) registry.ReadString(name, text);
  return text;
}

bool WriteModulesString(const char* name, const std::string& text) {
  TsEnWinRegistry registry;
  return registry.OpenKey(Hive::CurrentUser, ModulesKey(), true) &&
         registry.WriteString(name, text);
}

}  // namespace

std::string getLastTessmarCommand() { return ReadModulesString(kLastCommandValue); }

// The domain names a folder of the help configuration: one that would lead
// out of it is neither stored nor taken.
std::string getActiveTessmarDomain() {
  const std::string domain = ReadModulesString(kActiveDomainValue);
  return environment::CheckSingleName(domain, kDomainRole) ? domain : std::string();
}

bool setActiveTessmarDomain(const std::string& domain) {
  return !domain.empty() && environment::CheckSingleName(domain, kDomainRole) &&
         WriteModulesString(kActiveDomainValue, domain);
}

bool setLastTessmarCommand(const std::string& command) {
  if (command.empty() || !WriteModulesString(kLastCommandValue, command)) return false;
  LogCommandInfo(command, kActiveDomainMark, std::string());
  return true;
}

bool setLastTessmarCommand(const std::string& command, const std::string& domain) {
  return setActiveTessmarDomain(domain) && setLastTessmarCommand(command);
}

void LogCommandInfo(const std::string& command, const std::string& domain,
                    const std::string& extra) {
  int32_t logging = kLoggingOn;
  {
    TsEnWinRegistry registry;
    if (registry.OpenKey(Hive::CurrentUser, ModulesKey(), false))
      registry.ReadLong(kLogCommandsValue, logging);
  }
  if (logging != kLoggingOn) return;
  const std::string loggedDomain = domain == kActiveDomainMark ? getActiveTessmarDomain() : domain;
  // No user data folder: no log, rather than one at the root.
  const std::string path = TsEnBuildFilename(kLogFile, 0, 0);
  if (path.empty()) return;
  std::FILE* log = platform::OpenFile(path.c_str(), "a");
  if (!log) return;
  const platform::DateTime now = platform::CurrentDateTime();
  const std::string time =
      platform::FormatString("%04d.%02d.%02d, %02d:%02d:%02d", now.year, now.month, now.day,
                             now.hour, now.minute, now.second);
  // One line per entry, whatever the texts hold: a line break in them
  // would forge an entry.
  const std::string line = environment::OneLine(command) + ";" + time + ";" +
                           environment::OneLine(loggedDomain) + ";" + environment::OneLine(extra) +
                           "\n";
  std::fwrite(line.data(), 1, line.size(), log);
  std::fclose(log);
}
