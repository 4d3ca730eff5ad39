#pragma once
// The registry keys and value names the library reads and writes, and a
// reader of one setting for the functions that need only that.
#include <cstdint>
#include <string>

#include <platform/registry.h>

namespace environment {

constexpr char kProductKey[] = "SOFTWARE\\Ortheon\\Tessmar";
constexpr char kVersionSwitchKey[] = "SOFTWARE\\Ortheon\\Tessmar\\QRMConnect";
constexpr char kVersionSwitchValue[] = "QRMConnect";
constexpr char kDefaultVersion[] = "18.10";
constexpr char kSwitchedVersion[] = "19.01";
constexpr char kKernelServicesSubkey[] = "Kernel Services";
constexpr char kModulesSubkey[] = "Tessmar modules";

// "Kernel Services" values.
constexpr char kCurrentConfigValue[] = "Current Config";
constexpr char kLanguageValue[] = "Language";
constexpr char kMyTessmarValue[] = "My Tessmar Directory";
constexpr char kHelpLanguageValue[] = "Help LanguageCode";
constexpr char kHelpBaseUrlValue[] = "Help BaseUrl";
constexpr char kHelpPlatformValue[] = "Help Platform";
constexpr char kUseChmHelpValue[] = "Use CHM Help";

// The text of a value of the "Kernel Services" key (opened, never created,
// under root); false when the key or the value is missing.
bool ReadKernelServicesString(platform::Hive root, const std::string& name, std::string* text);
// The same for a number (current user).
bool ReadKernelServicesLong(const std::string& name, int32_t* value);

}  // namespace environment
