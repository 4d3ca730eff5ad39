// The word file: block cache, open and close, name search and the open-file
// log.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <keyedfile/CqDirectFileStatic.h>
#include <memory>
#include <new>
#include <platform/files.h>
#include <platform/numfmt.h>
#include <platform/process.h>
#include <platform/registry.h>
#include <string>
#include <vector>

#include "BeginChange.h"
#include "FileBuffers.h"
#include "FileIo.h"
#include "Library.h"
#include "Stream.h"

using namespace keyedfile;

namespace {

constexpr int kDefaultBuffers = 10;
// At most this many blocks are read ahead of an ordered pass, and never more
// than a quarter of the cache.
constexpr int kReadAheadBlocks = 8;
constexpr int kDefaultBufferBytes = 8192;
// The system's page: blocks are taken and written back in such pages.
constexpr int32_t kPageBytes = 4096;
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

// How much memory the changed blocks held back after a flush may take: the
// setting in kilobytes, read at each open; the default when it is unset or
// not a whole number, and at most a gigabyte.
constexpr const char* kHeldSetting = "TESSMAR_TROMAK_HELD_KB";
constexpr long kHeldSettingLimit = 1L << 20;

int64_t HeldLimit() {
  const std::string value = platform::EnvironmentValue(kHeldSetting);
  if (value.empty()) return BlockCache::kDefaultHeldBytes;
  const char* end = nullptr;
  const long kilobytes = platform::ParseLong(value.c_str(), &end);
  if (end == value.c_str() || *end != '\0' || kilobytes < 0) return BlockCache::kDefaultHeldBytes;
  return int64_t{std::min(kilobytes, kHeldSettingLimit)} * kKilobyte;
}

}  // namespace

CqFileBuffers::CqFileBuffers(int32_t requested) {
  int32_t size = std::max(requested, kMinimumSize);
  size = (size + 3) / 4 * 4;
  m_memory = new (std::nothrow) unsigned char[static_cast<std::size_t>(size)];
  m_size = m_memory ? size : 0;
  // Pages of the system's page size, or larger ones for blocks of more than
  // kMaxPages such pages.
  const int64_t span = int64_t{kPageBytes} * kMaxPages;
  m_pageSize = static_cast<int32_t>((m_size + span - 1) / span * kPageBytes);
  if (m_pageSize == 0) m_pageSize = kPageBytes;
  m_pageCount = static_cast<int>((m_size + m_pageSize - 1) / m_pageSize);
}

CqFileBuffers::~CqFileBuffers() { delete[] m_memory; }

namespace keyedfile {

void BlockCache::Reset(int count) {
  ++generation;
  m_where.clear();
  m_newer.assign(static_cast<std::size_t>(count), -1);
  m_older.assign(static_cast<std::size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    m_older[static_cast<std::size_t>(i)] = i - 1;
    m_newer[static_cast<std::size_t>(i)] = i + 1 < count ? i + 1 : -1;
  }
  m_oldest = count > 0 ? 0 : -1;
  m_newest = count - 1;
  lastMiss = -1;
}

int BlockCache::Find(int64_t offset, CqFileBuffers* const* buffers) {
  auto it = m_where.find(offset);
  if (it == m_where.end()) return -1;
  if (buffers[it->second]->Is(offset)) return it->second;
  m_where.erase(it);
  return -1;
}

void BlockCache::Forget(int64_t offset, int index) {
  auto it = m_where.find(offset);
  if (it != m_where.end() && it->second == index) m_where.erase(it);
}

void BlockCache::Unlink(int index) {
  const int older = m_older[static_cast<std::size_t>(index)];
  const int newer = m_newer[static_cast<std::size_t>(index)];
  if (older >= 0)
    m_newer[static_cast<std::size_t>(older)] = newer;
  else
    m_oldest = newer;
  if (newer >= 0)
    m_older[static_cast<std::size_t>(newer)] = older;
  else
    m_newest = older;
}

void BlockCache::Hold(CqFileBuffers* block) {
  m_heldBytes += block->Size();
  m_held[block->Offset()].reset(block);
}

CqFileBuffers* BlockCache::TakeBack(int64_t offset) {
  auto it = m_held.find(offset);
  if (it == m_held.end()) return nullptr;
  CqFileBuffers* block = it->second.release();
  m_held.erase(it);
  m_heldBytes -= block->Size();
  return block;
}

std::vector<CqFileBuffers*> BlockCache::HeldBlocks() const {
  std::vector<CqFileBuffers*> blocks;
  blocks.reserve(m_held.size());
  for (const auto& [offset, block] : m_held) blocks.push_back(block.get());
  return blocks;
}

void BlockCache::DropHeld() {
  m_held.clear();
  m_heldBytes = 0;
}

void BlockCache::Touch(int index) {
  if (index == m_newest) return;
  Unlink(index);
  m_older[static_cast<std::size_t>(index)] = m_newest;
  m_newer[static_cast<std::size_t>(index)] = -1;
  if (m_newest >= 0) m_newer[static_cast<std::size_t>(m_newest)] = index;
  m_newest = index;
  if (m_oldest < 0) m_oldest = index;
}

}  // namespace keyedfile

