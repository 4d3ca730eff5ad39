/*
 * Opens help for a topic either as a page of the help wiki in the browser or as a compiled help
 * (.chm) file. The public entry points first ask the "Use CHM Help" value and the exceptions file
 * whether the active domain wants help files. If it does not, they look the page up in the WikiCfg
 * lines, searching the domain's folder before the shared one, and build the address from the
 * registry's language, base address and platform. Showing a help file falls back from the
 * language's folder to the English one, with a message box at each failure.
 */
#include <functional>

#include <environment/TsEnCommandLog.h>
#include <environment/TsEnHelp.h>
#include <environment/TsEnLanguage.h>
#include <environment/TsEnPaths.h>
#include <environment/TsEnWinRegistry.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/process.h>

#include "help_config.h"
#include "registry_keys.h"
#include "text_helpers.h"

using platform::Hive;

namespace {

constexpr char kWikiCfgFolder[] = "<APPATH>\\Help\\WikiCfg";
constexpr char kMappingFile[] = "<APPATH>\\Help\\Tessmar_Wiki_Help_Language_Mapping.cfg";
constexpr char kExceptionsFile[] = "<APPATH>\\Help\\Tessmar_Wiki_Exeptions.cfg";
constexpr char kDefaultsFile[] = "<APPATH>\\Help\\Tessmar_Help_Defaults.cfg";
constexpr char kConfigSuffix[] = ".cfg";
constexpr int kInstallationBase = 1;

// The help wiki's own address, taken when the registry names none or names
// something other than a web address.
constexpr char kBuiltInWikiAddress[] = "https://help.ortheon.com/tessmar/";
constexpr char kBuiltInWikiLanguage[] = "en";
constexpr char kBuiltInPlatform[] = "ts";
constexpr char kStartPage[] = "start";

constexpr char kTessmarCaption[] = "Tessmar";
constexpr char kHelpCaption[] = "Tessmar help";

using LineVisitor = std::function<bool(const std::string& line)>;

// Every line of the file, until visit answers true; false when none did (or
// the file cannot be opened).
bool VisitLines(const std::string& path, const LineVisitor& visit) {
  std::vector<std::string> lines;
  // An unreadable file counts like one with no matching line, so the search goes on with the next
  // file.
  if (!environment::ReadTextLines(path, &lines)) return false;
  for (const std::string& line : lines)
    if (visit(line)) return true;
  return false;
}

// Every line of the "*.cfg" files of a folder, the files in byte order of
// their names.
bool VisitFolderLines(const std::string& folder, const LineVisitor& visit) {
  if (folder.empty()) return false;
  const std::string native = platform::NativePath(folder.c_str());
  // The first file whose visitor answers true ends the search, so later files are never read.
  for (const std::string& name : platform::FilesWithSuffix(native, kConfigSuffix))
    if (VisitLines(native + "/" + name, visit)) return true;
  return false;
}

std::string WikiCfgFolder() { return TsEnBuildFilename(kWikiCfgFolder, 0, 0); }

// The active domain's folder first (when there is one), then the WikiCfg
// folder itself.
bool VisitWikiLines(const LineVisitor& visit) {
  const std::string folder = WikiCfgFolder();
  // Without a WikiCfg folder no line is visited at all, and every lookup reports "not found".
  if (folder.empty()) return false;
  const std::string domain = getActiveTessmarDomain();
  // When the domain's folder gives no match, the shared folder's files are searched as well.
  if (!domain.empty() && VisitFolderLines(folder + "/" + domain, visit)) return true;
  return VisitFolderLines(folder, visit);
}

std::vector<std::string> FileLines(const char* file) {
  std::vector<std::string> lines;
  // A read failure is ignored: the parsers get no lines, which they treat as no entry.
  environment::ReadTextLines(TsEnBuildFilename(file, 0, 0), &lines);
  return lines;
}

bool WikiPageOfTopic(int topic, std::string* page) {
  return VisitWikiLines(
      [&](const std::string& line) { return environment::WikiPageOfTopic(line, topic, page); });
}

bool WikiPageOfChmTopic(int chmTopic, const std::string& chmName, std::string* page) {
  // Upper-cased once here, not per line, since the line parser compares it with the upper-cased
  // name field.
  const std::string nameUpper = environment::UpperCase(chmName);
  return VisitWikiLines([&](const std::string& line) {
    return environment::WikiPageOfChmTopic(line, chmTopic, nameUpper, page);
  });
}

// Only the WikiCfg folder's own files, not the domain's.
bool ChmTopicOfWikiTopic(int topic, int* chmTopic, std::string* chmName) {
  return VisitFolderLines(WikiCfgFolder(), [&](const std::string& line) {
    return environment::ChmTopicOfWikiTopic(line, topic, chmTopic, chmName);
  });
}

// "Use CHM Help" 1 asks for help files everywhere; else the exceptions file
// may for the active domain and the language.
environment::DomainException ExceptionOfActiveDomain() {
  environment::DomainException exception;
  int32_t useChm = 0;
  // Only the value 1 forces help files; a missing value or any other number leaves the choice to
  // the exceptions file.
  if (environment::ReadKernelServicesLong(environment::kUseChmHelpValue, &useChm) && useChm == 1) {
    exception.chm = true;
    return exception;
  }
  return environment::ExceptionOfDomain(FileLines(kExceptionsFile),
                                        environment::UpperCase(getActiveTessmarDomain()),
                                        environment::UpperCase(TsEnGetLanguageCode()));
}

std::string MappedWikiLanguage() {
  std::vector<std::string> lines;
  // A missing mapping file gives "", so OpenWikiPage falls back to "en"; a readable one without
  // the code gives its DEFAULT language or "en".
  if (!environment::ReadTextLines(TsEnBuildFilename(kMappingFile, 0, 0), &lines))
    return std::string();
  return environment::WikiLanguageOfMapping(lines, environment::UpperCase(TsEnGetLanguageCode()));
}

// Everything but the unreserved characters of an address percent-encoded,
// so that a language, platform or page cannot change the address around it.
std::string PercentEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      encoded += c;
    } else {
      encoded += '%';
      // The high and low four bits of the byte give two hex digits: a blank becomes "%20" and ':'
      // becomes "%3A". The ':' separators between language, platform and page therefore cannot be
      // added from inside a field.
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

std::string HelpPlatform() {
  std::string helpPlatform = kBuiltInPlatform;
  TsEnWinRegistry user;
  // The machine-wide key is read only when the user's key cannot be opened, not when that key
  // merely lacks the value.
  if (user.OpenKey(Hive::CurrentUser, TsEnGetRegKeyKernelServices(), false)) {
    user.ReadString(environment::kHelpPlatformValue, helpPlatform);
  } else {
    TsEnWinRegistry machine;
    if (machine.OpenKey(Hive::LocalMachine, TsEnGetRegKeyKernelServices(), false))
      machine.ReadString(environment::kHelpPlatformValue, helpPlatform);
  }
  return helpPlatform;
}

void OpenWikiPage(const std::string& page, const std::string& languageCandidate) {
  std::string language;
  // The language comes from the user's help-language value, then the domain exception's language,
  // then the mapping file, then "en".
  if (!environment::ReadKernelServicesString(Hive::CurrentUser, environment::kHelpLanguageValue,
                                             &language) ||
      language.empty()) {
    language = languageCandidate;
    if (language.empty()) language = MappedWikiLanguage();
    if (language.empty()) language = kBuiltInWikiLanguage;
  }
  std::string base;
  environment::ReadKernelServicesString(Hive::CurrentUser, environment::kHelpBaseUrlValue, &base);
  // An empty base also fails this test and is replaced by the built-in address.
  if (!environment::IsWebAddress(base)) base = kBuiltInWikiAddress;
  // base cannot be empty here, because IsWebAddress needs more than the scheme, so back() has a
  // character to read.
  if (base.back() != '/') base += '/';
  // Example: language "de", platform "ts" and no page give base + "doku.php/de:ts:start".
  const std::string address = base + "doku.php/" + PercentEncoded(language) + ":" +
                              PercentEncoded(HelpPlatform()) + ":" +
                              PercentEncoded(page.empty() ? kStartPage : page);
  // A failure is only reported; no other way of opening the page is tried.
  if (!platform::OpenAddress(address.c_str()))
    platform::MessageBox("Failed executing Wiki url (ShellExecute).", kTessmarCaption,
                         platform::MB_ICONINFORMATION);
}

bool IsReadable(const std::string& path) {
  if (path.empty()) return false;
  // Readable means it opens for binary reading; the handle is closed at once.
  std::FILE* f = platform::OpenFile(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void ShowHelpMessage(const std::string& text) {
  platform::MessageBox(text.c_str(), kHelpCaption, platform::MB_ICONWARNING);
}

void ChmHelp(int topic, const std::string& chmName) {
  // The name (the caller's, or from the configuration files) is joined into
  // the Help folder's paths: one that would lead out of it shows nothing.
  if (!environment::CheckSingleName(chmName, "help file name")) return;
  const std::string english =
      TsEnBuildFilename("Help\\Eng\\" + chmName + ".chm", kInstallationBase, 0);
  std::string file =
      TsEnBuildFilename("Help\\<LANGCODE>\\" + chmName + ".chm", kInstallationBase, 0);
  // When neither file is readable a message is shown, and the English path is still tried below.
  if (!IsReadable(file)) {
    if (!IsReadable(english))
      ShowHelpMessage(platform::FormatString(
          "Unable to find help file \"%s\" !\n\nTried to load English version \"%s\", but was not "
          "found either.",
          file.c_str(), english.c_str()));
    file = english;
  }
  if (platform::ShowHelpFile(file.c_str(), topic)) return;
  // Topic 0 already asked for the file's start, so its failure goes straight to the last message.
  if (topic != 0) {
    ShowHelpMessage(platform::FormatString("Unable to find topic \"%d\" in help file \"%s\" !",
                                           topic, file.c_str()));
    // Once more, at the English file's contents.
    file = english;
    if (platform::ShowHelpFile(file.c_str(), 0)) return;
  }
  ShowHelpMessage(platform::FormatString("Unable to start help file \"%s\" !", file.c_str()));
}

}  // namespace

void TsEnHelp(int topic, const std::string& chmName) {
  // An exception asking for help files wins. Otherwise the wiki is used only when some WikiCfg
  // line maps this help-file topic and name.
  const environment::DomainException exception = ExceptionOfActiveDomain();
  if (exception.chm) {
    ChmHelp(topic, chmName);
    return;
  }
  std::string page;
  if (WikiPageOfChmTopic(topic, chmName, &page))
    OpenWikiPage(page, exception.language);
  else
    ChmHelp(topic, chmName);
}

void TsEnWikiHelp(int topic) {
  const environment::DomainException exception = ExceptionOfActiveDomain();
  if (exception.chm) {
    int chmTopic = 0;
    std::string chmName;
    // Only the shared WikiCfg files are searched. Without a match, the defaults file's help-file
    // name for the active domain is opened at topic 0.
    if (ChmTopicOfWikiTopic(topic, &chmTopic, &chmName)) {
      ChmHelp(chmTopic, chmName);
    } else {
      ChmHelp(0, environment::DefaultChmNameOf(FileLines(kDefaultsFile),
                                               environment::UpperCase(getActiveTessmarDomain())));
    }
    return;
  }
  std::string page;
  WikiPageOfTopic(topic, &page);  // none: the start page
  OpenWikiPage(page, exception.language);
}

// Ignores the exceptions file and its language: it always opens the wiki.
void TsEnWikiHelpOnly(int topic) {
  std::string page;
  WikiPageOfTopic(topic, &page);  // none: the start page
  OpenWikiPage(page, std::string());
}
