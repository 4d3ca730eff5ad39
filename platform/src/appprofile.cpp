/*
 * Keeps per-application settings as string and DWORD values in the current user's registry hive,
 * one subkey per section below the key the host gives. SetCurrentApplication makes or clears the
 * one profile of the process, which CurrentApplication hands out (null while none is set). Reads
 * check the value's stored type before reading and fall back to the caller's default on any
 * mismatch or failure.
 */
#include <platform/appprofile.h>

#include <cstdint>
#include <memory>

#include <platform/registry.h>

namespace platform {

namespace {

// The one application of the process, as the host set it.
std::unique_ptr<AppProfile>& Current() {
  // Built on first use; it stays null until SetCurrentApplication is given a non-empty key.
  static std::unique_ptr<AppProfile> current;
  return current;
}

// The key of one section of the profile below the application's key.
std::string SectionKey(const std::string& key, const char* section) {
  // A null section yields the key with a trailing backslash and an empty section name.
  return key + "\\" + (section != nullptr ? section : "");
}

}  // namespace

CString AppProfile::GetProfileString(const char* section, const char* entry,
                                     const char* defaultValue) const {
  std::string value;
  // The stored type is checked first, so an entry that holds a number under this name yields the
  // default rather than text; a null section or entry also yields the default.
  if (section != nullptr && entry != nullptr &&
      Registry::TypeOf(Hive::CurrentUser, SectionKey(key_, section), entry) == RegType::String &&
      Registry::GetString(Hive::CurrentUser, SectionKey(key_, section), entry, value))
    return CString(value.c_str());
  return CString(defaultValue);
}

bool AppProfile::WriteProfileString(const char* section, const char* entry,
                                    const char* value) const {
  if (section == nullptr || entry == nullptr) return false;
  // A null value removes the entry; the result is the deletion's.
  if (value == nullptr)
    return Registry::DeleteValue(Hive::CurrentUser, SectionKey(key_, section), entry);
  return Registry::SetString(Hive::CurrentUser, SectionKey(key_, section), entry, value);
}

unsigned AppProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  uint32_t value = 0;
  if (section != nullptr && entry != nullptr &&
      Registry::TypeOf(Hive::CurrentUser, SectionKey(key_, section), entry) == RegType::Dword &&
      Registry::GetDword(Hive::CurrentUser, SectionKey(key_, section), entry, value))
    return value;
  // The default goes through unsigned: -1 comes back as 4294967295 where unsigned is 32 bits.
  return static_cast<unsigned>(defaultValue);
}

bool AppProfile::WriteProfileInt(const char* section, const char* entry, int value) const {
  if (section == nullptr || entry == nullptr) return false;
  // A negative value is stored in two's complement: -1 is written as 0xFFFFFFFF and read back by
  // GetProfileInt as 4294967295.
  return Registry::SetDword(Hive::CurrentUser, SectionKey(key_, section), entry,
                            static_cast<uint32_t>(value));
}

const AppProfile* CurrentApplication() { return Current().get(); }

void SetCurrentApplication(const char* registryKey) {
  // A null or empty key clears the profile. Either branch destroys the earlier profile, so a
  // pointer taken from CurrentApplication before this call no longer points to a live object.
  if (registryKey == nullptr || registryKey[0] == '\0') {
    Current().reset();
  } else {
    Current() = std::make_unique<AppProfile>(registryKey);
  }
}

}  // namespace platform
