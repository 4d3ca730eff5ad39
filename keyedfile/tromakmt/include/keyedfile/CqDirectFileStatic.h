#pragma once
// A direct-access file addressed in bytes and in 32-bit words, with a
// least-recently-used cache of blocks: a cached block costs no system call, a
// block is taken from the disk in pages as they are used (an ordered pass
// reads its blocks, and those after them, whole), a flush writes each run of
// adjacent changed pages with one call and keeps the blocks while no other
// open may write the file; the disk ends up as if whole blocks were written.
// Files are found by name or along the folders of an environment variable,
// opened with an emulated share mode and padded to whole kilobytes on write.
// Every change between two flushes is a unit: before a committed block is
// overwritten its old content goes to a rollback journal beside the file, so
// a file cut off mid-flush comes back as it was at the last flush. Changed
// committed blocks that leave the cache are held (a few MB) and written back
// together, so that the journal is synced once for many of them.
#include <cstdint>

#include <keyedfile/CqTromak.h>

class CqFileBuffers;
namespace keyedfile {
struct OpenStream;
class BlockCache;
}  // namespace keyedfile

namespace keyedfile {
inline constexpr int kMaxBuffers = 100;
inline constexpr int kNameSize = 260;
}  // namespace keyedfile

class TROMAKMT_API CqDirectFileStatic : public CqTromak {
 public:
  explicit CqDirectFileStatic(double version = kTromakVersion,
                              const char* versionText = kTromakVersionText);
  ~CqDirectFileStatic() override;

  const char* GetFileName() override;
  int CheckErrorDF(int needOpen, int needWrite, int ignored) override;
  int FindFile(const char* name, int how, const char* envVar, int kind, char* out) override;
  int OpenDF(const char* name, int how, const char* envVar, int mode, int access,
             int share) override;
  int SetBufferSize(int count, long bytes) override;
  int Read(void* buffer, long address, long count) override;
  int ReadWord(void* buffer, long wordAddress, long wordCount) override;
  using CqTromak::Write;
  int Write(const void* buffer, long address, long count) override;
  int WriteWord(long value, long wordAddress) override;
  int WriteWord(const void* buffer, long wordAddress, long wordCount) override;
  int Copy(CqTromak* source, long sourceAddress, long targetAddress, long count) override;
  void* IsOpen() override;
  int Close() override;
  int ForceClose() override;
  int Flush() override;
  int UseBuffer(int mode) override;
  int GetFileAccess() override;
  int GetShare() override;
  long GetSize() override;
  using CqTromak::Empty;
  int Empty() override;
  int UseExactSize(int on) override;
  int CanUpdate() override;

  int DirectOpen(const char* name, int how, const char* envVar, int mode, int access, int share);
  int WriteZero(long address, long count);
  int WriteZeroWord(long wordAddress, long wordCount);

 protected:
  // Drops the cache and closes the stream without writing; rolls back the
  // changes since the last flush. Returns kOk, or kShortWrite when the
  // rollback failed (its journal then stays for the next open). No status
  // change.
  int DropAndClose();
  void ResetFile();
  int BufferCount() const { return m_bufferCount; }
  // Writes back every dirty block; the journal keeps the old content of the
  // committed ones. Status code, 0 on success.
  int WriteDirtyBlocks();
  // Makes the changes since the last flush durable and ends the journal.
  int Commit();
  // Empties every buffer and drops the held blocks without writing them.
  void DropCache();
  // Before the first change of a transaction, or (forRebuild) before a
  // rebuild of the file held alone: the stream takes the file for this open's
  // changes and rolls a killed writer's journal back, and what this open
  // holds of the file is dropped when the file changed since it saw it.
  // Status code: kShortWrite while another open's changes run, or when a
  // journal could not be rolled back. Inline and defined where it is used,
  // so that it stays inside the library.
  inline int BeginChange(bool forRebuild = false);
  // The file changed under this open since it last saw it: what the cache
  // holds of it goes, and its length is the file's now. Inline, as
  // BeginChange.
  inline void DropStaleView();

  int64_t m_size = 0;
  int32_t m_access = 0;
  int32_t m_share = -1;
  keyedfile::OpenStream* m_stream = nullptr;
  char m_fileName[keyedfile::kNameSize] = {};
  int32_t m_buffered = 1;
  int32_t m_savedBuffered = 0;
  int32_t m_bufferCount = 0;
  CqFileBuffers* m_buffers[keyedfile::kMaxBuffers] = {};
  int32_t m_mostRecent = 0;
  int32_t m_exactSize = 0;
  int32_t m_deleteOnClose = 0;

 private:
  int FreeBuffers(bool writeDirty);
  int GetBuffer(int64_t address, int& index);
  int ReadBlocks(int64_t offset, int& index);
  int WriteBufferToFile(int index);
  int64_t WriteLimit() const;

 protected:
  // The cache's index; its generation changes with every change of what the
  // file holds or may hold.
  keyedfile::BlockCache* m_cache = nullptr;

 private:
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
