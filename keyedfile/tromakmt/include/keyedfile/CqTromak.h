#pragma once
// The root of the keyed file library's classes: allocation operators, the
// list of live objects and the interface class CqTromak with its 68 virtual
// operations, status code, debug level and message helpers. Every file
// object of the library (word file, keyed file) is reached through this
// interface, also by the unit-numbered functions.
#include <cstddef>
#include <cstdint>

#include <keyedfile/tromakmt_export.h>

class CqFileLayout;

// Library version and its date; a caller asking for more is warned once.
inline constexpr double kTromakVersion = 4.2;
inline constexpr const char* kTromakVersionText = "Thursday, September 18, 2003";

// Class-level allocation on the C heap; the file and line forms accept and
// ignore their extra arguments. Exported: a caller's new and delete of any
// library class go through these operators.
class TROMAKMT_API CqCreationOperators {
 public:
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const char* file, int line);
  static void operator delete(void* p);
  static void operator delete(void* p, const char* file, int line);
  // Hook called by every constructor with the object and its class level.
  static void SaveCTromakObjectInformation(void* object, int level);
};

// Keeps every live object of the library in creation order; callers walk
// the list, so it is exported with the classes built on it.
class TROMAKMT_API CqCTromakPointers : public CqCreationOperators {
 public:
  CqCTromakPointers();
  virtual ~CqCTromakPointers();
  virtual const char* GetFileName();

  static CqCTromakPointers* GetFirstObject();
  CqCTromakPointers* GetNextObject();

 private:
  CqCTromakPointers* m_pNext = nullptr;
  static CqCTromakPointers* m_pFirst;
};

class TROMAKMT_API CqTromak : public CqCTromakPointers {
 public:
  ~CqTromak() override;                // slot 0
  const char* GetFileName() override;  // slot 1
  virtual int CheckErrorDF(int needOpen, int needWrite, int ignored);
  virtual int CheckError(int needHeading, int needWrite, int reg);
  virtual int GiveMessage(const char* text, const char* caption, unsigned type);
  virtual int GiveMessage(const char* caption, unsigned type, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  virtual void GiveFileErrorMessage();
  virtual long GetDebugLevel();
  virtual void SetDebugLevelOnServer();
  virtual int FindFile(const char* name, int how, const char* envVar, int kind, char* out);
  virtual int OpenDF(const char* name, int how, const char* envVar, int mode, int access,
                     int share);
  virtual int SetBufferSize(int count, long bytes);
  virtual int Read(void* buffer, long address, long count);
  virtual int ReadWord(void* buffer, long wordAddress, long wordCount);
  virtual int Write(int reg, const void* key, const void* record, long length);
  virtual int Write(const void* buffer, long address, long count);
  virtual int WriteWord(long value, long wordAddress);
  virtual int WriteWord(const void* buffer, long wordAddress, long wordCount);
  virtual int Copy(CqTromak* source, long sourceAddress, long targetAddress, long count);
  virtual void* IsOpen();
  virtual int Close();
  virtual int ForceClose();
  virtual int Flush();
  virtual int UseBuffer(int mode);
  virtual int GetFileAccess();
  virtual int GetShare();
  virtual long GetSize();
  virtual int Empty(int reg);
  virtual int Empty();
  virtual int UseExactSize(int on);
  virtual int CanUpdate();
  virtual int IsUpdated();
  virtual int bftxdi(const char* envVar, const char* name, int fileKind, int access, int search,
                     int mode, const char* share);
  virtual int bf2sdi(const char* name, int type, int kind, int search, int mode, const char* share);
  virtual int bop2rn(const char* name, const char* status, const char* access, const char* share);
  virtual int bop2di(const char* name, const char* access, const char* share);
  virtual int SetExtraVarRecSpace(int words);
  virtual int GetRecordType(int reg);
  virtual long GetRecordCount(int reg);
  virtual int Open(const char* name, int how, int kind, const char* envVar, int mode, int access,
                   int share, CqFileLayout* layout);
  virtual int InitFile(CqFileLayout& layout);
  virtual int InitRegister(int reg, CqFileLayout& layout);
  virtual int GetFileLayout(CqFileLayout* layout);
  virtual int SetFileLayout(CqFileLayout& layout);
  virtual int Move(int reg, const void* key);
  virtual int MoveFirst(int reg, void* key);
  virtual int MoveLast(int reg, void* key);
  virtual int MoveNext(int reg, void* key);
  virtual int MovePrev(int reg, void* key);
  virtual long GetFirst(int reg, void* key, void* record);
  virtual long GetNext(int reg, void* key, void* record);
  virtual long GetPrev(int reg, void* key, void* record);
  virtual long GetLast(int reg, void* key, void* record);
  virtual long GetCurr(int reg, void* key, void* record);
  virtual long Get(int reg, const void* key, void* record);
  virtual long GetRecordPointer(int reg);
  virtual long GetRecordLength(int reg);
  virtual int GetKeyLength(int reg);
  virtual int CheckFile(int forceClose);
  virtual int Repair();
  virtual int Compact();
  virtual int Connect(const char* a, const char* b);
  virtual int ServerCommand(int command, long value);
  virtual int IsBOF(int reg);
  virtual int IsEOF(int reg);
  virtual int Delete(int reg, const void* key);
  virtual int IsDeleted(int reg, const void* key);
  virtual int Undelete(int reg, const void* key);

  // With -9999: the stored status. Otherwise stores code; 1 when it is 0.
  int ErrCode(int code);
  int SetDebugLevel(long level);
  long GetServerObject();
  int GetErrorText(const char* a, long b, const char* c, long* d, long e);
  void SendMsg(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  static void DumpMsg(const char* text);
  static void TurnBytes(const void* source, void* target, long wordCount);

 protected:
  explicit CqTromak(double version = kTromakVersion, const char* versionText = kTromakVersionText);

  int32_t m_status = 0;
  int32_t m_debugLevel = 0;
  int32_t m_serverObject = 0;
  int32_t m_updated = 0;
};
