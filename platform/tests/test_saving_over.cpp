// Saving over a file as its users meet it, through both doors of the file
// replacement (ReplaceFileContents and the host's file object): through a
// link whose file is not made yet, in a folder whose default access list
// would give the file to others, as a user who may not give the file away,
// which writes the file in place, and two saves of one file at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <platform/cfile.h>
#include <platform/files.h>
#include <testsupport/as_user.h>
#include <testsupport/tempdir.h>

#include "access_lists.h"
#include "replacement_faults.h"

namespace {

namespace fs = std::filesystem;

// Every name below folder, links as links, sorted.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// The two doors through which a file is saved over: each writes data over
// name and says whether it did.
struct Door {
  const char* what;
  std::function<bool(const std::string& name, const std::string& data)> save;
};

const Door kDoors[] = {
    {"ReplaceFileContents",
     [](const std::string& name, const std::string& data) {
       return platform::ReplaceFileContents(name.c_str(), data, false);
     }},
    {"the host's file",
     [](const std::string& name, const std::string& data) {
       CFile file;
       if (!file.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
       std::fwrite(data.data(), 1, data.size(), file.Stream());
       return file.Close();
     }},
};

// A save through a link whose file does not exist yet writes the file the
// link names, made then, as a plain open would, and the link stays; where
// the link's folder is missing (a share not mounted) the save fails and
// nothing is made. No save replaces a link.
TEST(SavingThroughALink, TheFileTheLinkNamesIsWrittenAndTheLinkStays) {
  struct Link {
    const char* name;
    const char* to;
  };
  struct Case {
    const char* what;
    std::vector<Link> links;  // the first is the name saved
    const char* named;        // the file that the links name
    bool saved;
  };
  const Case cases[] = {
      {"a link to a file not made yet", {{"A.KOF", "there/A.KOF"}}, "there/A.KOF", true},
      {"a chain of links", {{"A.KOF", "B.KOF"}, {"B.KOF", "there/A.KOF"}}, "there/A.KOF", true},
      {"a link in another folder", {{"sub/A.KOF", "../there/A.KOF"}}, "there/A.KOF", true},
      {"a link into a folder that is missing", {{"A.KOF", "gone/A.KOF"}}, "gone/A.KOF", false},
  };
  for (const Door& door : kDoors) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(door.what) + ", " + c.what);
      testsupport::TempDir dir;
      ASSERT_TRUE(fs::create_directory(dir.File("there")));
      ASSERT_TRUE(fs::create_directory(dir.File("sub")));
      for (const Link& link : c.links) ASSERT_EQ(symlink(link.to, dir.File(link.name).c_str()), 0);
      const std::vector<std::string> before = Tree(dir.Path());

      EXPECT_EQ(door.save(dir.File(c.links[0].name), "new"), c.saved);
      for (const Link& link : c.links) {
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(dir.File(link.name), error).string(), link.to) << link.name;
      }
      std::vector<std::string> expected = before;
      if (c.saved) expected.push_back(c.named);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Tree(dir.Path()), expected);
      if (c.saved) {
        EXPECT_EQ(BytesOf(dir.File(c.named)), "new");
      }
    }
  }
}

// A test's user: user and group ids and the further groups.
struct User {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};
constexpr gid_t kSharedGroup = 100;
const User kRoot{0, 0, {}};
const User kFirst{1000, 1000, {kSharedGroup}};
const User kFirstOutsideTheGroup{1000, 1000, {}};
const User kSecond{1001, 1001, {}};
const User kThird{1002, 1002, {}};
const User kMember{1003, 1003, {kSharedGroup}};
const User kNobody{65534, 65534, {}};

// Who may open the file, to read and to write: "r" and "w" or "-" for each
// user who tries, so that a gain or a loss of access shows.
std::string WhoMayOpen(const std::string& path) {
  constexpr int kMayRead = 1, kMayWrite = 2;
  std::string who;
  for (const User& user : {kFirst, kSecond, kThird, kMember, kNobody}) {
    const int may = testsupport::AsUser(user.uid, user.gid, user.groups, [&] {
      int bits = 0;
      for (const auto& [flags, bit] :
           {std::pair{O_RDONLY, kMayRead}, std::pair{O_WRONLY, kMayWrite}}) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC);
        if (fd >= 0) {
          close(fd);
          bits |= bit;
        }
      }
      return bits;
    });
    who += std::to_string(user.uid) + ":";
    who += may < 0 ? "?" : std::string(may & kMayRead ? "r" : "-") + (may & kMayWrite ? "w" : "-");
    who += " ";
  }
  return who;
}

