#include <platform/cfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <platform/files.h>

#include "text_stream.h"

CFile::CFile() = default;

CFile::~CFile() { Close(); }

bool CFile::Open(const char* name, unsigned flags) {
  Close();
  path_ = name;
  const bool create = (flags & modeCreate) != 0;
  const bool both = (flags & modeReadWrite) != 0;
  const bool write = both || (flags & modeWrite) != 0;
  const char* mode = "rb";
  if (create) {
    mode = both ? "w+b" : "wb";
  } else if (write) {
    mode = "r+b";
  }
  file_ = platform::OpenFile(name, mode);
  writable_ = file_ != nullptr && write;
  return file_ != nullptr;
}

void CFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  writable_ = false;
}

CString CFile::GetFileName() const {
  const int slash = path_.ReverseFind('/');
  const int backslash = path_.ReverseFind('\\');
  return path_.Mid((slash > backslash ? slash : backslash) + 1);
}

uint64_t CFile::GetLength() const {
  if (file_ == nullptr) return kNoLength;
  if (writable_) std::fflush(file_);
  struct stat st;
  if (fstat(fileno(file_), &st) != 0) return kNoLength;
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
  const int fd = fcntl(fileno(file_), F_DUPFD_CLOEXEC, 0);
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
