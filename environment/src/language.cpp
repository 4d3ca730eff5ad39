/*
 * Answers questions about the user's language and the installed version. The language code is read
 * from the registry once and cached for the process. Its table entry gives the id, name and
 * country, with English for any code not listed. Resource-library paths are built from the code
 * with an English fallback. The feature pack and update are parsed from the first line of the
 * installation's version file, read afresh on each call.
 */
#include <environment/TsEnLanguage.h>
#include <environment/TsEnPaths.h>
#include <platform/files.h>

#include "environment_state.h"
#include "registry_keys.h"
#include "text_helpers.h"
#include "version_line.h"

namespace {

struct Language {
  const char* code;  // upper case
  unsigned int id;
  const char* name;
  const char* country;
};

// Searched in this order; the first equal code gives the id.
const Language kLanguages[] = {
    {"DAN", 1030, "Danish", "Denmark"},    {"NLB", 2067, "Dutch", "Belgium"},
    {"NLD", 1043, "Dutch", "Netherlands"}, {"FIN", 1035, "Finnish", "Finland"},
    {"FRA", 1036, "French", "France"},     {"ITA", 1040, "Italian", "Italy"},
    {"KOR", 1042, "Korean", "Korea"},      {"MSL", 1086, "Malay", "Malaysia"},
    {"NOR", 1044, "Norwegian", "Norway"},  {"ESP", 1034, "Spanish", "Spain"},
    {"SVE", 1053, "Swedish", "Sweden"},    {"SWE", 1053, "Swedish", "Sweden"},
    {"THA", 1054, "Thai", "Thailand"},     {"VIT", 1066, "Vietnamese", "Vietnam"},
};
// Any other code, also an empty one.
const Language kEnglish = {"", 2057, "English", "England"};

// An unknown id gives the English entry.
const Language& LanguageOfId(unsigned int id) {
  for (const Language& language : kLanguages)
    if (language.id == id) return language;
  return kEnglish;
}

constexpr char kVersionFile[] = "Base\\About\\1_Tessmar_Version.txt";
constexpr int kInstallationBase = 1;

environment::VersionNumbers ReadVersionNumbers() {
  const std::string path = TsEnBuildFilename(kVersionFile, kInstallationBase, 0);
  std::vector<std::string> lines;
  // An unreadable or empty file gives the default-constructed numbers.
  if (!environment::ReadTextLines(path, &lines, 1) || lines.empty()) return {};
  return environment::ParseVersionLine(lines.front());
}

}  // namespace

namespace environment {

VersionNumbers ParseVersionLine(std::string line) {
  // The line end is no part of the version: "18.10.FP2A\n" reads as
  // "18.10.FP2A".
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t blank = line.find(' ');
  // The version is everything after the first blank; a line without one gives the default numbers.
  if (blank == std::string::npos) return {};
  std::string token = UpperCase(line.substr(blank + 1));
  // Each mark cuts the token at its first occurrence, so "18.10.3B IR" becomes "18.10.3B".
  for (const char* mark : {".IR", " IR", "IR"}) {
    const std::size_t at = token.find(mark);
    if (at != std::string::npos) token.resize(at);
  }
  // The first two dot-separated parts are dropped: "18.10.FP2A" becomes "FP2A", and fewer than two
  // dots give the default numbers.
  for (int i = 0; i < 2; ++i) {
    const std::size_t point = token.find('.');
    if (point == std::string::npos) return {};
    token.erase(0, point + 1);
  }
  if (token.rfind("SP", 0) == 0 || token.rfind("FP", 0) == 0) token.erase(0, 2);
  // "A" is update 1; a digit before it is the feature pack.
  VersionNumbers numbers;
  // Example: "2A" gives feature pack 2 and update 1; a lone "B" gives update 2 and leaves the
  // feature pack at its default.
  if (token.size() == 1) {
    numbers.update = static_cast<unsigned char>(token[0]) - 64;
  } else if (token.size() == 2) {
    numbers.featurePack = static_cast<unsigned char>(token[0]) - '0';
    numbers.update = static_cast<unsigned char>(token[1]) - 64;
  }
  return numbers;
}

}  // namespace environment

std::string TsEnGetLanguageCode() {
  std::string& cache = environment::Caches().languageCode;
  // A code that was rejected leaves the cache empty, so the registry is read again at every call.
  if (cache.empty()) {
    std::string code;
    // The code is joined into the help folders' and resource libraries'
    // names: one that would lead out of them counts as none.
    if (environment::ReadKernelServicesString(platform::Hive::CurrentUser,
                                              environment::kLanguageValue, &code)) {
      code = environment::WithoutTrailingSeparator(code);
      if (environment::CheckSingleName(code, "language code")) cache = code;
    }
  }
  return cache;
}

unsigned int TsEnGetLanguageCodeID() {
  // Upper-cased because the table's codes are, so "swe" and "SVE" both find their entry.
  const std::string code = environment::UpperCase(TsEnGetLanguageCode());
  for (const Language& language : kLanguages)
    if (code == language.code) return language.id;
  return kEnglish.id;
}

std::string TsEnGetLanguageName() { return LanguageOfId(TsEnGetLanguageCodeID()).name; }

std::string TsEnGetLanguageCountry() { return LanguageOfId(TsEnGetLanguageCodeID()).country; }

std::string TsEnGetResourceName(const std::string& module) {
  const std::string app = TsEnGetAppPath();
  if (app.empty()) return std::string();
  const std::string folder = app + "/Resources/";
  // The language's library comes first, then the English one; the first path that exists is
  // returned.
  for (const std::string& name :
       {module + ".RC." + TsEnGetLanguageCode() + ".DLL", module + ".RC.Eng.DLL"}) {
    // Found whatever the case of its name on disk.
    const std::string path = platform::NativePath((folder + name).c_str());
    if (platform::PathExists(path.c_str())) return path;
  }
  return std::string();
}

// Each call reads the version file again, so asking for both numbers reads it twice.
int TsEnGetCurrentVersionNumberFeaturePack() { return ReadVersionNumbers().featurePack; }

int TsEnGetCurrentVersionNumberUpdate() { return ReadVersionNumbers().update; }
