#pragma once
// A keyed file: up to ten registers, each a tree of key blocks over its own
// fixed or run-length coded variable records, kept in a word file. Space is
// only allocated at the end of the file; deleted records stay marked until
// the file is rebuilt by Repair or Compact.
#include <cstdint>
#include <vector>

#include <keyedfile/CqDirectFileStatic.h>
#include <keyedfile/CqFileLayout.h>

namespace keyedfile {
struct WordRun;
inline constexpr int kRegisters = 10;
inline constexpr int kMaxKeyWords = 20;
inline constexpr int kCursorKeyWords = 80;
inline constexpr int kBlockWords = 512;
}  // namespace keyedfile

class TROMAKMT_API CqTromakStatic : public CqDirectFileStatic {
 public:
  explicit CqTromakStatic(double version = kTromakVersion,
                          const char* versionText = kTromakVersionText);
  CqTromakStatic(const char* ignored1, const char* ignored2, double version = kTromakVersion,
                 const char* versionText = kTromakVersionText);
  ~CqTromakStatic() override;

  int CheckError(int needHeading, int needWrite, int reg) override;
  using CqDirectFileStatic::Write;
  int Write(int reg, const void* key, const void* record, long length) override;
  int Close() override;
  int ForceClose() override;
  int Flush() override;
  using CqDirectFileStatic::Empty;
  int Empty(int reg) override;
  int bftxdi(const char* envVar, const char* name, int fileKind, int access, int search, int mode,
             const char* share) override;
  int bf2sdi(const char* name, int type, int kind, int search, int mode,
             const char* share) override;
  int bop2rn(const char* name, const char* status, const char* access, const char* share) override;
  int bop2di(const char* name, const char* access, const char* share) override;
  int SetExtraVarRecSpace(int words) override;
  int GetRecordType(int reg) override;
  long GetRecordCount(int reg) override;
  int Open(const char* name, int how, int kind, const char* envVar, int mode, int access, int share,
           CqFileLayout* layout) override;
  int InitFile(CqFileLayout& layout) override;
  int InitRegister(int reg, CqFileLayout& layout) override;
  int GetFileLayout(CqFileLayout* layout) override;
  int SetFileLayout(CqFileLayout& layout) override;
  int Move(int reg, const void* key) override;
  int MoveFirst(int reg, void* key) override;
  int MoveLast(int reg, void* key) override;
  int MoveNext(int reg, void* key) override;
  int MovePrev(int reg, void* key) override;
  long GetFirst(int reg, void* key, void* record) override;
  long GetNext(int reg, void* key, void* record) override;
  long GetPrev(int reg, void* key, void* record) override;
  long GetLast(int reg, void* key, void* record) override;
  long GetCurr(int reg, void* key, void* record) override;
  long Get(int reg, const void* key, void* record) override;
  long GetRecordPointer(int reg) override;
  long GetRecordLength(int reg) override;
  int GetKeyLength(int reg) override;
  int CheckFile(int forceClose) override;
  int Repair() override;
  int Compact() override;
  int IsBOF(int reg) override;
  int IsEOF(int reg) override;
  int Delete(int reg, const void* key) override;
  int IsDeleted(int reg, const void* key) override;
  int Undelete(int reg, const void* key) override;

  int SetDatafile(int reg, CqDirectFileStatic* file);
  // Reads the heading of an open file and makes it valid; a file marked by a
  // forced close is refused unless acceptForcedMark (for the rebuild).
  int ReadHeading(bool acceptForcedMark = false);
  // GetCurr into a record buffer of capacity bytes; a record that does not
  // fit is refused with -99 and nothing is copied.
  long GetCurrBounded(int reg, void* key, void* record, long capacity);

 protected:
  int MoveInternal(int reg, const void* key, int* entry);
  void SendKeyMsg(int reg, const char* text, int value, const void* data);

