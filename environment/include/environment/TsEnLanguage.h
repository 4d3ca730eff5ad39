#pragma once
// The user's language (a three-letter code, the "Language" value of the
// "Kernel Services" key), its Windows language id and English names, the
// language resource library of a module and the feature-pack and update
// numbers of the installation's version file.
#include <string>

#include <environment/environment_export.h>

// The code as stored less one trailing separator; empty when missing. Kept
// for the life of the process once read.
ENVIRONMENT_API std::string TsEnGetLanguageCode();
// The language id of the code (2057, English, for any code not in the table).
ENVIRONMENT_API unsigned int TsEnGetLanguageCodeID();
ENVIRONMENT_API std::string TsEnGetLanguageName();
ENVIRONMENT_API std::string TsEnGetLanguageCountry();
// The path of "<module>.RC.<code>.DLL" in the installation's "Resources"
// folder, else of "<module>.RC.Eng.DLL"; empty when neither is there.
ENVIRONMENT_API std::string TsEnGetResourceName(const std::string& module);
// From the first line of "Base\About\1_Tessmar_Version.txt" below the
// installation folder: "<word> 18.10.FP2A" gives feature pack 2, update 1;
// 0 when there is no such file or line.
ENVIRONMENT_API int TsEnGetCurrentVersionNumberFeaturePack();
ENVIRONMENT_API int TsEnGetCurrentVersionNumberUpdate();
