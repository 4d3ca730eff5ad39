#include <platform/cfile.h>

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <platform/file_calls.h>
#include <platform/files.h>

#include "replacement.h"
#include "text_stream.h"

CFile::CFile() = default;

// An object that an exception unwinds past may hold a part of what was to
// be written: its replacement is dropped, and the old file stays whole.
// Otherwise the host left the file to be closed here, as hosts do, and it
// is closed as by Close.
CFile::~CFile() {
  if (replacement_ && std::uncaught_exceptions() > uncaughtAtOpen_)
    DropReplacement();
  else
    Close();
}

namespace {

// The host's file is a binary stream whose every read, write and close goes
// through the file-call seam; its descriptor rides in the cookie.
int DescriptorOf(void* cookie) { return static_cast<int>(reinterpret_cast<intptr_t>(cookie)); }

ssize_t ReadBytes(void* cookie, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = platform::CurrentFileCalls().Read(DescriptorOf(cookie), buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// The bytes written: all of them, or (a stream's writer may not say -1)
// fewer after a failure, which the stream then reports.
ssize_t WriteBytes(void* cookie, const char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        platform::CurrentFileCalls().Write(DescriptorOf(cookie), buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int SeekBytes(void* cookie, off64_t* offset, int whence) {
  const off64_t at = lseek64(DescriptorOf(cookie), *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int CloseBytes(void* cookie) { return platform::CurrentFileCalls().Close(DescriptorOf(cookie)); }

// A binary stream over fd that owns it from then on; NULL, fd closed, when
// none can be made.
std::FILE* BinaryStream(int fd, const char* mode) {
  cookie_io_functions_t io{};
  io.read = ReadBytes;
  io.write = WriteBytes;
  io.seek = SeekBytes;
  io.close = CloseBytes;
  std::FILE* stream = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), mode, io);
  if (stream == nullptr) {
    const int e = errno;
    platform::CurrentFileCalls().Close(fd);
    errno = e;
  }
  return stream;
}

}  // namespace

bool CFile::Open(const char* name, unsigned flags) {
  if (file_ != nullptr && !Close()) return false;
  lastCloseFailed_ = false;
  keepOldFileIfLeftEmpty_ = false;
  uncaughtAtOpen_ = std::uncaught_exceptions();
  path_ = name;
  const bool create = (flags & modeCreate) != 0;
  const bool both = (flags & modeReadWrite) != 0;
  const bool write = both || (flags & modeWrite) != 0;
  const std::string native = platform::NativePath(name);
  if (native.empty()) {
    errno = ENOENT;
    return false;
  }
  int openFlags = O_RDONLY;
  const char* mode = "r";
  if (create) {
    openFlags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    mode = both ? "w+" : "w";
  } else if (write) {
    openFlags = O_RDWR;
    mode = "r+";
  }
  platform::FileCalls& calls = platform::CurrentFileCalls();
  int fd = -1;
  struct stat st;
  if (create && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // An existing file is not emptied: what is written goes to a temporary
    // that replaces it whole at Close, so that the old file stays until
    // then, whatever happens. The file is held from here to then, so that
    // another save of it waits for this one, as for a file that a Windows
    // program holds open for writing.
    auto replacement = std::make_unique<platform::detail::Replacement>();
    if (!platform::detail::BeginReplacement(native, true, platform::detail::kModeOfTheReplacedFile,
                                            replacement.get()))
      return false;
    fd = replacement->fd;
    replacement_ = std::move(replacement);
  } else {
    // A new name, or what cannot be renamed over (a device, a FIFO), is
    // opened as a plain open would.
    fd = calls.Open(native, openFlags | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // A folder is not a file, as on Windows.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      calls.Close(fd);
      errno = EISDIR;
      return false;
    }
  }
  file_ = BinaryStream(fd, mode);
  if (file_ == nullptr) {
    if (replacement_) platform::detail::DropReplacement(*replacement_);
    replacement_.reset();
    return false;
  }
  fd_ = fd;
  writable_ = write;
  return true;
}

bool CFile::Close() {
  if (file_ == nullptr) return !lastCloseFailed_;
  if (keepOldFileIfLeftEmpty_ && GetLength() == 0 && DropReplacement()) return true;
  // A write that failed earlier leaves only the stream's error mark.
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (ok && replacement_) ok = platform::CurrentFileCalls().Sync(fd_) == 0;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  fd_ = -1;
  writable_ = false;
  if (replacement_) {
    const std::unique_ptr<platform::detail::Replacement> replacement = std::move(replacement_);
    if (ok)
      ok = platform::detail::PutInPlace(*replacement);
    else
      platform::detail::DropReplacement(*replacement);
  }
  lastCloseFailed_ = !ok;
  return ok;
}

bool CFile::DropReplacement() {
  if (file_ == nullptr || !replacement_) return false;
  // What the stream still holds is dropped, not written.
  __fpurge(file_);
  std::fclose(file_);
  file_ = nullptr;
  fd_ = -1;
  writable_ = false;
  platform::detail::DropReplacement(*replacement_);
  replacement_.reset();
  lastCloseFailed_ = false;
  return true;
}

bool CFile::KeepOldFileIfLeftEmpty() {
  if (file_ == nullptr || !replacement_) return false;
  keepOldFileIfLeftEmpty_ = true;
  return true;
}

void CFile::NoteCloseFailed() {
  if (file_ == nullptr) lastCloseFailed_ = true;
}

CString CFile::GetFileName() const {
  const int slash = path_.ReverseFind('/');
  const int backslash = path_.ReverseFind('\\');
  return path_.Mid((slash > backslash ? slash : backslash) + 1);
}

uint64_t CFile::GetLength() const {
  if (file_ == nullptr) return kNoLength;
  // What could not all be written is no length: measured, it would pass for
  // the part that reached the file, or for nothing written at all.
  if (writable_ && (std::fflush(file_) != 0 || std::ferror(file_))) return kNoLength;
  struct stat st;
  if (fstat(fd_, &st) != 0) return kNoLength;
  return static_cast<uint64_t>(st.st_size);
}

std::FILE* CFile::OpenTextStream() const {
  if (file_ == nullptr) return nullptr;
  if (writable_) std::fflush(file_);
  // The binary stream may have read ahead: the text stream starts where the
  // file's reader stands, not where its descriptor does.
  const off_t position = ftello(file_);
  // The duplicate shares the file's offset: it is set to where the file's
  // reader stands, and the binary stream is not read while the text stream
  // is in use.
  const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (lseek(fd, position < 0 ? 0 : position, SEEK_SET) < 0) {
    close(fd);
    return nullptr;
  }
  platform::detail::OpenMode mode;
  platform::detail::ParseMode("rt", mode);
  std::FILE* stream = platform::detail::OpenTextStream(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

CArchive::CArchive(CFile* file, unsigned mode) : file_(file), mode_(mode == load ? load : store) {}

CArchive::~CArchive() = default;

bool CArchive::ReadString(CString& line) {
  line.Empty();
  if (file_ == nullptr || mode_ != load || file_->Stream() == nullptr) return false;
  std::FILE* in = file_->Stream();
  std::string text;
  int c = 0;
  bool any = false;
  while ((c = std::getc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    text.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  if (c == '\n' && !text.empty() && text.back() == '\r') text.pop_back();
  line = CString(text.data(), static_cast<int>(text.size()));
  return true;
}

void CArchive::Close() { file_ = nullptr; }
