#pragma once
// The lines of the help configuration files and the wiki's address from the
// registry, read apart from the files so that tests and the fuzz target reach
// them. Every line first loses its comment (from the first "/" on) and has
// tabs and line ends turned into blanks; fields are separated by ";"; names
// and codes compare in upper case.
#include <string>
#include <vector>

namespace environment {

// A configuration line without its comment, with every blank removed
// (WikiCfg, mapping and defaults files) or only the outer ones (exceptions).
std::string CleanConfigLine(const std::string& line, bool removeEveryBlank);

// One WikiCfg line (as read) "wiki topic;wiki page;help-file topics;help-file name":
// the page of a wiki topic (fields 1 and 2 given).
bool WikiPageOfTopic(const std::string& line, int topic, std::string* page);
// The page of a help-file topic listed in field 3 with the help-file name
// (upper case) in field 4 (all four fields given).
bool WikiPageOfChmTopic(const std::string& line, int chmTopic, const std::string& chmNameUpper,
                        std::string* page);
// The first help-file topic and the help-file name of a wiki topic (all four
// fields given).
bool ChmTopicOfWikiTopic(const std::string& line, int topic, int* chmTopic, std::string* chmName);

// The wiki language of a language code (upper case) in the mapping file's
// lines "code=language"; the "DEFAULT" line's language when no line names
// the code, "en" without one.
std::string WikiLanguageOfMapping(const std::vector<std::string>& lines,
                                  const std::string& codeUpper);

// What the exceptions file's lines "domain;code=language or CHM;..." say for
// a domain and language code (both upper case); only the domain's first line
// counts.
struct DomainException {
  bool chm = false;
  std::string language;  // a wiki language; empty: none
};
DomainException ExceptionOfDomain(const std::vector<std::string>& lines,
                                  const std::string& domainUpper, const std::string& codeUpper);

// The default help-file name of a key (upper case) in the defaults file's
// lines "key;value;"; empty when none.
std::string DefaultChmNameOf(const std::vector<std::string>& lines, const std::string& keyUpper);

// True for a web address ("http://" or "https://", in any case, and more)
// without blanks, quotes or control characters: only such an address is
// handed to the browser, as anything else could name a program or a local
// file for it to start, or carry more than an address.
bool IsWebAddress(const std::string& address);

}  // namespace environment
