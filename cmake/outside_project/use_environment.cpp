// Tessmar.Environment: the versioned registry keys through TsEnWinRegistry,
// and every plain export once (paths, language, help, the command log).
#include <environment/TsEnCommandLog.h>
#include <environment/TsEnHelp.h>
#include <environment/TsEnLanguage.h>
#include <environment/TsEnPaths.h>
#include <environment/TsEnWinRegistry.h>

#include <cstdint>
#include <string>

#include "check.h"

// Each step calls one export from outside the library; a result is checked only where this
// function's own setup fixes the answer, such as the registry round trips, the missing file and
// the command log, and the other results are dropped.
void UseEnvironment(const std::string& folder) {
  // The registry, in the folder the caller set.
  NewCallDelete(
      new TsEnWinRegistry(),
      [](TsEnWinRegistry& o) {
        // speed starts at 0, so the final comparison passes only if ReadLong overwrote it with the
        // 80 just written; the && chain stops at the first step that fails.
        int32_t speed = 0;
        return o.Create(platform::Hive::CurrentUser, "Software\\Outside\\Environment") &&
               o.WriteLong("Speed", 80) && o.ReadLong("Speed", speed) && speed == 80;
      },
      "TsEnWinRegistry");
  // The copy opens the key that the lambda above created, so this relies on that NewCallDelete
  // running first; both the copy constructor and copy assignment are exercised before use.
  TsEnWinRegistry first;
  TsEnWinRegistry copy(first);
  copy = first;
  std::string text;
  Check(copy.OpenKey(platform::Hive::CurrentUser, "Software\\Outside\\Environment", false) &&
            copy.WriteString("Name", "track") && copy.ReadString("Name", text) && text == "track",
        "TsEnWinRegistry copy");

  // Product keys and version.
  TsEnQRMConnect();
  // Of the product-key and version calls, only this key is checked for content.
  Check(!TsEnGetRegistryKey().empty(), "TsEnGetRegistryKey");
  TsEnGetRegKeyKernelServices();
  TsEnBuildRegKey("Outside");
  TsEnGetCurrentVersionNumber();
  TsEnGetCurrentVersionNumberMajor();
  TsEnGetCurrentVersionNumberMinor();
  TsEnGetCurrentVersionNumberFeaturePack();
  TsEnGetCurrentVersionNumberUpdate();

  // Paths and placeholders.
  TsEnBuildFilename("outside.txt", 0, 0);
  TsEnGetAppPath();
  TsEnGetUserDataPath();
  TsEnGetTempPath();
  TsEnGetOrtheonSharedPath();
  TsEnGetTessmarSharedPath();
  TsEnGetMyTessmarPath();
  TsEnGetCurrentConfig();
  // Nothing in this function creates missing.txt, so the check expects false.
  Check(!TsEnFileExist(folder + "/missing.txt", false), "TsEnFileExist");

  // Language.
  TsEnGetLanguageCode();
  TsEnGetLanguageCodeID();
  TsEnGetLanguageName();
  TsEnGetLanguageCountry();
  TsEnGetResourceName("Outside");

  // Help: nothing is started from here.
  TsEnHelp(1, "outside.chm");
  TsEnWikiHelp(1);
  TsEnWikiHelpOnly(1);

  // The command log.
  Check(setActiveTessmarDomain("Outside") && getActiveTessmarDomain() == "Outside",
        "setActiveTessmarDomain/getActiveTessmarDomain");
  Check(setLastTessmarCommand("LOAD") && getLastTessmarCommand() == "LOAD",
        "setLastTessmarCommand/getLastTessmarCommand");
  // The two-argument form also names the domain; its result is not checked.
  setLastTessmarCommand("SAVE", "Outside");
  LogCommandInfo("SAVE", "Outside", "");
}