// A save over a file that others share changes nobody's access to it:
// owner, group, mode, access list and attributes stay, whoever saves it.
// A folder's default access list, which a new file takes, does not come
// into a replacement of a file without a list of its own. A user who may
// not give a file away (a member of its group, or its owner outside the
// group) writes it in place, so that it keeps its owner and group and its
// second name too.
TEST(SavingOverASharedFile, NobodyGainsOrLosesAccessWhoeverSavesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make the files of other users";
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    bool ownList;        // the file's own access list lets 1002 read and write it
    bool folderDefault;  // the folder's default access list lets 1002 read what is made in it
    bool secondName;     // a hard link beside it
    User saver;
    bool inPlace;  // the file keeps its inode
  };
  const Case cases[] = {
      {"the owner, in a folder with a default list", 1000, kSharedGroup, false, true, false, kFirst,
       false},
      {"root, in a folder with a default list", 1000, kSharedGroup, false, true, false, kRoot,
       false},
      {"a member of the file's group", 1001, kSharedGroup, false, false, false, kFirst, true},
      {"the owner, outside the file's group", 1000, kSharedGroup, false, false, false,
       kFirstOutsideTheGroup, true},
      {"a member, the file with a list, attributes and a second name", 1001, kSharedGroup, true,
       false, true, kFirst, true},
      {"a user whom only the file's list lets write", 1001, kSharedGroup, true, false, false,
       kThird, true},
  };
  constexpr mode_t kMode = 0660;
  const std::string folderDefault = AccessList({{ACL_USER_OBJ, kAll},
                                                {ACL_USER, kReadExecute, kThird.uid},
                                                {ACL_GROUP_OBJ, kNothing},
                                                {ACL_MASK, kAll},
                                                {ACL_OTHER, kNothing}});
  const std::string older = "old project", newer = "new project, saved over it";
  for (const Door& door : kDoors) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(door.what) + ", " + c.what);
      testsupport::TempDir dir;
      ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
      const std::string folder = dir.File("shared"), path = folder + "/P.SPW",
                        second = folder + "/second.SPW";
      ASSERT_TRUE(fs::create_directory(folder));
      ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
      ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
      ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(chmod(path.c_str(), kMode), 0);
      ASSERT_EQ(setxattr(path.c_str(), "user.origin", "survey", 6, 0), 0) << errno;
      if (c.ownList) {
        const std::string list = AccessListGranting(kThird.uid);
        const int listed = setxattr(path.c_str(), kAccessList, list.data(), list.size(), 0);
        if (listed != 0 && errno == ENOTSUP) GTEST_SKIP() << "the file system keeps no lists";
        ASSERT_EQ(listed, 0) << errno;
      }
      if (c.folderDefault) {
        const int listed = setxattr(folder.c_str(), kDefaultAccessList, folderDefault.data(),
                                    folderDefault.size(), 0);
        if (listed != 0 && errno == ENOTSUP) GTEST_SKIP() << "the file system keeps no lists";
        ASSERT_EQ(listed, 0) << errno;
      }
      if (c.secondName) {
        ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
      }
      struct stat was;
      ASSERT_EQ(stat(path.c_str(), &was), 0);
      const std::string list = Attribute(path, kAccessList), who = WhoMayOpen(path);
      const std::vector<std::string> names = Tree(folder);

      EXPECT_EQ(testsupport::AsUser(c.saver.uid, c.saver.gid, c.saver.groups,
                                    [&] { return door.save(path, newer) ? 0 : 1; }),
                0);
      EXPECT_EQ(BytesOf(path), newer);
      struct stat is;
      ASSERT_EQ(stat(path.c_str(), &is), 0);
      EXPECT_EQ(is.st_uid, was.st_uid);
      EXPECT_EQ(is.st_gid, was.st_gid);
      EXPECT_EQ(is.st_mode, was.st_mode);
      EXPECT_EQ(Attribute(path, kAccessList), list);
      EXPECT_EQ(Attribute(path, "user.origin"), "survey");
      EXPECT_EQ(WhoMayOpen(path), who);
      if (c.inPlace) {
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_nlink, was.st_nlink);
      }
      if (c.secondName) {
        EXPECT_TRUE(BytesOf(second) == newer) << "the second name keeps the old bytes";
      }
      EXPECT_EQ(Tree(folder), names);
    }
  }
}

