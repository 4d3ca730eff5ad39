// The word file: block cache, open and close, name search and the open-file
// log.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <keyedfile/CqDirectFileStatic.h>
#include <new>
#include <platform/files.h>
#include <platform/registry.h>
#include <string>
#include <vector>

#include "FileBuffers.h"
#include "FileIo.h"
#include "Library.h"
#include "Stream.h"

using namespace keyedfile;

namespace {

constexpr int kDefaultBuffers = 10;
constexpr int kDefaultBufferBytes = 8192;
constexpr int64_t kKilobyte = 1024;
constexpr int kZeroPiece = 100;
constexpr int kCopyPiece = 100000;
constexpr int kAccessReadWrite = 2;
constexpr const char* kLogKey = "Software\\Ortheon\\CTromak";
constexpr const char* kLogValue = "Log Open files";
constexpr std::size_t kLogNameLimit = 260;
constexpr int kDeleteOnCloseMode = 8;
// Internal open mode: create a new file, never one that exists.
constexpr int kExclusiveMode = 16;

const char* ShareName(int share) {
  switch (share) {
    case kDenyReadWrite:
      return "DenyRW";
    case kDenyWrite:
      return "DenyWR";
    case kDenyRead:
      return "DenyRD";
    case kDenyNone:
      return "DenyNO";
    default:
      return "";
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Shortens every "\.\" to one separator and removes every "\..\" with the
// folder name before it.
std::string Normalise(const std::string& path) {
  std::string out;
  const std::size_t n = path.size();
  for (std::size_t i = 0; i < n;) {
    if (IsSeparator(path[i]) && i + 2 < n && path[i + 1] == '.' && IsSeparator(path[i + 2])) {
      i += 2;
      continue;
    }
    if (IsSeparator(path[i]) && i + 3 < n && path[i + 1] == '.' && path[i + 2] == '.' &&
        IsSeparator(path[i + 3])) {
      const std::size_t cut = out.find_last_of("\\/");
      if (cut != std::string::npos) {
        out.resize(cut);
        i += 3;
        continue;
      }
    }
    out.push_back(path[i++]);
  }
  return out;
}

bool HasDrive(const char* name) { return name[0] != '\0' && name[1] == ':'; }

}  // namespace

CqFileBuffers::CqFileBuffers(int32_t requested) {
  int32_t size = std::max(requested, kMinimumSize);
  size = (size + 3) / 4 * 4;
  m_memory = new (std::nothrow) unsigned char[static_cast<std::size_t>(size)];
  m_size = m_memory ? size : 0;
}

CqFileBuffers::~CqFileBuffers() { delete[] m_memory; }

CqDirectFileStatic::CqDirectFileStatic(double version, const char* versionText)
    : CqTromak(version, versionText) {
  SaveCTromakObjectInformation(this, 2);
  ResetFile();
  SetBufferSize(kDefaultBuffers, kDefaultBufferBytes);
  ErrCode(0);
}

CqDirectFileStatic::~CqDirectFileStatic() {
  if (m_stream) CqDirectFileStatic::Close();
  FreeBuffers(false);
}

void CqDirectFileStatic::ResetFile() {
  m_stream = nullptr;
  m_access = 0;
  m_fileName[0] = '\0';
  m_share = -1;
  m_buffered = 1;
  m_savedBuffered = 0;
  m_size = 0;
  m_deleteOnClose = 0;
  m_updated = 0;
  m_status = 0;
}

void CqDirectFileStatic::Log(const char* format, ...) {
#ifdef TROMAK_OLDER_BUILD
  // The older build keeps no open-file log.
  (void)format;
  return;
#endif
  std::string name;
  if (!platform::Registry::GetString(platform::Hive::CurrentUser, kLogKey, kLogValue, name) ||
      name.empty())
    return;
  if (name.size() >= kLogNameLimit) name.resize(kLogNameLimit - 1);
  std::FILE* f = platform::OpenFile(name.c_str(), "at");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
}

const char* CqDirectFileStatic::GetFileName() { return m_fileName; }

int CqDirectFileStatic::CheckErrorDF(int needOpen, int needWrite, int) {
  if (needOpen && !m_stream) return ErrCode(kNotOpen);
  if (needWrite && m_access != kAccessReadWrite) return ErrCode(kNeedWrite);
  return ErrCode(kOk);
}

int CqDirectFileStatic::FreeBuffers(bool writeDirty) {
  if (writeDirty && m_stream) {
    for (int i = 0; i < m_bufferCount; ++i) {
      int status = WriteBufferToFile(i);
      if (status != kOk) return status;
    }
  }
  for (int i = 0; i < m_bufferCount; ++i) {
    delete m_buffers[i];
    m_buffers[i] = nullptr;
  }
  m_bufferCount = 0;
  m_mostRecent = 0;
  return kOk;
}

int CqDirectFileStatic::SetBufferSize(int count, long bytes) {
  if (count <= 0) return ErrCode(kBadArgument);
  // Unwritten changes go to the file before the cache is rebuilt.
  int status = FreeBuffers(true);
  if (status != kOk) return ErrCode(status);
  count = std::min(count, int{kMaxBuffers});
  const int32_t size = static_cast<int32_t>(std::clamp<long>(bytes, 0, 1L << 30));
  for (int i = 0; i < count; ++i) {
    auto* buffer = new (std::nothrow) CqFileBuffers(size);
    if (!buffer || buffer->Size() == 0) {
      delete buffer;
      return ErrCode(kNoMemory);
    }
    buffer->SetUseCount(i + 1);
    m_buffers[i] = buffer;
    m_bufferCount = i + 1;
  }
  m_mostRecent = 0;
  return ErrCode(kOk);
}

int64_t CqDirectFileStatic::WriteLimit() const {
  if (!m_exactSize && m_size % kKilobyte != 0) return (m_size / kKilobyte + 1) * kKilobyte;
  return m_size;
}

int CqDirectFileStatic::WriteBufferToFile(int index) {
  CqFileBuffers* buffer = m_buffers[index];
  if (!buffer->IsBufferDirty()) return kOk;
  if (m_access != kAccessReadWrite) return kNeedWrite;
  if (!m_stream) {
    SendMsg(1 << 28, "WriteBufferToFile : FATAL ERROR - No file is open !!\n");
    return kNotOpen;
  }
  const int64_t offset = buffer->Offset();
  const int64_t count = std::min<int64_t>(buffer->Size(), WriteLimit() - offset);
  if (count > 0) {
    OpenStream& s = *m_stream;
    if (JournalOldContent(s, offset, count) != 0 ||
        Io().Write(s.fd, buffer->Memory(), static_cast<std::size_t>(count), offset) != count) {
      s.failed = true;
      return kShortWrite;
    }
    s.written = true;
    s.diskEnd = std::max(s.diskEnd, offset + count);
    s.validEnd = std::max(s.validEnd, offset + count);
  }
  buffer->SetBufferDirty(0);
  return kOk;
}

int CqDirectFileStatic::GetBuffer(int64_t address, int& index) {
  if (m_bufferCount == 0) return kNoMemory;
  const int64_t blockSize = m_buffers[0]->Size();
  const int64_t offset = address / blockSize * blockSize;
  if (m_buffers[m_mostRecent]->Is(offset)) {
    index = m_mostRecent;
    return kOk;
  }
  int chosen = -1;
  int oldest = 0;
  for (int i = 0; i < m_bufferCount; ++i) {
    if (m_buffers[i]->Is(offset)) {
      chosen = i;
      break;
    }
    if (m_buffers[i]->GetUseCount() == 1) oldest = i;
  }
  if (chosen < 0) {
    for (int i = 0; i < m_bufferCount; ++i)
      if (m_buffers[i]->GetUseCount() == 1) oldest = i;
    CqFileBuffers* victim = m_buffers[oldest];
    int status = WriteBufferToFile(oldest);
    if (status != kOk) return status;
    victim->Empty();
    // Only the bytes that belong to the file are read; the rest of the block
    // is filled with "/" and "*".
    unsigned char* memory = victim->Memory();
    int64_t got = 0;
    const int64_t valid =
        m_stream ? std::min<int64_t>(victim->Size(), m_stream->validEnd - offset) : 0;
    if (valid > 0) got = Io().Read(m_stream->fd, memory, static_cast<std::size_t>(valid), offset);
    if (got < 0) {
      SendMsg(1 << 28,
              "*** GetBufferFromFile *** ERROR IN READING FROM FILE '%s' IN ADDRESS %li ***",
              m_fileName, static_cast<long>(address));
      return kOutside;
    }
    for (int64_t i = got; i < victim->Size(); ++i) memory[i] = ((i - got) % 2 == 0) ? '/' : '*';
    victim->SetOffset(offset);
    chosen = oldest;
  }
  const int32_t use = m_buffers[chosen]->GetUseCount();
  for (int i = 0; i < m_bufferCount; ++i)
    if (m_buffers[i]->GetUseCount() > use) m_buffers[i]->DecUseCount();
  m_buffers[chosen]->SetUseCount(m_bufferCount);
  m_mostRecent = chosen;
  index = chosen;
  return kOk;
}

int CqDirectFileStatic::Read(void* buffer, long address, long count) {
  if (!m_stream) return ErrCode(kNotOpen);
  if (address < 0 || address > m_size) return ErrCode(kOutside);
  int status = kOk;
  if (count < 0) count = 0;
  if (address + count > m_size) {
    count = static_cast<long>(m_size - address);
    status = kPastEnd;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    int index = 0;
    int got = GetBuffer(address, index);
    if (got != kOk) return ErrCode(got);
    CqFileBuffers* b = m_buffers[index];
    const int64_t inBlock = address - b->Offset();
    const long piece = static_cast<long>(std::min<int64_t>(count, b->Size() - inBlock));
    std::memcpy(out, b->Memory() + inBlock, static_cast<std::size_t>(piece));
    out += piece;
    address += piece;
    count -= piece;
  }
  return ErrCode(status);
}

int CqDirectFileStatic::ReadWord(void* buffer, long wordAddress, long wordCount) {
  return Read(buffer, wordAddress * 4, wordCount * 4);
}

int CqDirectFileStatic::Write(const void* buffer, long address, long count) {
  if (!CheckErrorDF(1, 1, 0)) return 0;
  if (count <= 0) return ErrCode(kOk);
  if (address < 0) return ErrCode(kOutside);
  m_updated = 1;
  m_size = std::max<int64_t>(m_size, int64_t(address) + count);
  const auto* in = static_cast<const unsigned char*>(buffer);
  int index = 0;
  while (count > 0) {
    int got = GetBuffer(address, index);
    if (got != kOk) return ErrCode(got);
    CqFileBuffers* b = m_buffers[index];
    const int64_t inBlock = address - b->Offset();
    const long piece = static_cast<long>(std::min<int64_t>(count, b->Size() - inBlock));
    if (in)
      std::memcpy(b->Memory() + inBlock, in, static_cast<std::size_t>(piece));
    else
      std::memset(b->Memory() + inBlock, 0, static_cast<std::size_t>(piece));
    b->SetBufferDirty(1);
    if (in) in += piece;
    address += piece;
    count -= piece;
  }
  if (!m_buffered) {
    int status = WriteBufferToFile(index);
    if (status != kOk) return ErrCode(status);
  }
  return ErrCode(kOk);
}

int CqDirectFileStatic::WriteWord(long value, long wordAddress) {
  unsigned char word[4];
  StoreWord(word, static_cast<int32_t>(value));
  return Write(word, wordAddress * 4, 4);
}

int CqDirectFileStatic::WriteWord(const void* buffer, long wordAddress, long wordCount) {
  return Write(buffer, wordAddress * 4, wordCount * 4);
}

int CqDirectFileStatic::WriteZero(long address, long count) {
  if (!CheckErrorDF(1, 1, 0)) return 0;
  while (count > 0) {
    const long piece = std::min<long>(count, kZeroPiece);
    if (!Write(nullptr, address, piece)) return 0;
    address += piece;
    count -= piece;
  }
  return ErrCode(kOk);
}

int CqDirectFileStatic::WriteZeroWord(long wordAddress, long wordCount) {
  return WriteZero(wordAddress * 4, wordCount * 4);
}

int CqDirectFileStatic::Copy(CqTromak* source, long sourceAddress, long targetAddress, long count) {
  if (!CheckErrorDF(1, 1, 0)) return 0;
  if (!source || !source->IsOpen()) return 0;
  std::vector<unsigned char> piece(
      static_cast<std::size_t>(std::min<long>(std::max<long>(count, 0), kCopyPiece)));
  while (count > 0) {
    const long n = std::min<long>(count, kCopyPiece);
    // The first failure is passed on.
    if (!source->Read(piece.data(), sourceAddress, n)) return ErrCode(source->ErrCode(-9999));
    if (!Write(piece.data(), targetAddress, n)) return 0;
    sourceAddress += n;
    targetAddress += n;
    count -= n;
  }
  return ErrCode(kOk);
}

void* CqDirectFileStatic::IsOpen() { return m_stream; }

int CqDirectFileStatic::WriteDirtyBlocks() {
  for (int i = 0; i < m_bufferCount; ++i) {
    int status = WriteBufferToFile(i);
    if (status != kOk) return status;
  }
  return kOk;
}

int CqDirectFileStatic::Commit() {
  if (!m_stream || m_access != kAccessReadWrite) return kOk;
  return CommitStream(*m_stream) == 0 ? kOk : kShortWrite;
}

int CqDirectFileStatic::Flush() {
  if (!m_stream) return ErrCode(kNotOpen);
  if (m_access != kAccessReadWrite) return ErrCode(kOk);
  if (m_stream->failed) return ErrCode(kShortWrite);
  int status = WriteDirtyBlocks();
  if (status != kOk) return ErrCode(status);
  for (int i = 0; i < m_bufferCount; ++i) m_buffers[i]->Empty();
  return ErrCode(Commit());
}

void CqDirectFileStatic::DropAndClose() {
  for (int i = 0; i < m_bufferCount; ++i) m_buffers[i]->Empty();
  if (m_access == kAccessReadWrite) RollBack(*m_stream);
  CloseStream(m_stream);
  m_stream = nullptr;
}

int CqDirectFileStatic::Close() {
  if (!m_stream) return ErrCode(kNotOpen);
  int status = kOk;
  if (!m_deleteOnClose) {
    if (m_access == kAccessReadWrite) {
      if (!Flush()) status = ErrCode(-9999);
    } else {
      for (int i = 0; i < m_bufferCount; ++i) m_buffers[i]->Empty();
    }
  }
  void* stream = m_stream;
  const std::string path = m_stream->nativePath;
  // A flush that failed leaves the file as it was at the last flush.
  DropAndClose();
  if (m_deleteOnClose) Io().Remove(path);
  Log("'%s' closed.  (Stream %p)\n", m_fileName, stream);
  ResetFile();
  return ErrCode(status);
}

int CqDirectFileStatic::ForceClose() {
  if (!m_stream) return ErrCode(kNotOpen);
  DropAndClose();
  ResetFile();
  return ErrCode(kOk);
}

int CqDirectFileStatic::UseBuffer(int mode) {
  if (mode != 0 && mode != 1 && mode != 2) mode = m_buffered ? 0 : 1;
  if (mode == 1) {
    m_savedBuffered = m_buffered;
    m_buffered = 1;
  } else if (mode == 2) {
    std::swap(m_buffered, m_savedBuffered);
  } else {
    if (m_stream) {
      int status = WriteDirtyBlocks();
      if (status != kOk) return ErrCode(status);
      if (!Flush()) return 0;
    }
    m_savedBuffered = m_buffered;
    m_buffered = 0;
  }
  return ErrCode(kOk);
}

int CqDirectFileStatic::GetFileAccess() {
  if (!m_stream) {
    ErrCode(kNotOpen);
    return -1;
  }
  return m_access;
}

int CqDirectFileStatic::GetShare() {
  if (!m_stream) {
    ErrCode(kNotOpen);
    return -1;
  }
  return m_share;
}

long CqDirectFileStatic::GetSize() { return m_stream ? static_cast<long>(m_size) : 0; }

int CqDirectFileStatic::Empty() {
  if (!CheckErrorDF(1, 1, 0)) return 0;
  // The old content stays on disk until the next flush commits the empty
  // file, so an interrupted rebuild leaves the file as it was.
  for (int i = 0; i < m_bufferCount; ++i) m_buffers[i]->Empty();
  m_stream->validEnd = 0;
  m_size = 0;
  return ErrCode(kOk);
}

int CqDirectFileStatic::UseExactSize(int on) {
  m_exactSize = on;
  return ErrCode(kOk);
}

int CqDirectFileStatic::CanUpdate() { return (m_stream && (m_access & kAccessReadWrite)) ? 1 : 0; }

int CqDirectFileStatic::FindFile(const char* name, int how, const char* envVar, int kind,
                                 char* out) {
  if (!(how & 3)) return ErrCode(kNeedWrite);
  if (!name) name = "";
  if (how & 1) {
    std::string path = name;
    const bool unc = IsSeparator(name[0]) && IsSeparator(name[1]);
    if (!unc && !HasDrive(name) && !IsSeparator(name[0])) {
      std::error_code ec;
      const std::filesystem::path cwd = std::filesystem::current_path(ec);
      // A working folder that cannot be had is taken as "!".
      path = (ec ? std::string(1, '!') : cwd.string()) + "/" + path;
    }
    const std::string native = platform::NativePath(path.c_str());
    bool found = false;
    if (IsRegularFile(native)) {
      found = true;
    } else if (kind == 2) {
      // Probe whether a new file can be made here; only what the probe
      // created is removed again.
      if (CreateExclusive(native) == 0) {
        Io().Remove(native);
        found = true;
      } else if (errno == EEXIST) {
        found = true;
      }
    }
    if (found) {
      path = Normalise(path);
      if (path.size() >= static_cast<std::size_t>(kNameSize)) return ErrCode(kBadArgument);
      std::memcpy(out, path.c_str(), path.size() + 1);
      return ErrCode(kOk);
    }
  }
  if (how & 2) {
    if (!envVar || !envVar[0]) return ErrCode(kBadArgument);
    const char* value = std::getenv(envVar);
    if (!value) return ErrCode(kNoVariable);
    std::string list = value;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string dir = list.substr(start, end - start);
      start = end + 1;
      if (dir.empty()) continue;
      std::string candidate = dir;
      if (!IsSeparator(dir.back()) && !IsSeparator(name[0])) candidate += "\\";
      candidate += name;
      if (FindFile(candidate.c_str(), 1, nullptr, kind == 4 ? 1 : kind, out)) return ErrCode(kOk);
    }
  }
  if (kind == 4) return FindFile(name, how, envVar, 2, out);
  out[0] = '\0';
  return ErrCode(kNotOpen);
}

int CqDirectFileStatic::OpenDF(const char* name, int how, const char* envVar, int mode, int access,
                               int share) {
  if (mode == kDeleteOnCloseMode) {
    int result = DirectOpen(name, how, envVar, kExclusiveMode, access, share);
    if (result) m_deleteOnClose = 1;
    return result;
  }
  return DirectOpen(name, how, envVar, mode, access, share);
}

int CqDirectFileStatic::DirectOpen(const char* name, int how, const char* envVar, int mode,
                                   int access, int share) {
  if (m_stream) return ErrCode(kAlreadyOpen);
  const bool write = access == kAccessReadWrite;
  int defaultShare = write ? kDenyReadWrite : kDenyWrite;
  if (!write && (mode == 2 || mode == kExclusiveMode)) return ErrCode(kNeedWrite);
  if (share == kDenyReadWrite || share == kDenyWrite || share == kDenyRead || share == kDenyNone)
    defaultShare = share;
  share = defaultShare;
  if (mode != 1 && mode != 2 && mode != 4 && mode != kExclusiveMode) return ErrCode(kBadArgument);
  char found[kNameSize];
  if (!FindFile(name, how, envVar, mode == kExclusiveMode ? 2 : mode, found)) {
    if ((how & 2) && envVar && envVar[0])
      Log("\n'%s' NOT found. Cannot open file.  (Using environment '%s')\n", name, envVar);
    else
      Log("\n'%s' NOT found. Cannot open file.\n", name);
    return 0;
  }
  std::memcpy(m_fileName, found, sizeof found);
  const std::string native = platform::NativePath(m_fileName);
  const bool create = mode == 2 || mode == kExclusiveMode;
  int fd = OpenShared(native, write, share, create, mode == kExclusiveMode);
  if (fd < 0 && mode == 4 && write && errno == ENOENT)
    fd = OpenShared(native, write, share, true, true);
  // Changes cut off by a crash are undone before this open reads the file;
  // a journal of an open that is still running is left to it.
  if (fd >= 0 && !OthersUse(fd)) RollBackFile(native);
  if (fd < 0) {
    const int number = LibraryErrno(errno);
    Log("'%s' NOT opened. (Share '%s', access '%s')   errno: %i (%s in errno.h)\n", m_fileName,
        ShareName(share), write ? "Read/Write" : "Read only", number, ErrnoName(number));
    m_fileName[0] = '\0';
    return ErrCode(number);
  }
  auto* s = new OpenStream;
  s->fd = fd;
  s->nativePath = native;
  s->diskEnd = s->committedEnd = s->validEnd = LengthOf(fd);
  m_stream = s;
  m_access = access;
  m_share = share;
  m_size = s->diskEnd;
  // A new file starts empty; the old content is cut at the first flush.
  if (mode == 2) {
    s->validEnd = 0;
    m_size = 0;
  }
  Log("'%s' opened as stream %p. (Share '%s', access '%s')\n", m_fileName,
      static_cast<void*>(m_stream), ShareName(share), write ? "Read/Write" : "Read only");
  return ErrCode(kOk);
}
