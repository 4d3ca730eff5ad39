#pragma once
// The product folders and file names built from them. Results are native
// paths; callers may separate folders with "\" or "/".
//
// The installation folder is the parent of the "Binaries" folder (any case)
// that holds this library; the user data folder is
// <application data>/Ortheon/Tessmar/<version>/<current configuration>; the
// temporary folder is a per-user folder below the state folder; the maker's
// shared folder is "Ortheon Shared" below the common-files folder named by
// TESSMAR_COMMON_FILES_DIR (none without it or with a relative one). A
// folder that is not known is empty, and a file name built on it is empty
// too, so that nothing is looked for or written at the root.
#include <string>

#include <environment/environment_export.h>

// text with a base folder (1 installation, 2 user data, 3 installation
// "Resources", 4 installation "Binaries", 5 installation "AutoCAD", 6 the
// temporary folder, any other none), flags (1: the first "@@" becomes the
// language code; 2: a language folder goes before the file name) and the
// placeholders "<APPATH>", "<APPPATH>", "<BINARIES>", "<MYTESSMAR>",
// "<RESOURCES>", "<USERDATA>", "<AUTOCAD>", "<TEMP>", "<LANGCODE>",
// "<LANGNAME>", "<LANGCOUNTRY>", "<CURRENTCONFIG>", "<DEFAULTCONFIG>",
// "<ORTHEONSHARED>", "<TESSMARSHARED>" (in any case; each replaced at its
// first place in the text only; a value put in is never expanded again).
ENVIRONMENT_API std::string TsEnBuildFilename(const std::string& text, int base, int flags);
ENVIRONMENT_API std::string TsEnGetAppPath();
ENVIRONMENT_API std::string TsEnGetUserDataPath();
ENVIRONMENT_API std::string TsEnGetTempPath();
ENVIRONMENT_API std::string TsEnGetOrtheonSharedPath();
ENVIRONMENT_API std::string TsEnGetTessmarSharedPath();
// "My Tessmar Directory" of the "Kernel Services" key, else the user data
// folder.
ENVIRONMENT_API std::string TsEnGetMyTessmarPath();
// "Current Config" of the "Kernel Services" key; empty when missing or when
// it is not a single name (it holds "/", "\", ".." or a control character).
ENVIRONMENT_API std::string TsEnGetCurrentConfig();
// True when a file or folder of that path exists; with message, a missing
// one is reported in a message box.
ENVIRONMENT_API bool TsEnFileExist(const std::string& path, bool message);
