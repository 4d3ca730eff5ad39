#pragma once
// Maps an application's structure onto the records of one register of a
// keyed file. A subclass appends its key and record fields with SetKey and
// SetRecord and takes them back with GetKey and GetRecord; every record
// starts with a header of version and element count so that a reader can
// tell fields an older version did not have.
#include <cstdint>
#include <keyedfile/CqTromak.h>
#include <keyedfile/ctromak_export.h>
#include <vector>

class CTROMAK_API CqTromakRecord : public CqCTromakPointers {
 public:
  explicit CqTromakRecord(CqTromak* file = nullptr, int reg = -1);
  ~CqTromakRecord() override;
  CqTromakRecord(const CqTromakRecord&) = delete;
  CqTromakRecord& operator=(const CqTromakRecord&) = delete;

  virtual void AttachTromak(CqTromak* file, int reg);
  virtual CqTromak* GetAttached(int* reg = nullptr);
  virtual long GetRecordCount();
  virtual int Move();
  virtual int MoveFirst();
  virtual int MoveLast();
  virtual int MoveNext();
  virtual int MovePrev();
  virtual long Get();
  virtual long GetFirst();
  virtual long GetNext();
  virtual long GetPrev();
  virtual long GetLast();
  virtual int Write();
  virtual int Update();
  virtual int Delete();
  virtual int ErrCode();
  virtual int GetErrCode();
  virtual void OnAllocate();
  virtual void OnAllocated();
  virtual void OnNoRecord() = 0;
  virtual void OnSetKey() = 0;
  virtual void OnSetRecord() = 0;
  virtual void OnGetKey() = 0;
  virtual void OnGetRecord(long length) = 0;
  virtual void OnUnused() = 0;

  int Write(int) { return Write(); }
  int Delete(int) { return Delete(); }
  long Get(int) { return Get(); }
  long GetFirst(int) { return GetFirst(); }
  long GetNext(int) { return GetNext(); }
  long GetPrev(int) { return GetPrev(); }
  long GetLast(int) { return GetLast(); }
  long GetCount();
  static CqTromakRecord* GetFirstObject();
  CqTromakRecord* GetNextObject();
  int GetnElements() const { return m_elementCount; }
  int GetRecordVersion() const { return m_recordVersion; }
  void SetRecordVersion(int version) { m_recordVersion = version; }

  // Appends to the key buffer; 0 when the field does not fit.
  int SetKey(int value);
  int SetKey(long value);
  int SetKey(double value);
  int SetKey(const char* text, int width);
  int GetKey(int& value);
  int GetKey(long& value);
  int GetKey(double& value);
  int GetKey(char* text, int width);

  int SetRecBytes(const void* bytes, int count);
  int SetRecord(int value);
  int SetRecord(long value);
  int SetRecord(float value);
  int SetRecord(double value);
  int SetRecord(const long* values, int n);
  int SetRecord(const float* values, int n);
  int SetRecord(const double* values, int n);
  int SetRecord(const char* text, int width);
  int GetRecBytes(void* bytes, int count);
  int GetRecord(int& value);
  int GetRecord(long& value);
  int GetRecord(float& value);
  int GetRecord(double& value);
  int GetRecord(long* values, int n);
  int GetRecord(float* values, int n);
  int GetRecord(double* values, int n);
  int GetRecord(char* text, int width);

  void Trace(int, int) {}
  void Trace(double, int) {}
  void Trace(const char*) {}

  // The buffers, for applications that look at them.
  const std::vector<unsigned char>& KeyBuffer() const { return m_key; }
  const std::vector<unsigned char>& RecordBuffer() const { return m_record; }

 protected:
  int Allocate();
  void Split(long length);
  virtual void Empty() {}
  std::vector<unsigned char> m_key;
  std::vector<unsigned char> m_record;

 private:
  int KeyByMembers();
  int PutKey(const void* bytes, int count);
  int TakeKey(void* bytes, int count);

  CqTromakRecord* m_nextRecord = nullptr;
  CqTromak* m_file = nullptr;
  int m_register = -1;
  int m_position = 0;
  int m_keyLength = 0;
  int m_recordSize = 0;
  int m_recordVersion = 0;
  int m_fieldsRead = 0;
  int m_elementCount = 0;
  bool m_overrun = false;
  // The first live record object (a function, so that no data symbol is
  // exported).
  static CqTromakRecord*& First();
};
