// What starting the older build does: the first process of a user removes
// the message file, and every start writes "Program Mode" 0.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <platform/files.h>
#include <platform/registry.h>
#include <string>

#include "Library.h"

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
  g_usersFd = ::open(users.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (g_usersFd >= 0) {
    if (::flock(g_usersFd, LOCK_EX | LOCK_NB) == 0) platform::RemoveFile(MessageFilePath().c_str());
    ::flock(g_usersFd, LOCK_SH);
  }
  platform::Registry::SetDword(platform::Hive::CurrentUser, kServerKey, kProgramMode, 0);
}

void OlderBuildEnded() {
  --AttachCount();
  if (g_usersFd >= 0) {
    ::close(g_usersFd);
    g_usersFd = -1;
  }
}

}  // namespace keyedfile