namespace {

// Bytes [from, to) of a block that the file does not hold, read as "/" and
// "*" in turn, "/" at origin (where the file ended).
void FillBeyondFile(unsigned char* memory, int64_t from, int64_t to, int64_t origin) {
  const int64_t length = to - from;
  if (length <= 0) return;
  memory[from] = (from - origin) % 2 == 0 ? '/' : '*';
  if (length > 1) memory[from + 1] = memory[from] == '/' ? '*' : '/';
  // The pair repeats: copying an even length keeps the turns in step.
  for (int64_t filled = std::min<int64_t>(2, length); filled < length;) {
    const int64_t piece = std::min(filled, length - filled);
    std::memcpy(memory + from + filled, memory + from, static_cast<std::size_t>(piece));
    filled += piece;
  }
}

// Puts a buffer on the block at offset, nothing of it taken yet; the disk
// holds the block up to fileEnd.
void TakeBlock(CqFileBuffers& buffer, int64_t offset, int64_t fileEnd) {
  buffer.SetOffset(offset);
  buffer.present = 0;
  buffer.dirtyPages = 0;
  buffer.fillOrigin = buffer.writtenUpTo = std::clamp<int64_t>(fileEnd - offset, 0, buffer.Size());
}

// Takes the pages of [from, to) (offsets in the block) that the buffer does
// not hold yet: each run of them with one read, up to the fill origin.
// Returns kOk, or kOutside when the disk cannot be read (nothing is then
// taken of that run), with the address that failed in failedAt.
int LoadPages(CqFileBuffers& buffer, int fd, int64_t from, int64_t to, int64_t& failedAt) {
  uint64_t need = buffer.PagesOf(from, to) & ~buffer.present;
  while (need != 0) {
    const int first = std::countr_zero(need);
    int last = first;
    while (last + 1 < buffer.PageCount() && ((need >> (last + 1)) & 1)) ++last;
    const int64_t start = buffer.PageStart(first), end = buffer.PageEnd(last);
    need &= ~buffer.PagesOf(start, end);
    const int64_t diskTo = std::min(end, buffer.fillOrigin);
    int64_t have = start;
    if (diskTo > start) {
      const int64_t got =
          Io().Read(fd, buffer.Memory() + start, static_cast<std::size_t>(diskTo - start),
                    buffer.Offset() + start);
      if (got < 0) {
        failedAt = buffer.Offset() + start;
        return kOutside;
      }
      have = start + got;
      // A disk that holds less than it did: the rest is past its end.
      if (have < diskTo) {
        buffer.fillOrigin = have;
        buffer.writtenUpTo = std::min(buffer.writtenUpTo, have);
      }
    }
    FillBeyondFile(buffer.Memory(), have, end, buffer.fillOrigin);
    buffer.present |= buffer.PagesOf(start, end);
  }
  return kOk;
}

// A read of the file that failed at address, in the message file; kOutside.
int ReportReadFailure(CqTromak& file, const char* fileName, int64_t address) {
  file.SendMsg(1 << 28,
               "*** GetBufferFromFile *** ERROR IN READING FROM FILE '%s' IN ADDRESS %li ***",
               fileName, static_cast<long>(address));
  return kOutside;
}

// LoadPages for a file's read or write; a failed read is reported.
int TakePages(CqTromak& file, const char* fileName, CqFileBuffers& buffer, int fd, int64_t from,
              int64_t to) {
  int64_t failedAt = 0;
  if (LoadPages(buffer, fd, from, to, failedAt) == kOk) return kOk;
  return ReportReadFailure(file, fileName, failedAt);
}

// One stretch of a buffer's memory that goes to the disk.
struct Piece {
  int64_t start, end;  // in the file
  std::size_t buffer;  // into the blocks written
};

// Writes back the changed pages of the given blocks, and of each the part
// past what the disk holds, as far as the write limit: on disk the result is
// that of writing every such block whole. Adjacent stretches go out with one
// gathered write from the blocks' own memory, in address order; the old
// content of each is journaled first and made durable once, with one sync
// for all of them, and so is the committed length before anything is
// written past it. After a failure of any of that nothing more is written
// (the changes since the last commit can only be rolled back). A kOk,
// kShortWrite or kOutside status.
int WriteBack(const std::vector<CqFileBuffers*>& blocks, int64_t limit, OpenStream& s) {
  if (s.failed) return kShortWrite;
  std::vector<Piece> pieces;
  int64_t failedAt = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    CqFileBuffers& b = *blocks[i];
    const int64_t inLimit = std::min<int64_t>(b.Size(), limit - b.Offset());
    if (inLimit <= 0) continue;
    if (b.writtenUpTo < inLimit) {
      if (LoadPages(b, s.fd, b.writtenUpTo, inLimit, failedAt) != kOk) return kOutside;
      pieces.push_back({b.Offset() + b.writtenUpTo, b.Offset() + inLimit, i});
    }
    for (uint64_t changed = b.dirtyPages; changed != 0;) {
      const int page = std::countr_zero(changed);
      changed &= changed - 1;
      const int64_t end = std::min(b.PageEnd(page), inLimit);
      if (b.PageStart(page) < end)
        pieces.push_back({b.Offset() + b.PageStart(page), b.Offset() + end, i});
    }
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.start < b.start; });
  // Runs of adjacent stretches, each stretch one span of one buffer's memory
  // (pieces of one block overlap where a changed page lies in the part past
  // the disk: they hold the same bytes, and each byte is taken once).
  struct Run {
    std::size_t first, last;  // into stretches
    int64_t start, end;
  };
  std::vector<Stretch> stretches;
  std::vector<Run> runs;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    CqFileBuffers& b = *blocks[piece.buffer];
    const bool joins = !runs.empty() && piece.start <= runs.back().end;
    const int64_t start = joins ? std::max(piece.start, runs.back().end) : piece.start;
    if (joins && piece.end <= start) continue;
    const unsigned char* bytes = b.Memory() + (start - b.Offset());
    if (joins &&
        stretches.back().bytes + (stretches.back().end - stretches.back().start) == bytes) {
      stretches.back().end = piece.end;
    } else {
      stretches.push_back({start, piece.end, bytes});
      if (!joins) runs.push_back({stretches.size() - 1, 0, start, 0});
    }
    runs.back().last = stretches.size() - 1;
    runs.back().end = piece.end;
  }
  auto partsOf = [&](const Run& run) {
    return std::span<const Stretch>(stretches.data() + run.first, run.last - run.first + 1);
  };
  auto fail = [&] {
    s.failed = true;
    return int{kShortWrite};
  };
  for (const Run& run : runs)
    if (JournalOldContent(s, run.start, run.end - run.start, partsOf(run), false) != 0)
      return fail();
  const bool pastCommitted = !runs.empty() && runs.back().end > s.committedEnd;
  if ((pastCommitted && JournalCommittedLength(s) != 0) || SyncJournal(s) != 0) return fail();
  std::vector<struct iovec> parts;
  for (const Run& run : runs) {
    parts.clear();
    for (const Stretch& stretch : partsOf(run))
      parts.push_back({const_cast<unsigned char*>(stretch.bytes),
                       static_cast<std::size_t>(stretch.end - stretch.start)});
    const int64_t count = run.end - run.start;
    if (ClearStaleGap(s, run.start) != 0 ||
        Io().WriteParts(s.fd, parts.data(), static_cast<int>(parts.size()), run.start) != count)
      return fail();
    s.written = true;
    s.diskEnd = std::max(s.diskEnd, run.end);
    s.validEnd = std::max(s.validEnd, run.end);
  }
  for (CqFileBuffers* block : blocks) {
    CqFileBuffers& b = *block;
    const int64_t inLimit = std::min<int64_t>(b.Size(), limit - b.Offset());
    b.writtenUpTo = std::max(b.writtenUpTo, inLimit);
    b.dirtyPages = 0;
    b.SetBufferDirty(0);
  }
  return kOk;
}

