#pragma once
// The application profile: the host application's settings, which the host
// keeps in the registry under a key of its own (one subkey per section of
// the profile below HKEY_CURRENT_USER\<key>, one value per entry). The host names its key once;
// until it does (or after it clears it) there is no current application, and a library that asks
// for the profile gets none.
#include <string>
#include <utility>

#include <platform/cstring.h>
#include <platform/export.h>

namespace platform {

class PLATFORM_API AppProfile {
 public:
  explicit AppProfile(std::string registryKey) : key_(std::move(registryKey)) {}

  // The text of the entry; defaultValue (NULL: empty) when the entry is
  // missing or is not a text.
  CString GetProfileString(const char* section, const char* entry,
                           const char* defaultValue = nullptr) const;
  // Stores the text; a NULL value deletes the entry. false when the store
  // could not be written or a name is missing.
  bool WriteProfileString(const char* section, const char* entry, const char* value) const;
  // The number of the entry (a 32-bit number value); defaultValue when it is
  // missing or is not a number.
  unsigned GetProfileInt(const char* section, const char* entry, int defaultValue) const;
  bool WriteProfileInt(const char* section, const char* entry, int value) const;

  const std::string& RegistryKey() const { return key_; }

 private:
  std::string key_;
};

// The current application: NULL when there is none.
PLATFORM_API const AppProfile* CurrentApplication();
// The host names its profile key below HKEY_CURRENT_USER (e.g.
// "Software\\Ortheon\\Tessmar"); NULL or "" means no application.
PLATFORM_API void SetCurrentApplication(const char* registryKey);

}  // namespace platform
