#pragma once
// CFile and CArchive: the host's file and archive objects that the exchange
// entry points take. A CFile is one file opened in binary mode (its name
// through platform::NativePath, its calls through platform::FileCalls), with
// its path as given; a CArchive reads that file line by
// line in load mode, or stands for it in store mode, and lets go of it when
// closed (the file itself stays open until the file object is closed).
#include <cstdint>
#include <cstdio>
#include <memory>

#include <platform/cstring.h>
#include <platform/export.h>

namespace platform::detail {
struct Replacement;
}

class PLATFORM_API CFile {
 public:
  // Open flags, combined with |: read (the default), write or both, and
  // create. Create makes the file anew, but an existing regular file is not
  // emptied: what is written goes to a temporary file beside it, which
  // replaces it whole at Close (keeping its mode, its access list and
  // extended attributes, and its owner and group), so that the old file
  // stays as it was until then, whatever happens. Where the temporary may
  // not have the old file's owner and group, Close writes it into the file
  // in place, the old bytes kept in a copy beside it until the new ones are
  // whole. Close, or the destructor, puts it in place; an exception thrown
  // past the object drops it. The existing file is held from Open until it
  // is put in place or dropped, so that another save of it waits for this
  // one, as for a file that a Windows program holds open for writing (see
  // platform::ReplaceFileContents); Open waits, five seconds at most, while
  // another save holds it, then fails. Such a file that may not be written,
  // or whose folder may not be written, is not opened. Through a link whose
  // file is not made yet, the file it names is made, as a plain open makes
  // it.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,
  };
  // The length of a file that cannot be measured.
  static constexpr uint64_t kNoLength = ~uint64_t{0};

  CFile();
  // Closes the file as Close does, but that a replacement (see modeCreate)
  // is dropped, not put in place, while an exception thrown after the Open
  // unwinds past the object.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens name (a Windows-style name, through platform::OpenFile); a file
  // already open is closed first. false when it cannot be opened; the
  // object is then closed. false too, with nothing opened, when the file
  // open until then could not be closed whole (see Close): no one else
  // would hear of it.
  bool Open(const char* name, unsigned flags);
  // Closes the file; false when what was written could not all reach it. A
  // replacement (see modeCreate) is synced, renamed over the file it
  // replaces and its folder synced (or written into it in place); when that
  // fails, the old file stays as it was. On a file not open it says again how the
  // last close went (true when there was none), so that a close made for
  // the caller (by the store of a file) is heard by the caller's own.
  bool Close();
  // Closes a file that replaces an existing one (see modeCreate) without
  // putting it in place: what was written is dropped and the existing file
  // stays as it was. false, and nothing done, when the file replaces
  // nothing (it is not open, was opened without modeCreate or on a new
  // name).
  bool DropReplacement();
  // Marks a file that replaces an existing one (see modeCreate) so that its
  // Close drops it, as DropReplacement does, when nothing has been written
  // into it by then: the existing file stays as it was. The file stays open
  // until that Close. For one who hands the file to code that may decline
  // to write it. false, and nothing marked, when the file replaces nothing.
  bool KeepOldFileIfLeftEmpty();
  // Marks the closed file's last close as failed, so that Close says so
  // from then on: for one who closed the file for its owner and could not
  // finish what the file stood for (the store of a file that could not
  // remove the file it was to leave none of). Nothing is marked while the
  // file is open: its Close says how that goes.
  void NoteCloseFailed();
  bool IsOpen() const { return file_ != nullptr; }

  // The path as it was given to Open, and its last component (after the
  // last "\" or "/"). Kept after Close, as the host reads them then.
  const CString& GetFilePath() const { return path_; }
  CString GetFileName() const;

  // Size in bytes (what was written is flushed first); kNoLength when the
  // file is closed or cannot be measured, and when what was written could
  // not all reach it (a full disk): never 0 for a file that is not empty.
  uint64_t GetLength() const;

  // A text-mode stream (CR LF read as "\n") over a duplicate of the file's
  // descriptor, from the file's current position; the caller closes it with
  // fclose, which leaves this file open. The duplicate shares the file's
  // position: the file is not read through Stream while the text stream is
  // in use. NULL when the file is closed or no descriptor can be duplicated.
  std::FILE* OpenTextStream() const;

  // The binary stream the file reads and writes; NULL when closed.
  std::FILE* Stream() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
  int fd_ = -1;                                                 // the descriptor under file_
  std::unique_ptr<platform::detail::Replacement> replacement_;  // see modeCreate
  CString path_;
  bool writable_ = false;
  bool keepOldFileIfLeftEmpty_ = false;
  bool lastCloseFailed_ = false;  // what Close says once the file is closed
  int uncaughtAtOpen_ = 0;        // exceptions on their way when the file was opened
};

class PLATFORM_API CArchive {
 public:
  // The direction of an archive.
  enum Mode : unsigned { store = 0, load = 1 };

  CArchive(CFile* file, unsigned mode);
  virtual ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return mode_ == load; }
  bool IsStoring() const { return mode_ == store; }
  // The archive's file; NULL once the archive is closed.
  CFile* GetFile() const { return file_; }

  // Load mode: the next line without its line end ("\n", or "\r\n") into
  // line; false, with line empty, at the end of the file, in store mode and
  // after Close. A last line without a line end is a line.
  bool ReadString(CString& line);
  // Lets go of the file (which stays open).
  void Close();

 private:
  CFile* file_;
  unsigned mode_;
};