// A changed block that must leave buffer slot index while its old content
// is not yet journaled: it is held, an empty buffer taking its slot, so that
// it goes back to the file later with others and one journal sync. When the
// held blocks are full (or no memory is left for the new buffer), they and
// this block are written back now, together. A WriteBack status.
int HoldBlock(CqFileBuffers*& slot, int index, BlockCache& cache, int64_t limit, OpenStream& s) {
  CqFileBuffers* block = slot;
  if (!cache.HeldFull(block->Size())) {
    auto* empty = new (std::nothrow) CqFileBuffers(block->Size());
    if (empty && empty->Size() == block->Size()) {
      empty->SetUseCount(block->GetUseCount());
      cache.Forget(block->Offset(), index);
      cache.Hold(block);
      slot = empty;
      return kOk;
    }
    delete empty;
  }
  std::vector<CqFileBuffers*> blocks = cache.HeldBlocks();
  blocks.push_back(block);
  const int status = WriteBack(blocks, limit, s);
  if (status == kOk) cache.DropHeld();
  return status;
}

}  // namespace

CqDirectFileStatic::CqDirectFileStatic(double version, const char* versionText)
    : CqTromak(version, versionText) {
  SaveCTromakObjectInformation(this, 2);
  m_cache = new BlockCache;
  ResetFile();
  SetBufferSize(kDefaultBuffers, kDefaultBufferBytes);
  ErrCode(0);
}

