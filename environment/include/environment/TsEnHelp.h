#pragma once
// Help for a numbered topic: a page of the online help wiki, opened in the
// user's browser (platform::OpenAddress), or a compiled help file below the
// installation's "Help" folder (platform::ShowHelpFile). The configuration
// files in "Help" map topics to wiki pages and help-file topics, choose the
// wiki language, force help files per domain and language and name a default
// help file per domain; the "Kernel Services" values "Help LanguageCode",
// "Help BaseUrl", "Help Platform" and "Use CHM Help" override them. A
// help-file name that holds "/", "\", ".." or a control character is refused:
// no help file is shown.
#include <string>

#include <environment/environment_export.h>

// The wiki page of the help-file topic and name when one is configured, else
// the help file.
ENVIRONMENT_API void TsEnHelp(int topic, const std::string& chmName);
// The wiki page of a wiki topic (its start page when none is configured), or
// the help file when the active domain and language call for it.
ENVIRONMENT_API void TsEnWikiHelp(int topic);
// The wiki page of a wiki topic, never a help file.
ENVIRONMENT_API void TsEnWikiHelpOnly(int topic);