 private:
  struct BlockRef;
  void ResetKeyed();
  // CheckError for a change, which begins first, so that a heading that the
  // file's change under this open made stale is read anew before the check.
  // Inline, as BeginChange.
  inline int CheckChange(int needHeading, int reg);
  int KeyWords(int reg) const { return (m_keyBytes[reg] + 3) / 4; }
  int BlockSize(int reg) const;
  int Compare(int reg, const int32_t* key, const int32_t* block, int entry) const;
  int ReadBlock(int reg, int32_t address, int32_t parent, bool parentTest, int32_t* block);
  int WriteBlock(int reg, int32_t address, const int32_t* block);
  int Allocate(int32_t words, int32_t& address);
  int Damaged();
  int Search(int reg, const int32_t* key, int32_t& blockAddress, int& entry);
  int Insert(int reg, const int32_t* key, const void* record, int recordBytes);
  int Split(int reg, int32_t address, int32_t* block, int32_t parent, int parentPos, bool inner,
            int32_t& left, int32_t& right);
  int FixChildren(int reg, const int32_t* block, int32_t address);
  int NextFrom(int reg, const int32_t* key);
  int PrevFrom(int reg, const int32_t* key);
  // Shared steps of the search and cursor code. They are inline and defined
  // where they are used, so that they stay inside the library.
  inline void PlaceCursor(int reg, const int32_t* key, int32_t pointer, int32_t state);
  inline int SearchGiven(int reg, const void* key, int32_t* given, int32_t& address, int& entry);
  inline int StepFrom(int reg, const int32_t* start, bool backward);
  inline int StepInLeaf(int reg, const int32_t* start, bool backward);
  inline void NoteLeaf(int reg, int32_t leaf);
  inline int MoveStep(int reg, void* key, bool backward);
  int Edge(int reg, bool last);
  int WriteVariable(int reg, const int32_t* key, const void* record, long length);
  int WritePacket(int32_t& head, const int32_t* words, int count);
  int WriteRuns(int reg, const int32_t* key, const std::vector<keyedfile::WordRun>& runs);
  int ReadVariable(int reg, int32_t pointer, std::vector<keyedfile::WordRun>& runs, int64_t& words);
  int SetMarked(int reg, const void* key, bool deleted);
  template <class Visit>
  int Walk(int reg, bool check, bool skipDamaged, Visit&& visit);
  int TestBlock(int reg, int32_t address, int32_t parent, const int32_t* bound, int32_t* block);
  int RebuildInto(const char* tempName, CqFileLayout& layout, long& leftOut);

  int32_t m_extraVarSpace = 20;
  int32_t m_headingState = 0;
  int32_t m_registerCount = 0;
  CqDirectFileStatic* m_dataFile[keyedfile::kRegisters] = {};
  int32_t m_keysPerBlock[keyedfile::kRegisters] = {};
  int32_t m_rootCell[keyedfile::kRegisters] = {};
  int32_t m_keyType[keyedfile::kRegisters] = {};
  int32_t m_recordType[keyedfile::kRegisters] = {};
  int32_t m_keyBytes[keyedfile::kRegisters] = {};
  int32_t m_recordBytes[keyedfile::kRegisters] = {};
  int32_t m_firstFree = 0;
  int32_t m_lastBlockRead = 0;
  int32_t m_block[keyedfile::kBlockWords] = {};
  int32_t m_currentBlock = 0;
  int32_t m_currentBlockSize = 0;
  int32_t m_foundPointer = 0;
  int32_t m_cursorState[keyedfile::kRegisters];
  int32_t m_cursorKey[keyedfile::kRegisters][keyedfile::kCursorKeyWords];
  int32_t m_cursorPointer[keyedfile::kRegisters];
  // The leaf in which the cursor was last placed, with the file's generation
  // then: a move on from the cursor's key goes on in that leaf while nothing
  // has changed, without the search from the root.
  int32_t m_stepRegister = -1;
  int32_t m_stepLeaf = 0;
  uint64_t m_stepGeneration = 0;
  // The stream's count of changes under this open when the heading was read:
  // while it is the same, the heading in memory is the file's.
  uint64_t m_headingView = 0;
};