// A save written in place, through either door: the file keeps its inode,
// its second name, its mode and its attributes; every failed call puts the
// old bytes back and says so, and a kill leaves the old bytes whole in the
// file or in the copy beside it (files large enough that each is read and
// written in several calls, so that a write fails part way). Every change
// of owner is refused, as for a user who may not give the file away.
TEST(SavingInPlace, AFailureOrAKillNeverLosesTheOldBytes) {
  const std::string older(100000, 'o'), newer(150000, 'n');
  for (const Door& door : kDoors) {
    SCOPED_TRACE(door.what);
    testsupport::TempDir dir;
    const std::string path = dir.File("P.SPW"), second = dir.File("second.SPW");
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool attributes = setxattr(path.c_str(), "user.origin", "survey", 6, 0) == 0;
    ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
    struct stat was;
    ASSERT_EQ(stat(path.c_str(), &was), 0);
    {
      OwnerRefused refused;
      ASSERT_TRUE(door.save(path, newer));
    }
    struct stat is;
    ASSERT_EQ(stat(path.c_str(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_nlink, 2u);
    EXPECT_EQ(is.st_mode, was.st_mode);
    EXPECT_TRUE(BytesOf(second) == newer) << "the second name keeps the old bytes";
    if (attributes) {
      EXPECT_EQ(Attribute(path, "user.origin"), "survey");
    }
    EXPECT_EQ(Tree(dir.Path()), (std::vector<std::string>{"P.SPW", "second.SPW"}));
    ASSERT_TRUE(fs::remove(second));

    CheckEveryCallFailedAndKilledInPlace(path, older, newer,
                                         [&] { return door.save(path, newer); });
  }
}

// One word from one process to another: a byte through a pipe, which a
// child made after it inherits.
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) ADD_FAILURE() << "no pipe: errno " << errno;
  }
  ~Pipe() {
    for (int& end : ends_) Close(end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void Tell() {
    const char word = 1;
    while (write(ends_[1], &word, 1) < 0 && errno == EINTR) {
    }
  }
  // Whether the word came: false once every process that could tell is
  // gone (or has let go of its end) without telling.
  bool Hear() {
    char word;
    ssize_t n;
    while ((n = read(ends_[0], &word, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
  }
  // This process tells nothing more, so that its own end does not keep a
  // listener waiting for a child that is gone.
  void StopTelling() { Close(ends_[1]); }

 private:
  static void Close(int& end) {
    if (end >= 0) close(end);
    end = -1;
  }
  int ends_[2] = {-1, -1};
};

// The seam of a save that is paused once where the file it saves over
// would first change: just after its first write into the file, written in
// place (a block of 64 KB of a larger save has reached it), or just before
// its temporary is renamed over the file. It tells paused, and goes on once
// go tells it to.
class PausedAtTheFile : public testsupport::FaultCalls {
 public:
  PausedAtTheFile(std::string file, Pipe& paused, Pipe& go)
      : file_(std::move(file)), paused_(paused), go_(go) {}
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    const ssize_t written = FaultCalls::Write(fd, buffer, count);
    if (Log().back() == "write " + file_) Pause();
    return written;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (to == file_) Pause();
    return FaultCalls::Rename(from, to);
  }

 private:
  void Pause() {
    if (pausedOnce_) return;
    const int error = errno;
    pausedOnce_ = true;
    paused_.Tell();
    go_.Hear();
    errno = error;
  }
  std::string file_;
  Pipe& paused_;
  Pipe& go_;
  bool pausedOnce_ = false;
};

// The seam of a save that tells waiting, once, when it finds the file's
// lock held by another.
class ToldWhenWaiting : public testsupport::FaultCalls {
 public:
  explicit ToldWhenWaiting(Pipe& waiting) : waiting_(waiting) {}
  int Lock(int fd, int operation) override {
    const int result = FaultCalls::Lock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK && !told_) {
      const int error = errno;
      told_ = true;
      waiting_.Tell();
      errno = error;
    }
    return result;
  }

 private:
  Pipe& waiting_;
  bool told_ = false;
};

// What a file holds, as runs of one byte: "65536 'B', 134464 'A'".
std::string Runs(const std::string& bytes) {
  std::string runs;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] == bytes[at]) ++end;
    runs += (runs.empty() ? "" : ", ") + std::to_string(end - at) + " '" + bytes[at] + "'";
    at = end;
  }
  return runs.empty() ? "nothing" : runs;
}

