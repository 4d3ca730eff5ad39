#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <environment/TsEnLanguage.h>
#include <environment/TsEnPaths.h>
#include <environment/TsEnWinRegistry.h>
#include <platform/files.h>
#include <platform/module.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>

#include "environment_state.h"
#include "registry_keys.h"
#include "text_helpers.h"

using environment::Caches;
using environment::IsSeparator;

namespace {

// The folder that holds the library must have this name (in any case) for
// its parent to be the installation folder.
constexpr char kBinariesFolderUpper[] = "BINARIES";
// The setting that names the common-files folder; without it, or with a
// relative one, the shared folders are unknown.
constexpr char kCommonFilesSetting[] = "TESSMAR_COMMON_FILES_DIR";
// The per-user temporary folder, below the state folder: never the shared
// temporary folder, where another user could place or read our files.
constexpr char kTempSubfolder[] = "temp";
constexpr char kMissingLanguageCode[] = "LANGUAGE CODE MISSING";
constexpr char kDefaultConfigName[] = "Default";
constexpr char kDefaultConfigPlaceholder[] = "<DEFAULTCONFIG>";
constexpr char kMessageCaption[] = "Tessmar";
constexpr int kFlagLanguageCode = 1;
constexpr int kFlagLanguageFolder = 2;

// Gives the library's address to the module lookup.
const char kLibraryAnchor = 0;

std::string WithoutTrailingSeparators(std::string text) {
  while (text.size() > 1 && IsSeparator(text.back())) text.pop_back();
  return text == "/" ? std::string() : text;
}

// The parent of a folder named Binaries in any case; "" for any other.
std::string InstallationFolderOf(const std::string& libraryFolder) {
  const std::string folder = environment::WithoutTrailingSeparator(libraryFolder);
  std::size_t separator = folder.size();
  while (separator > 0 && !IsSeparator(folder[separator - 1])) --separator;
  if (separator == 0) return std::string();
  if (environment::UpperCase(folder.substr(separator)) != kBinariesFolderUpper)
    return std::string();
  return folder.substr(0, separator - 1);
}

std::string AppSubfolder(const char* name) {
  const std::string app = TsEnGetAppPath();
  return app.empty() ? std::string() : app + "/" + name;
}

// The text that a base-folder number puts in front of a name; false when
// that folder is unknown.
bool BasePrefix(int base, std::string* prefix) {
  std::string folder;
  switch (base) {
    case 1:
      folder = TsEnGetAppPath();
      break;
    case 2:
      folder = TsEnGetUserDataPath();
      break;
    case 3:
      folder = AppSubfolder("Resources");
      break;
    case 4:
      folder = AppSubfolder("Binaries");
      break;
    case 5:
      folder = AppSubfolder("AutoCAD");
      break;
    case 6:
      folder = TsEnGetTempPath();
      break;
    default:
      prefix->clear();
      return true;
  }
  if (folder.empty()) return false;
  *prefix = folder + "/";
  return true;
}

struct Placeholder {
  const char* name;
  std::string (*value)();
  bool folder;  // an empty value means an unknown folder
};

const Placeholder kPlaceholders[] = {
    {"<APPATH>", TsEnGetAppPath, true},
    {"<APPPATH>", TsEnGetAppPath, true},
    {"<BINARIES>", [] { return AppSubfolder("Binaries"); }, true},
    {"<MYTESSMAR>", TsEnGetMyTessmarPath, true},
    {"<RESOURCES>", [] { return AppSubfolder("Resources"); }, true},
    {"<USERDATA>", TsEnGetUserDataPath, true},
    {"<AUTOCAD>", [] { return AppSubfolder("AutoCAD"); }, true},
    {"<TEMP>", TsEnGetTempPath, true},
    {"<LANGCODE>", TsEnGetLanguageCode, false},
    {"<LANGNAME>", TsEnGetLanguageName, false},
    {"<LANGCOUNTRY>", TsEnGetLanguageCountry, false},
    {"<CURRENTCONFIG>", TsEnGetCurrentConfig, false},
    {kDefaultConfigPlaceholder, nullptr, false},
    {"<ORTHEONSHARED>", TsEnGetOrtheonSharedPath, true},
    {"<TESSMARSHARED>", TsEnGetTessmarSharedPath, true},
};

std::string Native(const std::string& path) { return platform::NativePath(path.c_str()); }

// The name being built, with a mark on each character that the caller
// wrote: only those make placeholders, so that a value put in (a folder, a
// configuration, a language code) is taken as it is, never expanded again.
class WorkText {
 public:
  explicit WorkText(const std::string& text) : text_(text), written_(text.size(), true) {}

  const std::string& Text() const { return text_; }

  void Replace(std::size_t at, std::size_t length, const std::string& value) {
    text_.replace(at, length, value);
    const auto start = written_.begin() + static_cast<std::ptrdiff_t>(at);
    written_.insert(written_.erase(start, start + static_cast<std::ptrdiff_t>(length)),
                    value.size(), false);
  }

