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

// The body's result as the child's exit code (0 to 255), or -1 when the
// child could not become the user or ended otherwise.
inline int AsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                  const std::function<int()>& body) {
  constexpr int kNotThatUser = 255;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(groups.size(), groups.data()) != 0 || setgid(group) != 0 || setuid(user) != 0))
      _exit(kNotThatUser);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == kNotThatUser ? -1 : WEXITSTATUS(status);
}

// Nobody, as the tests' ordinary user.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

}  // namespace testsupport