// A folder of the shared group that its members may write, and in it a
// project file of the third user's, shared with the group, as users of one
// project keep it.
struct SharedProject {
  explicit SharedProject(const std::string& older) {
    EXPECT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    EXPECT_TRUE(fs::create_directory(folder));
    EXPECT_EQ(chown(folder.c_str(), 0, kSharedGroup), 0);
    EXPECT_EQ(chmod(folder.c_str(), 0770), 0);
    EXPECT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
    EXPECT_EQ(chown(path.c_str(), kThird.uid, kSharedGroup), 0);
    EXPECT_EQ(chmod(path.c_str(), 0660), 0);
  }
  // The file's owner, group and mode, which saves over it keep, and its
  // inode, which a save written in place keeps too.
  std::string Status() const {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "<missing>";
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
           std::to_string(st.st_mode & 07777);
  }
  ino_t Inode() const {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  testsupport::TempDir dir;
  const std::string folder = dir.File("shared"), path = folder + "/P.SPW";
};

// The members of the shared group who save the project below; the file's
// owner among them, so that its save may give the new file its owner and
// group and goes by rename.
const User kSecondMember{1001, 1001, {kSharedGroup}};
const User kOwningMember{1002, 1002, {kSharedGroup}};

// Whether the user's saves of the shared project go by rename: its owner,
// a member of its group, may give the new file its owner and group; every
// other member writes it in place.
bool ByRename(const User& user) { return user.uid == kOwningMember.uid; }

// Two saves of one file at once, by two users of a shared folder: save A,
// through the host's file, is paused where the file would first change
// (written in place by a member of the file's group, just after its first
// 64 KB reached the file; by rename, by the file's owner, just before the
// rename), while save B runs through ReplaceFileContents, written in place
// by another member or by rename by the owner; then A goes on. A save that
// finds the file held by the other waits for it; one that then finds
// another file under the name (the other renamed its new file there) takes
// that one. So the saves take turns, whoever wins: the file holds the whole
// bytes of the save that ended last among those that say saved (the old
// ones when none does), never a mix of both, and nothing is left beside it;
// once one waited for the other, both save, since the one held lets go
// within moments of going on, well within the wait. Through a link and by
// the file's own name alike.
TEST(TwoSavesOfOneFile, TakeTurnsSoThatNeitherIsMixedNorLost) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the saves as the users of a shared folder";
  struct Case {
    const char* what;
    const char* nameOfA;  // in the shared folder
    User userOfA;
    User userOfB;
  };
  const Case cases[] = {
      {"B by another member, in place too", "P.SPW", kFirst, kSecondMember},
      {"B by the file's owner, by rename", "P.SPW", kFirst, kOwningMember},
      {"A by the file's owner, by rename, B by a member, in place", "P.SPW", kOwningMember,
       kSecondMember},
      {"A through a link, B by the file's own name", "LINK.SPW", kFirst, kSecondMember},
  };
  const std::string older(150000, 'o'), bytesOfA(200000, 'A'), bytesOfB(100000, 'B');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedProject project(older);
    const std::string nameOfA = project.folder + "/" + c.nameOfA;
    if (nameOfA != project.path) {
      ASSERT_EQ(symlink("P.SPW", nameOfA.c_str()), 0);
    }
    const std::vector<std::string> names = Tree(project.folder);
    const std::string status = project.Status();
    const ino_t inode = project.Inode();

    Pipe paused, go;
    const pid_t a = testsupport::StartAsUser(c.userOfA.uid, c.userOfA.gid, c.userOfA.groups, [&] {
      PausedAtTheFile calls(project.path, paused, go);
      return kDoors[1].save(nameOfA, bytesOfA) ? 0 : 1;
    });
    paused.StopTelling();
    const bool pausedA = paused.Hear();
    pid_t b = -1;
    bool waitedB = false;
    if (pausedA) {
      Pipe waiting;
      b = testsupport::StartAsUser(c.userOfB.uid, c.userOfB.gid, c.userOfB.groups, [&] {
        ToldWhenWaiting calls(waiting);
        return kDoors[0].save(project.path, bytesOfB) ? 0 : 1;
      });
      waiting.StopTelling();
      waitedB = waiting.Hear();
    }
    go.Tell();
    const int resultOfA = testsupport::ResultOf(a), resultOfB = testsupport::ResultOf(b);
    ASSERT_TRUE(pausedA) << "save A never came to the file";
    ASSERT_TRUE(resultOfA == 0 || resultOfA == 1) << resultOfA;
    ASSERT_TRUE(resultOfB == 0 || resultOfB == 1) << resultOfB;

