// Saving over a file as its users meet it, through both doors of the file
// replacement (ReplaceFileContents and the host's file object): through a
// link whose file is not made yet, in a folder whose default access list
// would give the file to others, and as a user who may not give the file
// away, which writes the file in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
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

}  // namespace
