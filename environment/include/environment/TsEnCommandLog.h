#pragma once
// The command the user ran last, the active working domain (the application
// area whose help and settings apply) and the command log. The values live in
// the "Tessmar modules" subkey of the version key; the log is the text file
// "TessmarCommand.log" in the user data folder, one line per command:
// command;YYYY.MM.DD, hh:mm:ss;domain;extra
// (control characters in the texts become blanks). A domain names a folder of
// the help configuration, so it must be a single name: one that holds "/",
// "\", ".." or a control character is refused.
#include <string>

#include <environment/environment_export.h>

// "LastCommand"; empty when the key or the value is missing.
ENVIRONMENT_API std::string getLastTessmarCommand();
// "ActiveDomainKey"; empty when missing or refused.
ENVIRONMENT_API std::string getActiveTessmarDomain();
// Writes "ActiveDomainKey" (creating the key); an empty or refused domain
// gives false and touches nothing.
ENVIRONMENT_API bool setActiveTessmarDomain(const std::string& domain);
// Writes "LastCommand" and, when that worked, logs the command under the
// active domain. An empty command gives false.
ENVIRONMENT_API bool setLastTessmarCommand(const std::string& command);
// Sets the domain, then (only when that worked) the command.
ENVIRONMENT_API bool setLastTessmarCommand(const std::string& command, const std::string& domain);
// Appends one log line while the DWORD "LogCommands" is 1 (or missing); a
// domain of "*" stands for the active domain.
ENVIRONMENT_API void LogCommandInfo(const std::string& command, const std::string& domain,
                                    const std::string& extra);