    // B that waited for A ended after it; B that did not ended while A was
    // paused.
    const bool savedA = resultOfA == 0, savedB = resultOfB == 0;
    const bool lastA = waitedB ? !savedB && savedA : savedA;
    const bool lastB = waitedB ? savedB : savedB && !savedA;
    const std::string& expected = lastA ? bytesOfA : lastB ? bytesOfB : older;
    const std::string now = BytesOf(project.path);
    EXPECT_TRUE(now == expected) << "A " << (savedA ? "saved" : "failed") << ", B "
                                 << (savedB ? "saved" : "failed") << (waitedB ? " after A" : "")
                                 << "; the file holds " << Runs(now) << ", not " << Runs(expected);
    if (waitedB) {
      EXPECT_TRUE(savedA && savedB) << "A " << resultOfA << ", B " << resultOfB;
    }
    EXPECT_EQ(Tree(project.folder), names);
    EXPECT_EQ(project.Status(), status);
    if (!(savedA && ByRename(c.userOfA)) && !(savedB && ByRename(c.userOfB))) {
      EXPECT_EQ(project.Inode(), inode) << "only saves in place said saved";
    }
  }
}

// A save that finds the file held by a save that does not let it go (one
// stopped by a debugger or a shell's job control) waits a few seconds, then
// fails: the file, its folder and who may open it as they were, nothing left
// beside, by either door and either road. The savers wait side by side, so
// that the wait is paid once. Once the holder is gone, a save goes through.
TEST(TwoSavesOfOneFile, ASaveThatCannotHaveTheFileFailsAndChangesNothing) {
  testsupport::TempDir dir;
  const std::string path = dir.File("P.SPW"), older = "old project", newer = "new project";
  ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
  const std::vector<std::string> names = Tree(dir.Path());
  struct stat was;
  ASSERT_EQ(stat(path.c_str(), &was), 0);

  Pipe held;
  const pid_t holder = fork();
  ASSERT_GE(holder, 0) << errno;
  if (holder == 0) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX) == 0) held.Tell();
    raise(SIGSTOP);
    _exit(0);
  }
  held.StopTelling();
  const bool holds = held.Hear();
  struct Saver {
    const char* what;
    const Door& door;
    bool inPlace;
  };
  const Saver savers[] = {
      {"through ReplaceFileContents, by rename", kDoors[0], false},
      {"through the host's file, by rename", kDoors[1], false},
      {"through the host's file, in place", kDoors[1], true},
  };
  std::vector<pid_t> children;
  if (holds) {
    for (const Saver& s : savers) {
      children.push_back(testsupport::StartAsUser(geteuid(), getegid(), {}, [&] {
        if (!s.inPlace) return s.door.save(path, newer) ? 0 : 1;
        OwnerRefused refused;
        return s.door.save(path, newer) ? 0 : 1;
      }));
    }
  }
  std::vector<int> results;
  for (const pid_t child : children) results.push_back(testsupport::ResultOf(child));
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ASSERT_TRUE(holds) << "the holder could not lock the file";
  for (std::size_t i = 0; i < results.size(); ++i)
    EXPECT_EQ(results[i], 1) << savers[i].what << ": 0 saved, 1 failed";
  EXPECT_EQ(BytesOf(path), older);
  struct stat is;
  ASSERT_EQ(stat(path.c_str(), &is), 0);
  EXPECT_EQ(is.st_ino, was.st_ino);
  EXPECT_EQ(is.st_mode, was.st_mode);
  EXPECT_EQ(Tree(dir.Path()), names);

  EXPECT_TRUE(platform::ReplaceFileContents(path.c_str(), newer, false));
  EXPECT_EQ(BytesOf(path), newer);
}

// The seam of a save written in place during which another program, one
// that ignores the lock, acts on the file's name just after the first write
// reached the file.
class ActingWhileWritten : public OwnerRefused {
 public:
  ActingWhileWritten(std::string file, std::function<void()> act)
      : file_(std::move(file)), act_(std::move(act)) {}
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    const ssize_t written = OwnerRefused::Write(fd, buffer, count);
    if (!acted_ && Log().back() == "write " + file_) {
      const int error = errno;
      acted_ = true;
      act_();
      errno = error;
    }
    return written;
  }

 private:
  std::string file_;
  std::function<void()> act_;
  bool acted_ = false;
};