CqDirectFileStatic::~CqDirectFileStatic() {
  if (m_stream) CqDirectFileStatic::Close();
  FreeBuffers(false);
  delete m_cache;
}

void CqDirectFileStatic::ResetFile() {
  ++m_cache->generation;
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
    int status = WriteDirtyBlocks();
    if (status != kOk) return status;
  }
  m_cache->DropHeld();
  for (int i = 0; i < m_bufferCount; ++i) {
    delete m_buffers[i];
    m_buffers[i] = nullptr;
  }
  m_bufferCount = 0;
  m_mostRecent = 0;
  m_cache->Reset(0);
  return kOk;
}

void CqDirectFileStatic::DropCache() {
  for (int i = 0; i < m_bufferCount; ++i) m_buffers[i]->Empty();
  m_cache->DropHeld();
  m_cache->Forget();
  ++m_cache->generation;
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
      m_cache->Reset(m_bufferCount);
      return ErrCode(kNoMemory);
    }
    buffer->SetUseCount(i + 1);
    m_buffers[i] = buffer;
    m_bufferCount = i + 1;
  }
  m_cache->Reset(m_bufferCount);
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
  return WriteBack({buffer}, WriteLimit(), *m_stream);
}

int CqDirectFileStatic::GetBuffer(int64_t address, int& index) {
  if (m_bufferCount == 0) return kNoMemory;
  const int64_t blockSize = m_buffers[0]->Size();
  const int64_t offset = address / blockSize * blockSize;
  if (m_buffers[m_mostRecent]->Is(offset)) {
    index = m_mostRecent;
    return kOk;
  }
  int chosen = m_cache->Find(offset, m_buffers);
  if (chosen < 0) {
    int status = ReadBlocks(offset, chosen);
    if (status != kOk) return status;
  }
  m_cache->Touch(chosen);
  m_mostRecent = chosen;
  index = chosen;
  return kOk;
}

