// Parts of a file path: both separators, extensions of the file name only.
#include <gtest/gtest.h>

#include <geometry/PathFunctions.h>

TEST(PathFunctions, DirectoryAndFileName) {
  struct Case {
    const char* path;
    const char* dirKeep;
    const char* dir;
    const char* name;
  };
  // Each row gives the directory with its last separator kept (flag 1), the directory without it
  // (flag 0), and the file name. Both '\\' and '/' count as separators. A bare name has an empty
  // directory, and a trailing separator gives an empty name.
  const Case cases[] = {
      {"C:\\data\\line.tit", "C:\\data\\", "C:\\data", "line.tit"},
      {"/home/u/line.TIT", "/home/u/", "/home/u", "line.TIT"},
      {"a\\b/c.d", "a\\b/", "a\\b", "c.d"},
      {"line.tit", "", "", "line.tit"},
      {"dir/", "dir/", "dir", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // out starts as "old", so each call must overwrite it, empty results included.
    CString out("old");
    PathDirectory(c.path, out, 1);
    EXPECT_STREQ(out, c.dirKeep);
    PathDirectory(c.path, out, 0);
    EXPECT_STREQ(out, c.dir);
    PathFileName(c.path, out);
    EXPECT_STREQ(out, c.name);
  }
}

TEST(PathFunctions, ExtensionsBelongToTheFileName) {
  struct Case {
    const char* path;
    const char* ext;
    const char* changed;  // with the extension "SEG"
    const char* removed;  // with an empty extension
  };
  // Extensions come back upper-cased. A dot inside a directory such as "/a.b", or only at the very
  // end, gives none, and an empty path still gets ".SEG".
  const Case cases[] = {
      {"C:\\data\\line.tit", "TIT", "C:\\data\\line.SEG", "C:\\data\\line"},
      {"/a.b/line", "", "/a.b/line.SEG", "/a.b/line"},
      {"/a.b\\line.x.zkb", "ZKB", "/a.b\\line.x.SEG", "/a.b\\line.x"},
      {"line.", "", "line.SEG", "line"},
      {"", "", ".SEG", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CString out("old");
    EXPECT_EQ(&PathExtension(c.path, out), &out);
    EXPECT_STREQ(out, c.ext);
    CString p(c.path);
    PathChangeExtension(p, "SEG");
    EXPECT_STREQ(p, c.changed);
    p = c.path;
    PathChangeExtension(p, "");
    EXPECT_STREQ(p, c.removed);
    p = c.path;
    // A null extension removes the old one just as an empty one does.
    PathChangeExtension(p, nullptr);
    EXPECT_STREQ(p, c.removed);
  }
  CString p("x/line.tit");
  // A leading dot in the new extension is not doubled, and its case is kept as given.
  PathChangeExtension(p, ".RES");
  EXPECT_STREQ(p, "x/line.RES");
}