// A program that ignores the lock may put another file under the name, or
// remove it, while a save holds the file (the host's file holds it from its
// Open): the save then finds that its bytes would not be, or are no longer,
// under the name, and fails. What the other program left under the name
// stays as it is (renamed over it, the new file would give it the old
// one's owner, mode and access list, which need not be its own), and
// nothing is left beside it; by rename and in place alike, before the
// bytes are written and while they are.
TEST(SavingOverAFile, ASaveWhoseFileIsNoLongerUnderTheNameFails) {
  enum class When { kBeforeTheClose, kWhileWrittenInPlace };
  struct Case {
    const char* what;
    bool inPlace;
    When when;
    bool replaced;  // else removed
  };
  const Case cases[] = {
      {"by rename, replaced before the close", false, When::kBeforeTheClose, true},
      {"by rename, removed before the close", false, When::kBeforeTheClose, false},
      {"in place, replaced before the close", true, When::kBeforeTheClose, true},
      {"in place, removed before the close", true, When::kBeforeTheClose, false},
      {"in place, replaced while written", true, When::kWhileWrittenInPlace, true},
      {"in place, removed while written", true, When::kWhileWrittenInPlace, false},
  };
  const std::string older(100000, 'o'), newer(150000, 'n'), theirs = "another program's";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string path = dir.File("P.SPW"), other = dir.File("other");
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
    const auto otherProgram = [&] {
      if (!c.replaced) {
        EXPECT_EQ(unlink(path.c_str()), 0);
        return;
      }
      EXPECT_TRUE(platform::ReplaceFileContents(other.c_str(), theirs, false));
      EXPECT_EQ(rename(other.c_str(), path.c_str()), 0);
    };
    bool closed = true;
    {
      std::unique_ptr<testsupport::FaultCalls> seam;
      if (c.when == When::kWhileWrittenInPlace)
        seam = std::make_unique<ActingWhileWritten>(path, otherProgram);
      else if (c.inPlace)
        seam = std::make_unique<OwnerRefused>();
      CFile file;
      ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
      std::fwrite(newer.data(), 1, newer.size(), file.Stream());
      if (c.when == When::kBeforeTheClose) otherProgram();
      closed = file.Close();
    }
    EXPECT_FALSE(closed);
    const std::string now = BytesOf(path);
    EXPECT_TRUE(now == (c.replaced ? theirs : "<missing>")) << "the file holds " << Runs(now);
    EXPECT_EQ(Tree(dir.Path()),
              c.replaced ? std::vector<std::string>{"P.SPW"} : std::vector<std::string>{});
    EXPECT_TRUE(LockIsFree(path));
  }
}

// A file system that cannot lock at all (ENOLCK, EOPNOTSUPP, ENOSYS or
// EINVAL, as some shares answer) saves unlocked, as saves went before they
// took turns: refused, every save there would fail. A lock that fails
// otherwise fails the save, the file as it was and nothing beside it.
TEST(SavingOverAFile, AFileSystemThatCannotLockSavesUnlocked) {
  struct Case {
    int error;
    bool saved;
  };
  const Case cases[] = {{ENOLCK, true}, {EOPNOTSUPP, true}, {ENOSYS, true},
                        {EINVAL, true}, {EIO, false},       {ENOMEM, false}};
  const std::string older = "old project", newer = "new project";
  for (const Door& door : kDoors) {
    testsupport::TempDir dir;
    const std::string path = dir.File("P.SPW");
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
    int64_t locked = 0;
    {
      testsupport::FaultCalls counted;
      ASSERT_TRUE(door.save(path, older));
      locked = testsupport::FirstCallStartingWith(counted.Log(), "lock " + path);
    }
    ASSERT_GT(locked, 0) << door.what;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(door.what) + ", " + std::strerror(c.error));
      ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), older, false));
      bool saved;
      {
        testsupport::FaultCalls failing(testsupport::FaultCalls::Action::kFail, locked, c.error);
        saved = door.save(path, newer);
      }
      EXPECT_EQ(saved, c.saved);
      EXPECT_EQ(BytesOf(path), c.saved ? newer : older);
      EXPECT_EQ(Tree(dir.Path()), std::vector<std::string>{"P.SPW"});
    }
  }
}

}  // namespace