int CqDirectFileStatic::ReadBlocks(int64_t offset, int& index) {
  // A miss takes the pages of its block as they are used; a miss right after
  // the block that the last miss read is an ordered pass, which reads its
  // block whole and the blocks that follow, as far as the file holds them,
  // into the buffers used longest ago, with one call.
  const int64_t blockSize = m_buffers[0]->Size();
  // Emptying a buffer may write its block and so move the end of what the
  // disk holds: the end is looked at anew after each write, never kept.
  auto fileEnd = [&] { return m_stream ? m_stream->validEnd : 0; };
  // A changed block whose old bytes on disk belong to the last commit is
  // held rather than written; any other goes to the file at once, which
  // costs no journal sync.
  auto release = [&](int victim) {
    CqFileBuffers*& buffer = m_buffers[victim];
    int status = kOk;
    if (buffer->IsBufferDirty() && m_stream && m_access == kAccessReadWrite &&
        buffer->Offset() < m_stream->committedEnd)
      status = HoldBlock(buffer, victim, *m_cache, WriteLimit(), *m_stream);
    else
      status = WriteBufferToFile(victim);
    if (status != kOk) return status;
    if (buffer->Offset() >= 0) m_cache->Forget(buffer->Offset(), victim);
    buffer->Empty();
    return int{kOk};
  };
  if (CqFileBuffers* held = m_cache->TakeBack(offset)) {
    // The held block comes back into the buffer used longest ago.
    const int victim = m_cache->Oldest();
    const int status = release(victim);
    if (status != kOk) {
      // Held again as it was: a release that fails holds nothing more (a
      // block is held only where the one taken back made room), so the held
      // blocks are what they were a moment ago, within their limit.
      m_cache->Hold(held);
      return status;
    }
    held->SetUseCount(m_buffers[victim]->GetUseCount());
    delete m_buffers[victim];
    m_buffers[victim] = held;
    m_cache->Remember(offset, victim);
    m_cache->lastMiss = offset;
    index = victim;
    return kOk;
  }
  const bool ordered = m_cache->lastMiss >= 0 && offset == m_cache->lastMiss + blockSize;
  const int ahead = ordered ? std::min(kReadAheadBlocks, m_bufferCount / 4) : 0;
  std::vector<int> victims;
  int victim = m_cache->Oldest();
  for (int j = 0; j <= ahead && victim >= 0; ++j) {
    const int64_t at = offset + j * blockSize;
    // A block read ahead must come from the disk: neither in a buffer nor
    // held.
    if (j > 0 && (at >= fileEnd() || m_cache->Find(at, m_buffers) >= 0 || m_cache->Holds(at)))
      break;
    int status = release(victim);
    if (status != kOk) return status;
    victims.push_back(victim);
    victim = m_cache->Newer(victim);
  }
  const int count = static_cast<int>(victims.size());
  m_cache->lastMiss = offset + (count - 1) * blockSize;
  if (count == 1) {
    // The pages are taken as they are used.
    TakeBlock(*m_buffers[victims[0]], offset, fileEnd());
    m_cache->Remember(offset, victims[0]);
    index = victims[0];
    return kOk;
  }
  // Only the bytes that belong to the file are read; the rest of a block is
  // filled with "/" and "*".
  const int64_t valid = std::min<int64_t>(count * blockSize, fileEnd() - offset);
  int64_t got = 0;
  std::unique_ptr<unsigned char[]> joined;
  if (valid > 0) {
    joined.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(valid)]);
    if (!joined) return kNoMemory;
    got = Io().Read(m_stream->fd, joined.get(), static_cast<std::size_t>(valid), offset);
  }
  if (got < 0) return ReportReadFailure(*this, m_fileName, offset);
  // The blocks read ahead are taken as used before the block asked for.
  for (int j = count - 1; j >= 0; --j) {
    CqFileBuffers* buffer = m_buffers[victims[static_cast<std::size_t>(j)]];
    const int64_t start = j * blockSize;
    const int64_t have = std::clamp<int64_t>(got - start, 0, blockSize);
    if (have > 0)
      std::memcpy(buffer->Memory(), joined.get() + start, static_cast<std::size_t>(have));
    TakeBlock(*buffer, offset + start, offset + start + have);
    FillBeyondFile(buffer->Memory(), have, blockSize, have);
    buffer->present = buffer->PagesOf(0, blockSize);
    m_cache->Remember(offset + start, victims[static_cast<std::size_t>(j)]);
    if (j > 0) m_cache->Touch(victims[static_cast<std::size_t>(j)]);
  }
  index = victims[0];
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
    got = TakePages(*this, m_fileName, *b, m_stream->fd, inBlock, inBlock + piece);
    if (got != kOk) return ErrCode(got);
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
  if (const int begun = BeginChange(); begun != kOk) return ErrCode(begun);
  m_updated = 1;
  ++m_cache->generation;
  m_size = std::max<int64_t>(m_size, int64_t(address) + count);
  const auto* in = static_cast<const unsigned char*>(buffer);
  int index = 0;
  while (count > 0) {
    int got = GetBuffer(address, index);
    if (got != kOk) return ErrCode(got);
    CqFileBuffers* b = m_buffers[index];
    const int64_t inBlock = address - b->Offset();
    const long piece = static_cast<long>(std::min<int64_t>(count, b->Size() - inBlock));
    // A page written in part keeps the rest of what it holds.
    const uint64_t touched = b->PagesOf(inBlock, inBlock + piece);
    const uint64_t partial = touched & ~b->WholePagesOf(inBlock, inBlock + piece) & ~b->present;
    for (uint64_t left = partial; left != 0; left &= left - 1) {
      const int page = std::countr_zero(left);
      got = TakePages(*this, m_fileName, *b, m_stream->fd, b->PageStart(page), b->PageEnd(page));
      if (got != kOk) return ErrCode(got);
    }
    b->present |= touched;
    b->dirtyPages |= touched;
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
  // The held blocks and the changed buffers go back together, with one
  // journal sync.
  std::vector<CqFileBuffers*> dirty = m_cache->HeldBlocks();
  for (int i = 0; i < m_bufferCount; ++i)
    if (m_buffers[i]->IsBufferDirty()) dirty.push_back(m_buffers[i]);
  if (dirty.empty()) return kOk;
  if (m_access != kAccessReadWrite) return kNeedWrite;
  if (!m_stream) {
    SendMsg(1 << 28, "WriteBufferToFile : FATAL ERROR - No file is open !!\n");
    return kNotOpen;
  }
  const int status = WriteBack(dirty, WriteLimit(), *m_stream);
  if (status == kOk) m_cache->DropHeld();
  return status;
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
  if (m_share == kDenyReadWrite || m_share == kDenyWrite) {
    // Nobody else can change the file: the blocks stay cached, each as a
    // new read of it would give it.
    for (int i = 0; i < m_bufferCount; ++i) {
      CqFileBuffers& b = *m_buffers[i];
      if (b.Offset() < 0) continue;
      const int64_t have = std::clamp<int64_t>(m_stream->validEnd - b.Offset(), 0, b.Size());
      FillBeyondFile(b.Memory(), have, b.Size(), have);
      b.present |= b.WholePagesOf(have, b.Size());
      b.fillOrigin = b.writtenUpTo = have;
    }
  } else {
    DropCache();
  }
  return ErrCode(Commit());
}

