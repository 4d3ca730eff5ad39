/*
 * Parses the lines of the help configuration files, already read into memory, and checks addresses
 * that come from the registry. Each parser cleans a line with CleanConfigLine, splits it at ";"
 * and answers one question: the page of a topic, the topic of a page, a wiki language, a domain's
 * exception or a default help-file name. Out-parameters are written only when a line matches, so
 * callers keep their own values otherwise.
 */
#include "help_config.h"

#include <platform/numfmt.h>

#include "text_helpers.h"

namespace environment {

namespace {

constexpr char kDefaultKey[] = "DEFAULT";
constexpr char kBuiltInWikiLanguage[] = "en";
constexpr char kChmEntry[] = "CHM";
// An exceptions entry shorter than this says nothing.
constexpr std::size_t kShortestEntry = 2;

// The index of each field in a WikiCfg line; kWikiFieldCount is the number of fields, four.
enum WikiField { kWikiTopic, kWikiPage, kChmTopics, kChmName, kWikiFieldCount };

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    // n separators give n+1 fields with empty ones kept: "a;;b" gives "a", "", "b", and "" gives
    // one empty field.
    const std::size_t end = line.find(';', start);
    fields.push_back(
        line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// Only the space counts, because CleanConfigLine first turns tabs and line ends into spaces.
bool IsBlank(char c) { return c == ' '; }

std::string Trimmed(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The first count fields of a WikiCfg line, each non-empty.
bool HasFields(const std::vector<std::string>& fields, std::size_t count) {
  if (fields.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (fields[i].empty()) return false;
  return true;
}

}  // namespace

std::string CleanConfigLine(const std::string& line, bool removeEveryBlank) {
  // Everything from the first "/" on is cut, so no field can ever hold a "/".
  std::string clean = line.substr(0, line.find('/'));
  for (char& c : clean)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  if (!removeEveryBlank) return Trimmed(clean);
  std::string packed;
  for (char c : clean)
    if (!IsBlank(c)) packed += c;
  return packed;
}

bool WikiPageOfTopic(const std::string& line, int topic, std::string* page) {
  const std::vector<std::string> fields = SplitFields(CleanConfigLine(line, true));
  // Only fields 1 and 2 are needed here, so shorter lines still match.
  if (!HasFields(fields, kWikiPage + 1) || LeadingNumber(fields[kWikiTopic]) != topic) return false;
  *page = fields[kWikiPage];
  return true;
}

bool WikiPageOfChmTopic(const std::string& line, int chmTopic, const std::string& chmNameUpper,
                        std::string* page) {
  const std::vector<std::string> fields = SplitFields(CleanConfigLine(line, true));
  if (!HasFields(fields, kWikiFieldCount) || UpperCase(fields[kChmName]) != chmNameUpper)
    return false;
  // "3,7" lists topics 3 and 7, never 37.
  const std::string listed = "," + fields[kChmTopics] + ",";
  // Example: topic 3 against the field "13,30" looks for ",3," in ",13,30," and does not find it.
  if (listed.find(platform::FormatString(",%d,", chmTopic)) == std::string::npos) return false;
  *page = fields[kWikiPage];
  return true;
}

bool ChmTopicOfWikiTopic(const std::string& line, int topic, int* chmTopic, std::string* chmName) {
  const std::vector<std::string> fields = SplitFields(CleanConfigLine(line, true));
  if (!HasFields(fields, kWikiFieldCount) || LeadingNumber(fields[kWikiTopic]) != topic)
    return false;
  *chmTopic = LeadingNumber(fields[kChmTopics].substr(0, fields[kChmTopics].find(',')));
  *chmName = fields[kChmName];
  return true;
}

std::string WikiLanguageOfMapping(const std::vector<std::string>& lines,
                                  const std::string& codeUpper) {
  // An exact code returns at once; a DEFAULT line only sets the fallback, and a later DEFAULT line
  // replaces an earlier one.
  std::string fallback = kBuiltInWikiLanguage;
  for (const std::string& raw : lines) {
    const std::string line = CleanConfigLine(raw, true);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string code = UpperCase(line.substr(0, equals));
    const std::string rest = line.substr(equals + 1);
    // Anything after ";" is dropped: "DEU=de;x" gives "de".
    const std::string language = rest.substr(0, rest.find(';'));
    if (code == codeUpper) return language;
    if (code == kDefaultKey) fallback = language;
  }
  return fallback;
}

DomainException ExceptionOfDomain(const std::vector<std::string>& lines,
                                  const std::string& domainUpper, const std::string& codeUpper) {
  DomainException exception;
  for (const std::string& raw : lines) {
    // Inner blanks are kept here, unlike in the other files, because the entry below is searched
    // in the line as written.
    const std::string line = CleanConfigLine(raw, false);
    if (UpperCase(Trimmed(line.substr(0, line.find(';')))) != domainUpper) continue;
    // Only the domain's first line counts, searched as written.
    const std::string key = codeUpper + "=";
    const std::size_t at = line.find(key);
    // A code missing from the domain's first line means no exception; later lines of the same
    // domain are never looked at.
    if (at == std::string::npos) return exception;
    const std::size_t start = at + key.size();
    const std::size_t end = line.find(';', start);
    const std::string entry =
        line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A one-character entry, as in "FR=d", gives no exception.
    if (entry.size() < kShortestEntry) return exception;
    // "CHM" in any case asks for help files; any other entry is taken as written as the wiki
    // language.
    if (UpperCase(entry) == kChmEntry)
      exception.chm = true;
    else
      exception.language = entry;
    return exception;
  }
  return exception;
}

std::string DefaultChmNameOf(const std::vector<std::string>& lines, const std::string& keyUpper) {
  for (const std::string& raw : lines) {
    const std::vector<std::string> fields = SplitFields(CleanConfigLine(raw, true));
    // "key;value;": the value only between two separators.
    if (fields.size() < 3 || UpperCase(fields[0]) != keyUpper) continue;
    // "KEY;name;" splits into "KEY", "name", "" and gives "name"; "KEY;name" has two fields and is
    // skipped.
    return fields[1];
  }
  return std::string();
}

bool IsWebAddress(const std::string& address) {
  for (char c : address)
    if (c == ' ' || c == '"' || c == '\'' || IsControlCharacter(c)) return false;
  const std::string upper = UpperCase(address);
  for (const std::string scheme : {"HTTP://", "HTTPS://"})
    if (upper.size() > scheme.size() && upper.compare(0, scheme.size(), scheme) == 0) return true;
  return false;
}

}  // namespace environment
