#pragma once
// Runs a test's body in a child process as another user: the tests run as
// root here, and root may write any file and any folder. Not root, the
// child runs as the user it is.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace testsupport {

// The exit code of a child that could not become the user.
inline constexpr int kNotThatUser = 255;

// Starts body in a child process as the user and returns at once, so that
// several users' children may run side by side: the child's process id, or
// -1 when none could be made. ResultOf waits for it.
inline pid_t StartAsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                         const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(groups.size(), groups.data()) != 0 || setgid(group) != 0 || setuid(user) != 0))
      _exit(kNotThatUser);
    _exit(body());
  }
  return child;
}

// The result of a child that StartAsUser started, once it ended: its body's
// result as the child's exit code (0 to 255), or -1 when the child could not
// become the user, could not be made or ended otherwise.
inline int ResultOf(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == kNotThatUser ? -1 : WEXITSTATUS(status);
}

// Runs body in a child process as the user and waits for it: the result as
// ResultOf gives it.
inline int AsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                  const std::function<int()>& body) {
  return ResultOf(StartAsUser(user, group, groups, body));
}

// Nobody, as the tests' ordinary user.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

}  // namespace testsupport