int CqDirectFileStatic::DropAndClose() {
  DropCache();
  const bool rolledBack = m_access != kAccessReadWrite || RollBack(*m_stream) == 0;
  CloseStream(m_stream);
  m_stream = nullptr;
  return rolledBack ? kOk : kShortWrite;
}

int CqDirectFileStatic::Close() {
  if (!m_stream) return ErrCode(kNotOpen);
  int status = kOk;
  if (!m_deleteOnClose) {
    if (m_access == kAccessReadWrite) {
      if (!Flush()) status = ErrCode(-9999);
    } else {
      DropCache();
    }
  }
  void* stream = m_stream;
  const std::string path = m_stream->nativePath;
  // A flush that failed leaves the file as it was at the last flush, or,
  // when even that fails, its journal for the next open.
  const int rolledBack = DropAndClose();
  if (status == kOk) status = rolledBack;
  if (m_deleteOnClose) RemoveWithJournal(path);
  Log("'%s' closed.  (Stream %p)\n", m_fileName, stream);
  ResetFile();
  return ErrCode(status);
}

int CqDirectFileStatic::ForceClose() {
  if (!m_stream) return ErrCode(kNotOpen);
  const int status = DropAndClose();
  ResetFile();
  return ErrCode(status);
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
  if (const int begun = BeginChange(); begun != kOk) return ErrCode(begun);
  // The old content stays on disk until the next flush commits the empty
  // file, so an interrupted rebuild leaves the file as it was.
  DropCache();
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
      // created, and no other open has, is removed again. A name taken
      // meanwhile, a file in use included, ends the search; a folder where
      // no file can be made does not.
      found = ProbeNewFile(native) == 0 || errno == EEXIST;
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
  // The object keeps the name as it was given; through a symbolic link, the
  // file is the one the link names, and its journal lies beside that file.
  std::memcpy(m_fileName, found, sizeof found);
  const std::string native = platform::NativePath(m_fileName);
  std::string file = native;
  const bool create = mode == 2 || mode == kExclusiveMode;
  int fd = OpenShared(native, write, share, create, mode == kExclusiveMode, &file);
  if (fd < 0 && mode == 4 && write && errno == ENOENT) {
    // A link that names a file not made yet makes it as a new open does; an
    // exclusive making would refuse the link.
    const bool link = FileNamed(native) != native;
    fd = OpenShared(native, write, share, true, !link, &file);
    // Another open made the file first: it is opened as it is.
    if (fd < 0 && errno == EEXIST) fd = OpenShared(native, write, share, false, false, &file);
  }
  // Changes cut off by a crash, or by a writer killed while others had the
  // file open, are undone before this open reads the file; a journal of an
  // open that is still running is left to it. A journal that cannot be
  // rolled back (the disk failing), or that a later build wrote, stays for a
  // later open, and nobody reads or writes the file until then; so does the
  // journal of an open that another open, stopped while it rolls it back,
  // holds for longer than a moment. The builds before put the journal of a
  // file opened through a link beside the link: such a journal is rolled
  // back too.
  const bool deniesWriting = share == kDenyReadWrite || share == kDenyWrite;
  int rolledBack = fd >= 0 ? RollBackFile(file, deniesWriting) : 0;
  if (rolledBack == 0 && fd >= 0 && file != native)
    rolledBack = RollBackBesideLink(file, native, deniesWriting);
  if (rolledBack != 0) {
    CloseShared(fd);
    Log(rolledBack == kJournalOfALaterFormat
            ? "'%s' NOT opened. Its journal is of a later format, which this build cannot roll "
              "back.\n"
            : "'%s' NOT opened. Its journal could not be rolled back.\n",
        m_fileName);
    m_fileName[0] = '\0';
    return ErrCode(kShortWrite);
  }
  if (fd < 0) {
    const int number = LibraryErrno(errno);
    Log("'%s' NOT opened. (Share '%s', access '%s')   errno: %i (%s in errno.h)\n", m_fileName,
        ShareName(share), write ? "Read/Write" : "Read only", number, ErrnoName(number));
    m_fileName[0] = '\0';
    return ErrCode(number);
  }
  OpenStream* s = StreamOn(fd, file, share);
  m_stream = s;
  m_access = access;
  m_share = share;
  m_size = s->diskEnd;
  m_cache->heldLimit = HeldLimit();
  // A new file starts empty; the old content is cut at the first flush. The
  // emptying is this open's first change: another open's changes that run
  // refuse it, and the file is left as it is.
  if (mode == 2) {
    if (BeginChange() != kOk) {
      CloseStream(m_stream);
      m_stream = nullptr;
      Log("'%s' NOT opened. Another open changes it.\n", m_fileName);
      ResetFile();
      return ErrCode(kShortWrite);
    }
    s->validEnd = 0;
    m_size = 0;
  }
  Log("'%s' opened as stream %p. (Share '%s', access '%s')\n", m_fileName,
      static_cast<void*>(m_stream), ShareName(share), write ? "Read/Write" : "Read only");
  return ErrCode(kOk);
}
