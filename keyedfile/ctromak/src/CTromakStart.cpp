// What starting the older build does: the first process of a user removes
// the message file, and every start writes "Program Mode" 0.
#include <platform/files.h>
#include <platform/registry.h>
#include <string>

#include "Library.h"
#include "Stream.h"

namespace keyedfile {

namespace {
constexpr const char* kServerKey = "Software\\Ortheon\\CTROMAK server";
constexpr const char* kProgramMode = "Program Mode";
// Every process that has the library loaded holds a shared lock on this
// file; one that gets it exclusively is the only user and so the first.
constexpr const char* kUsersFile = "/ctromak.users";
int g_usersFd = -1;
}  // namespace

void OlderBuildStarted() {
  ++AttachCount();
  const std::string users = platform::StateFolder() + kUsersFile;
  bool first = false;
  g_usersFd = JoinUsers(users, first);
  if (first) platform::RemoveFile(MessageFilePath().c_str());
  platform::Registry::SetDword(platform::Hive::CurrentUser, kServerKey, kProgramMode, 0);
}

void OlderBuildEnded() {
  --AttachCount();
  LeaveUsers(g_usersFd);
  g_usersFd = -1;
}

}  // namespace keyedfile