  // The first place where the caller wrote placeholder (upper case), in any
  // case; npos when nowhere.
  std::size_t Find(const char* placeholder) const {
    const std::string upper = environment::UpperCase(text_);
    const auto length = static_cast<std::ptrdiff_t>(std::strlen(placeholder));
    for (std::size_t at = upper.find(placeholder); at != std::string::npos;
         at = upper.find(placeholder, at + 1)) {
      const auto start = written_.begin() + static_cast<std::ptrdiff_t>(at);
      if (std::all_of(start, start + length, [](bool written) { return written; })) return at;
    }
    return std::string::npos;
  }

 private:
  std::string text_;
  std::vector<bool> written_;  // per character of text_: the caller wrote it
};

}  // namespace

std::string TsEnBuildFilename(const std::string& text, int base, int flags) {
  WorkText work(text);
  if (flags & kFlagLanguageCode) {
    const std::size_t at = work.Text().find("@@");
    if (at != std::string::npos) work.Replace(at, 2, TsEnGetLanguageCode());
  }
  if (flags & kFlagLanguageFolder) {
    std::string code = TsEnGetLanguageCode();
    if (code.empty()) code = kMissingLanguageCode;
    // After the last separator, the first character not examined; in front
    // of a bare name.
    std::size_t insertAt = 0;
    for (std::size_t i = work.Text().size(); i-- > 1;) {
      if (IsSeparator(work.Text()[i])) {
        insertAt = i + 1;
        break;
      }
    }
    work.Replace(insertAt, 0, code + "/");
  }
  std::string prefix;
  if (!BasePrefix(base, &prefix)) return std::string();
  work.Replace(0, 0, prefix);

  for (const Placeholder& placeholder : kPlaceholders) {
    const std::size_t at = work.Find(placeholder.name);
    if (at == std::string::npos) continue;
    const std::size_t length = std::strlen(placeholder.name);
    if (!placeholder.value) {
      // The current configuration's file or folder when it is there, else
      // the default configuration's; the later placeholders then stay.
      WorkText withConfig = work;
      withConfig.Replace(at, length, TsEnGetCurrentConfig());
      if (TsEnFileExist(withConfig.Text(), false)) return Native(withConfig.Text());
      WorkText withDefault = work;
      withDefault.Replace(at, length, kDefaultConfigName);
      if (TsEnFileExist(withDefault.Text(), false)) return Native(withDefault.Text());
      const std::string message = platform::FormatString(
          "Unable to find the file/directory \"%s\" !\nThere is no default file/directory "
          "available either (%s).",
          Native(withConfig.Text()).c_str(), Native(withDefault.Text()).c_str());
      platform::MessageBox(message.c_str(), kMessageCaption, platform::MB_ICONWARNING);
      work = withConfig;
      continue;
    }
    const std::string value = placeholder.value();
    if (placeholder.folder && value.empty()) return std::string();
    work.Replace(at, length, value);
  }
  return Native(work.Text());
}

std::string TsEnGetAppPath() {
  std::string& cache = Caches().appPath;
  if (cache.empty()) {
    const std::string& override = Caches().libraryFolderOverride;
    cache = InstallationFolderOf(override.empty() ? platform::ModuleFolderOf(&kLibraryAnchor)
                                                  : override);
  }
  return cache;
}

std::string TsEnGetUserDataPath() {
  const std::string data = WithoutTrailingSeparators(platform::AppDataFolder());
  if (data.empty()) return std::string();
  // With no configuration name the path ends with the separator.
  return data + "/Ortheon/Tessmar/" + TsEnGetCurrentVersionNumber() + "/" + TsEnGetCurrentConfig();
}

std::string TsEnGetTempPath() { return platform::StateSubfolder(kTempSubfolder); }

std::string TsEnGetOrtheonSharedPath() {
  const std::string setting = platform::AbsoluteFolderSetting(kCommonFilesSetting);
  if (setting.empty()) return std::string();
  return WithoutTrailingSeparators(Native(setting)) + "/Ortheon Shared";
}

std::string TsEnGetTessmarSharedPath() {
  const std::string shared = TsEnGetOrtheonSharedPath();
  return shared.empty() ? std::string() : shared + "/Tessmar";
}

std::string TsEnGetMyTessmarPath() {
  std::string& cache = Caches().myTessmarPath;
  if (cache.empty()) {
    std::string folder;
    if (environment::ReadKernelServicesString(platform::Hive::CurrentUser,
                                              environment::kMyTessmarValue, &folder))
      folder = Native(folder);
    else
      folder = TsEnGetUserDataPath();
    cache = environment::WithoutTrailingSeparator(folder);
  }
  return cache;
}

std::string TsEnGetCurrentConfig() {
  std::string config;
  environment::ReadKernelServicesString(platform::Hive::CurrentUser,
                                        environment::kCurrentConfigValue, &config);
  // The name is joined into the user data folder, the command log's path
  // and configuration folders: one that would lead elsewhere counts as none.
  if (!environment::CheckSingleName(config, "configuration name")) return std::string();
  return config;
}

bool TsEnFileExist(const std::string& path, bool message) {
  if (path.empty()) return false;
  if (platform::PathExists(path.c_str())) return true;
  if (message) {
    const std::string text =
        platform::FormatString("Unable to find the file \"%s\" !", path.c_str());
    platform::MessageBox(text.c_str(), kMessageCaption, platform::MB_ICONWARNING);
  }
  return false;
}
