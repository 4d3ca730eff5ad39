#pragma once
// A file's access list as the system keeps it (an extended attribute), built
// for a test, and any extended attribute read back.
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/types.h>
#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// The system's names of a file's access list and of a folder's default one,
// which the files made in it take.
inline constexpr const char* kAccessList = "system.posix_acl_access";
inline constexpr const char* kDefaultAccessList = "system.posix_acl_default";

inline constexpr uint16_t kReadWrite = ACL_READ | ACL_WRITE;
inline constexpr uint16_t kReadExecute = ACL_READ | ACL_EXECUTE;
inline constexpr uint16_t kAll = ACL_READ | ACL_WRITE | ACL_EXECUTE;
inline constexpr uint16_t kNothing = 0;

// One entry: whom it is for (an ACL_ tag, and the user or group for
// ACL_USER and ACL_GROUP) and what it lets them do.
struct AccessEntry {
  uint16_t tag;
  uint16_t permissions;
  uint32_t id = static_cast<uint32_t>(ACL_UNDEFINED_ID);
};

inline std::string AccessList(std::initializer_list<AccessEntry> entries) {
  const uint32_t version = POSIX_ACL_XATTR_VERSION;
  std::string list(reinterpret_cast<const char*>(&version), sizeof version);
  for (const AccessEntry& e : entries) {
    char bytes[8];
    std::memcpy(bytes, &e.tag, 2);
    std::memcpy(bytes + 2, &e.permissions, 2);
    std::memcpy(bytes + 4, &e.id, 4);
    list.append(bytes, sizeof bytes);
  }
  return list;
}

// The list of a 0660 file that also lets one more user read and write it.
inline std::string AccessListGranting(uid_t user) {
  return AccessList({{ACL_USER_OBJ, kReadWrite},
                     {ACL_USER, kReadWrite, user},
                     {ACL_GROUP_OBJ, kReadWrite},
                     {ACL_MASK, kReadWrite},
                     {ACL_OTHER, kNothing}});
}

// An extended attribute of the file; "<none>" when it has none of that name.
inline std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(n));
}
